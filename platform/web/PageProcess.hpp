#pragma once
// One page process (the program vorlix-page, PageServer.hpp) and the thread that talks to it, so
// that the main thread never waits on a page. The thread starts the program (posix_spawn, never
// a fork of the threaded app) with one end of a socket pair as its standard input and output and
// nothing else of the app's (its other descriptors closed, a standard error of its own, an environment of
// its own; inside bubblewrap's namespaces where it can, PageSandbox.hpp; the program confines
// itself, PageConfinement.hpp), waits for it to be ready, then
// writes the requests in the order they were sent and reads their answers, each request within
// pageDeadlineSeconds of the program's processor time and pageWallSeconds of real time
// (PageDeadline.hpp); between requests it watches the program (PageWatch.hpp), and its standard
// error goes to the system log (PageLog.hpp). An answer goes to the main queue. When the program dies, overruns its
// deadline or answers with a frame that breaks the wire, the thread kills it, and that request
// and every later one are answered with nothing: the process has failed, and a page goes on in
// another one.
//
// take() hands over a process started ahead and starts the next one, so a page rarely waits for a
// program to start. At most maxAlive programs are alive at once: a program starts only once one
// that was let go (its PageProcess destroyed, the program killed) has ended, when that many are
// alive. The page views give back the processes of pages not on screen to stay within it
// (PageProcessPool.hpp); with nothing to give back (more pages on screen at once than that), a
// page is still drawn, in a program beyond the bound.
//
//     auto process = PageProcess::take();
//     process->send(page_wire::Kind::page, page_wire::encode(request),
//                   [](std::optional<page_wire::Frame> answer) { ... }); // on the main queue
#include "platform/web/PageWire.hpp"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>

class PageProcess {
public:
    // The answer to a request, on the main queue: the frame, or nothing when the process failed.
    using Answer = std::function<void(std::optional<page_wire::Frame>)>;

    // The programs alive at once: the page on screen, the one on the screen below it (a quick
    // back shows it as it was left), one started ahead (the next page need not wait for a program
    // to start) and one more (the screen below that one, or a second page on screen while one
    // screen replaces another). Each may grow to pageMemoryMiB; at 40 screens the app and its
    // helpers took 6.4 GB in 41 programs before the bound, 1.1 GB after it (the sanitizer build,
    // docs/web.md).
    static constexpr std::size_t maxAlive = 4;

    // A request that may still be dropped: set it, and the request, unless it has already gone to
    // the program, never goes (its answer never comes; it no longer counts in requestsInFlight).
    using Dropped = std::shared_ptr<std::atomic<bool>>;

    // A process started ahead; another one is started in its place.
    static std::shared_ptr<PageProcess> take();
    // The programs alive now (started, or waiting to start, and not yet ended), the one started
    // ahead among them.
    static std::size_t alive();
    // The program: $VORLIX_PAGE_HELPER when set, else vorlix-page beside the running executable.
    static std::filesystem::path program();
    // Requests sent whose answers have not yet been handed to the main queue and run there (or
    // dropped with their process): pages being laid out or drawn. What waits for the app to be
    // idle waits for these too.
    static std::size_t requestsInFlight();
    // The largest peak of resident memory of the processes that have ended, in bytes.
    static std::size_t peakOfEnded();

    PageProcess();
    ~PageProcess(); // kills the program, if it still runs, without waiting on it
    PageProcess(const PageProcess&) = delete;
    PageProcess& operator=(const PageProcess&) = delete;

    // Queues a request; a null answer for one that is not answered (a picture); `dropped` for one
    // that may be dropped while it waits. `deadlineTimes`: its deadline is that many times the
    // deadline of one request (a page's reading, pageDeadlineTimes of PageDeadline.hpp); a page
    // whose process tells what its layout costs (page_wire::Working) has from then on the
    // deadlines that cost grants.
    void send(page_wire::Kind kind, std::string body, Answer answer = nullptr, Dropped dropped = nullptr,
              double deadlineTimes = 1);
    // The requests queued that have not yet gone to the program, those dropped not counted.
    std::size_t waiting() const;
    // Whether the process has failed (every request is answered with nothing).
    bool failed() const;
    // Whether a request that is answered is queued or under way.
    bool busy() const;
    // Whether it may serve a page of `site` (PageSite.hpp): the first site it is given, and that
    // one alone from then on, while its life leaves a whole visit (lifeLeft()).
    bool serves(const std::string& site);
    // Whether the processor time it may still use in its life (pageCpuSecondsOfLife) holds a whole
    // visit (pageVisitMostCpuSeconds, PageLimits.hpp).
    bool lifeLeft() const;
    // Whether it failed because this system cannot confine it enough to read a page.
    bool unconfinable() const;
    // What runs on the main queue when the app ends it between requests (PageWatch.hpp): its
    // page is to be shown as its text.
    void whenEnded(std::function<void()> ended);
    // The program's process id while it runs (outside its namespaces), else 0.
    pid_t pid() const;
    // Its peak of resident memory so far (VmHWM) while it runs, in bytes; 0 once it has ended.
    std::size_t peakResident() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    std::optional<std::string> site_; // on the main thread
};
