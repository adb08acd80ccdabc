#pragma once
// What the app watches of a page process from outside (PageProcess.hpp), on its own readings of
// the kernel's figures, never on the process's word: its processor time (its CPU clock, as the
// deadline of a request reads it, PageChannel.hpp) and its resident memory (/proc/<pid>/status).
// The process's thread reads them every watchSliceMillis while no request is under way, and
// ends the process when what it costs passes what the app owes it:
//
// - Between requests it owes no answer, so it should not work: its time may grow by
//   idleSlackSeconds and idleShare of the real time it waits (what it does after writing an
//   answer before it waits for the next request, the sanitizer's thread that reads its memory
//   every so often), no more. A request without an answer (a picture) leaves it one request's
//   deadline of work.
// - From the page on, a visit may cost pageVisitMostCpuSeconds (PageLimits.hpp) in all; a
//   request under way is given no more of its deadline than that leaves.
// - The page processes together hold at most pageMemoryTogetherMiB: when they hold more, the
//   one that holds the most, if that is more than its share (the bound over the processes
//   watched), is ended, and its page is shown as its text under the notice.
//
//     PageWatch watch(pid);
//     watch.visited();                 // a page was sent
//     watch.answered(needsMore);       // the last request is done
//     if (auto why = watch.overrun())  // between requests
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <time.h>

class PageWatch {
public:
    static constexpr int watchSliceMillis = 100;
    static constexpr double idleSlackSeconds = 0.25;
    static constexpr double idleShare = 0.02;

    explicit PageWatch(pid_t pid);
    ~PageWatch(); // no longer counted among the processes' memory
    PageWatch(const PageWatch&) = delete;
    PageWatch& operator=(const PageWatch&) = delete;

    // The processor time the process has used, in seconds (nothing once it has ended).
    std::optional<double> processorSeconds() const;
    // A page was sent: its visit starts.
    void visited();
    // The request under way is done: from now on it owes nothing, but for `more` seconds of work
    // (a request without an answer).
    void answered(double more = 0);
    // What a request that may take `seconds` of work is given: no more than the visit leaves.
    double workLeft(double seconds) const;
    // Why the process is to be ended now, if it is (it works while it owes nothing, its visit
    // has cost what it may, its memory passes its share), read between requests.
    std::optional<std::string> overrun();

    // A figure of process `pid`'s memory in /proc/<pid>/status (VmRSS, VmHWM), in bytes; 0 once
    // it has ended.
    static std::size_t memoryOf(pid_t pid, std::string_view field);

    // For tests: what the processes may hold together, in bytes, in place of
    // pageMemoryTogetherMiB (nothing: that).
    static void boundTogetherForTesting(std::optional<std::size_t> bytes);

private:
    pid_t pid_;
    std::optional<clockid_t> clock_;
    double visitFrom_ = -1; // processor time when the page came
    double idleFrom_ = 0;   // when it last owed nothing, its processor time and the time
    std::chrono::steady_clock::time_point idleSince_;
    double owed_ = 0;
};
