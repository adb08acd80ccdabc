#include "platform/web/PageProcess.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/web/PageChannel.hpp"
#include "platform/web/PageConfinement.hpp"
#include "platform/web/PageDeadline.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageLog.hpp"
#include "platform/web/PageSandbox.hpp"
#include "platform/web/PageWatch.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<std::size_t> inFlight{0};
std::atomic<std::size_t> endedPeak{0};

// The programs alive (PageProcess::maxAlive), and among them those let go whose end has not yet
// been seen: a program waits to start while the bound is reached and one of these is ending.
// Never destroyed: the threads of processes let go may outlive the app's statics.
struct Slots {
    std::mutex mutex;
    std::condition_variable freed;
    std::size_t taken = 0;
    std::size_t ending = 0;
};

Slots& slots()
{
    static auto* all = new Slots();
    return *all;
}

// Counts a request from when it is sent until its answer has run on the main queue (or was
// dropped): whatever holds the last copy releases it.
struct InFlight {
    InFlight() { ++inFlight; }
    ~InFlight() { --inFlight; }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

struct Job {
    page_wire::Kind kind;
    std::string body;
    PageProcess::Answer answer;
    std::shared_ptr<InFlight> counted;
    PageProcess::Dropped dropped;
    double deadlineTimes = 1;

    bool isDropped() const { return dropped && dropped->load(); }
};

std::chrono::steady_clock::time_point after(double seconds)
{
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// The program's environment: nothing of the app's (its data folder, its addresses), only the
// sanitizers' settings of a test build, so that they hold in the program too. Fontconfig and
// Pango find the system's fonts without one.
std::vector<std::string> programEnvironment()
{
    std::vector<std::string> environment;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    return environment;
}

// A dropped request's answer is let go on the main queue, where whatever it holds belongs.
void releaseDropped(Job& job)
{
    if (job.answer) {
        DispatchQueue::main().async([answer = std::move(job.answer), counted = std::move(job.counted)] {});
    }
}

// The answer to a page, once its process has told what laying it out will cost (`told`, a
// page_wire::Working): read within the deadlines that cost grants, from now on
// (PageDeadline.hpp), and no more than its visit leaves. Nothing (the wire broken) when `told` is
// not one, or comes for anything but a page.
std::optional<page_wire::Frame> layoutAfter(const page_wire::Frame& told, page_wire::Kind asked, int socket, pid_t child,
                                            const PageWatch& watch)
{
    const auto working = asked == page_wire::Kind::page ? page_wire::readWorking(told.body) : std::nullopt;
    if (!working) {
        return std::nullopt;
    }
    const double times = pageDeadlineTimes(working->work);
    return page_channel::read(
        socket, false,
        page_channel::Deadline::of(child, watch.workLeft(times * pageDeadlineSeconds), times * pageWallSeconds));
}

// The descriptor bubblewrap tells the program's process id on (PageSandbox.hpp).
constexpr int infoFd = 3;

// What `fd` gives until its end, or until the time.
std::string readToEnd(int fd, std::chrono::steady_clock::time_point until)
{
    std::string read;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd polled{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&polled, 1, static_cast<int>(left.count())) == 0) {
            return read;
        }
        char bytes[512];
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return read;
        }
        read.append(bytes, static_cast<std::size_t>(count));
    }
}

// Whether a program that ended so was not confined enough to read a page; standard error says
// why, once.
bool refusedConfinement(int status)
{
    static std::atomic<bool> said{false};
    if (!WIFEXITED(status)) {
        return false;
    }
    const auto why = page_confinement::whyRefused(WEXITSTATUS(status));
    if (why && !said.exchange(true)) {
        std::fprintf(stderr, "page process: %s: pages are shown as their text\n", why->c_str());
    }
    return why.has_value();
}

// Bubblewrap's own exit status when it fails (it could not mount, bind or make a namespace).
constexpr int bubblewrapFailed = 1;

void handOver(Job& job, std::optional<page_wire::Frame> frame)
{
    if (!job.answer) {
        return;
    }
    DispatchQueue::main().async([answer = std::move(job.answer), counted = std::move(job.counted),
                                 frame = std::move(frame)]() mutable { answer(std::move(frame)); });
}

} // namespace

struct PageProcess::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    bool failed = false;
    std::size_t answered = 0; // jobs with answers, queued or under way
    pid_t pid = 0;      // the program's
    pid_t launcher = 0; // the child the thread started (bubblewrap, or the program itself)
    bool namespaces = false; // started by bubblewrap
    int status = 0;          // the launcher's, once reaped
    bool unconfinable = false; // it ended as not confined enough to read a page
    std::function<void()> whenEnded; // on the main queue, when the watch ends it
    int handle = -1;    // the program's pidfd
    int socket = -1;
    // Under slots().mutex: whether this process counts among those alive, and whether it was let go.
    bool slot = false;
    bool letGo = false;

    // Runs on the process's thread from start to end.
    void run();
    // Waits for the program's place among those alive; false when the process was let go first.
    bool takeSlot();
    // Ends the program (end()) and frees its place.
    void ended();
    bool start();
    enum class Spawned { started, failed, refused };
    // Starts the program (refused: bubblewrap could not make its namespaces).
    Spawned spawn();
    // Starts the program and waits for it to be ready. A bubblewrap that fails before (one more
    // bind or its /proc refused where its trial passed) is refused from now on, and the program
    // is started by itself.
    bool startReady();
    // Waits for the next request, watching the program meanwhile (PageWatch.hpp); nothing once
    // the process is stopping.
    std::optional<Job> next(std::optional<PageWatch>& watch);
    // Sends the program SIGKILL, if it was started (under mutex).
    void kill();
    // Kills and reaps the program (if it runs); the process has failed from now on.
    void end();
};

bool PageProcess::Shared::start()
{
    for (;;) {
        const Spawned spawned = spawn();
        if (spawned != Spawned::refused) {
            return spawned == Spawned::started;
        }
        page_sandbox::refused(); // and started by itself
    }
}

PageProcess::Shared::Spawned PageProcess::Shared::spawn()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return Spawned::failed;
    }
    int info[2] = {-1, -1};
    const auto command = page_sandbox::command(PageProcess::program(), {}, infoFd);
    const auto log = page_log::open();
    if (!log || (command.namespaces && ::pipe2(info, O_CLOEXEC) != 0)) {
        ::close(ends[0]);
        ::close(ends[1]);
        if (log) {
            ::close(log->end);
        }
        return Spawned::failed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates lose close-on-exec: the program's standard input and output are its end,
    // its standard error one of its own (PageLog.hpp), never the app's. Every other descriptor of
    // the app is closed, whether or not it was opened close-on-exec (its connections, files and
    // sockets; bubblewrap keeps the descriptor it tells on, which it closes before the program
    // starts).
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, log->end, STDERR_FILENO);
    if (command.namespaces) {
        posix_spawn_file_actions_adddup2(&actions, info[1], infoFd);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, command.namespaces ? infoFd + 1 : STDERR_FILENO + 1);
    std::vector<std::string> line = command.arguments;
    std::vector<char*> arguments;
    for (auto& argument : line) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);
    auto environment = programEnvironment();
    std::vector<char*> entries;
    for (auto& entry : environment) {
        entries.push_back(entry.data());
    }
    entries.push_back(nullptr);
    pid_t child = 0;
    const int status = ::posix_spawn(&child, arguments.front(), &actions, nullptr, arguments.data(), entries.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    ::close(log->end);
    if (info[1] >= 0) {
        ::close(info[1]);
    }
    if (status != 0) {
        ::close(ends[0]);
        if (info[0] >= 0) {
            ::close(info[0]);
        }
        return Spawned::failed;
    }
    pid_t program = child;
    if (command.namespaces) {
        const auto told = page_sandbox::childOf(readToEnd(info[0], after(pageStartSeconds)));
        ::close(info[0]);
        if (!told) {
            // It could not make the namespaces (and said why): the program is started by itself.
            ::kill(child, SIGKILL);
            while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
            ::close(ends[0]);
            return Spawned::refused;
        }
        program = *told;
    }
    std::lock_guard lock(mutex);
    launcher = child;
    namespaces = command.namespaces;
    pid = program;
    handle = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
    socket = ends[0];
    if (stopping) {
        kill();
    }
    return Spawned::started;
}

void PageProcess::Shared::kill()
{
    // The program alone, so that bubblewrap reaps it and ends with its account; by its handle,
    // which names it whatever becomes of its id.
    if (handle >= 0) {
        ::syscall(SYS_pidfd_send_signal, handle, SIGKILL, nullptr, 0);
    } else if (launcher > 0) {
        ::kill(launcher, SIGKILL); // not yet reaped: the id is still this child's (and bubblewrap's ends the program)
    }
}

void PageProcess::Shared::end()
{
    pid_t child = 0;
    {
        std::lock_guard lock(mutex);
        child = launcher;
        if (child > 0) {
            kill();
        }
        launcher = 0; // so that no kill reaches the id once it is reaped (and maybe another's)
        pid = 0;
    }
    int ended = 0;
    if (child > 0) {
        rusage usage{};
        while (::wait4(child, &ended, 0, &usage) < 0 && errno == EINTR) {
        }
        const std::size_t peak = static_cast<std::size_t>(usage.ru_maxrss) * 1024;
        std::size_t seen = endedPeak.load();
        while (peak > seen && !endedPeak.compare_exchange_weak(seen, peak)) {
        }
    }
    const bool refused = child > 0 && refusedConfinement(ended);
    std::lock_guard lock(mutex);
    if (child > 0) {
        status = ended;
        unconfinable = refused;
    }
    failed = true;
    if (handle >= 0) {
        ::close(handle);
        handle = -1;
    }
    if (socket >= 0) {
        ::close(socket);
        socket = -1;
    }
}

bool PageProcess::Shared::takeSlot()
{
    auto& all = slots();
    std::unique_lock lock(all.mutex);
    all.freed.wait(lock, [&] { return letGo || all.taken < PageProcess::maxAlive || all.ending == 0; });
    if (letGo) {
        return false;
    }
    slot = true;
    ++all.taken;
    return true;
}

void PageProcess::Shared::ended()
{
    end();
    auto& all = slots();
    {
        std::lock_guard lock(all.mutex);
        if (slot) {
            slot = false;
            --all.taken;
            if (letGo) {
                --all.ending;
            }
        }
    }
    all.freed.notify_all();
}

bool PageProcess::Shared::startReady()
{
    for (;;) {
        if (!start()) {
            return false;
        }
        const auto greeting = page_channel::read(socket, false, after(pageStartSeconds));
        if (greeting && greeting->kind == page_wire::Kind::ready && greeting->body.empty()) {
            return true;
        }
        const bool inNamespaces = namespaces;
        end();
        {
            std::lock_guard lock(mutex);
            if (stopping || !inNamespaces || !WIFEXITED(status) || WEXITSTATUS(status) != bubblewrapFailed) {
                return false; // let go, or the program's own failure
            }
        }
        page_sandbox::refused(); // and says so, once
        std::lock_guard lock(mutex);
        failed = false;
    }
}

std::optional<Job> PageProcess::Shared::next(std::optional<PageWatch>& watch)
{
    std::unique_lock lock(mutex);
    for (;;) {
        const auto due = [&] { return stopping || !jobs.empty(); };
        if (failed) {
            watch.reset(); // ended: nothing more to watch, nor to count
        }
        if (!watch) {
            wake.wait(lock, due);
        } else if (!wake.wait_for(lock, std::chrono::milliseconds(PageWatch::watchSliceMillis), due)) {
            lock.unlock();
            const auto why = watch->overrun();
            if (why) {
                NSLog("A page process was ended: %@", *why);
                ended();
                watch.reset();
                std::lock_guard told(mutex);
                if (whenEnded) {
                    DispatchQueue::main().async(whenEnded);
                }
            }
            lock.lock();
            continue;
        }
        if (stopping) {
            jobs.clear();
            return std::nullopt;
        }
        Job job = std::move(jobs.front());
        jobs.pop_front();
        return job;
    }
}

void PageProcess::Shared::run()
{
    if (!takeSlot() || !startReady()) {
        ended();
    }
    std::optional<PageWatch> watch;
    if (!failed) {
        watch.emplace(pid);
    }
    while (auto next = this->next(watch)) {
        Job job = std::move(*next);
        if (job.isDropped()) {
            std::lock_guard lock(mutex);
            if (job.answer) {
                --answered;
            }
            releaseDropped(job);
            continue;
        }
        std::optional<page_wire::Frame> answer;
        if (!failed) {
            pid_t child = 0;
            {
                std::lock_guard lock(mutex);
                child = pid;
            }
            if (job.kind == page_wire::Kind::page) {
                watch->visited();
            }
            // Its own processor time, so that a loaded machine gives no ordinary page up; no more
            // than its visit leaves.
            const double work = watch->workLeft(job.deadlineTimes * pageDeadlineSeconds);
            const auto deadline = page_channel::Deadline::of(child, work, job.deadlineTimes * pageWallSeconds);
            const bool written = page_channel::write(socket, page_wire::framed(job.kind, job.body), deadline);
            if (written && job.answer) {
                answer = page_channel::read(socket, false, deadline);
                if (answer && answer->kind == page_wire::Kind::working) {
                    answer = layoutAfter(*answer, job.kind, socket, child, *watch);
                }
            }
            if (!written || (job.answer && !answer)) {
                ended(); // it died, overran its deadline or broke the wire
            } else {
                watch->answered(job.answer ? 0 : pageDeadlineSeconds);
            }
        }
        {
            std::lock_guard lock(mutex);
            if (job.answer) {
                --answered;
            }
        }
        handOver(job, std::move(answer));
    }
    watch.reset();
    ended();
}

PageProcess::PageProcess() : shared_(std::make_shared<Shared>())
{
    thread_ = std::thread([shared = shared_] { shared->run(); });
}

PageProcess::~PageProcess()
{
    {
        std::lock_guard lock(slots().mutex);
        shared_->letGo = true;
        if (shared_->slot) {
            ++slots().ending;
        }
    }
    slots().freed.notify_all();
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->kill();
    }
    shared_->wake.notify_all();
    // The thread reaps the program and ends by itself; the main thread does not wait for it.
    thread_.detach();
}

std::shared_ptr<PageProcess> PageProcess::take()
{
    // Started ahead for the next page; never destroyed (its program ends with the app's socket).
    static auto* ahead = new std::shared_ptr<PageProcess>(std::make_shared<PageProcess>());
    auto taken = std::move(*ahead);
    if (taken->failed()) {
        taken = std::make_shared<PageProcess>();
    }
    *ahead = std::make_shared<PageProcess>();
    return taken;
}

std::filesystem::path PageProcess::program()
{
    if (const char* chosen = std::getenv("VORLIX_PAGE_HELPER"); chosen && *chosen) {
        return chosen;
    }
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return self.parent_path() / "vorlix-page";
}

std::size_t PageProcess::alive()
{
    std::lock_guard lock(slots().mutex);
    return slots().taken;
}

std::size_t PageProcess::requestsInFlight()
{
    return inFlight.load();
}

std::size_t PageProcess::peakOfEnded()
{
    return endedPeak.load();
}

void PageProcess::send(page_wire::Kind kind, std::string body, Answer answer, Dropped dropped, double deadlineTimes)
{
    {
        std::lock_guard lock(shared_->mutex);
        auto counted = answer ? std::make_shared<InFlight>() : nullptr;
        if (answer) {
            ++shared_->answered;
        }
        shared_->jobs.push_back(
            {kind, std::move(body), std::move(answer), std::move(counted), std::move(dropped), deadlineTimes});
    }
    shared_->wake.notify_all();
}

std::size_t PageProcess::waiting() const
{
    std::lock_guard lock(shared_->mutex);
    return static_cast<std::size_t>(
        std::count_if(shared_->jobs.begin(), shared_->jobs.end(), [](const Job& job) { return !job.isDropped(); }));
}

bool PageProcess::serves(const std::string& site)
{
    if (!site_) {
        site_ = site;
    }
    return *site_ == site && lifeLeft();
}

bool PageProcess::lifeLeft() const
{
    const pid_t program = pid();
    if (program <= 0) {
        return true; // not yet started (or ended: failed() tells)
    }
    const auto used = PageWatch(program).processorSeconds();
    return !used || *used + pageVisitMostCpuSeconds <= pageCpuSecondsOfLife;
}

void PageProcess::whenEnded(std::function<void()> ended)
{
    std::lock_guard lock(shared_->mutex);
    shared_->whenEnded = std::move(ended);
}

bool PageProcess::unconfinable() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->unconfinable;
}

bool PageProcess::failed() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->failed;
}

bool PageProcess::busy() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->answered > 0;
}

pid_t PageProcess::pid() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->pid;
}

std::size_t PageProcess::peakResident() const
{
    const pid_t program = pid();
    return program > 0 ? PageWatch::memoryOf(program, "VmHWM") : 0;
}
