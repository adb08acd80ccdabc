/*
 * Holds a process's CPU time and resident memory against what it is allowed. visited() and
 * answered() store clock readings as baselines, which workLeft() and overrun() subtract from a
 * fresh reading. Resident sizes go into one mutex-guarded map shared by the watches: overrun()
 * writes its own entry there before it adds them up, and the destructor removes it.
 */
#include "platform/web/PageWatch.hpp"

#include "platform/web/PageLimits.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

namespace {

// The resident memory of each process watched, to count what they hold together. Never
// destroyed: the threads of processes let go may outlive the app's statics.
struct Holdings {
    std::mutex mutex;
    std::map<const PageWatch*, std::size_t> resident;
    std::size_t bound = pageMemoryTogetherMiB * 1024 * 1024;
};

Holdings& holdings()
{
    static auto* all = new Holdings();
    return *all;
}

double secondsOf(timespec time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

} // namespace

std::size_t PageWatch::memoryOf(pid_t pid, std::string_view field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon keeps a field from matching a longer name that begins with it. The figure is
        // in kB, hence the 1024.
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            return static_cast<std::size_t>(std::strtoull(line.c_str() + field.size() + 1, nullptr, 10)) * 1024;
        }
    }
    return 0;
}

PageWatch::PageWatch(pid_t pid) : pid_(pid), idleSince_(std::chrono::steady_clock::now())
{
    clockid_t clock{};
    // Pid 0 would name the caller's own clock. Without a clock, overrun() returns before any
    // check, memory included.
    if (pid > 0 && ::clock_getcpuclockid(pid, &clock) == 0) {
        clock_ = clock;
    }
    // Time used before the watch began is not charged as idle work.
    idleFrom_ = processorSeconds().value_or(0);
}

PageWatch::~PageWatch()
{
    std::lock_guard lock(holdings().mutex);
    holdings().resident.erase(this);
}

std::optional<double> PageWatch::processorSeconds() const
{
    timespec used{};
    if (!clock_ || ::clock_gettime(*clock_, &used) != 0) {
        return std::nullopt;
    }
    return secondsOf(used);
}

void PageWatch::visited()
{
    visitFrom_ = processorSeconds().value_or(0);
}

void PageWatch::answered(double more)
{
    idleFrom_ = processorSeconds().value_or(0);
    idleSince_ = std::chrono::steady_clock::now();
    owed_ = more;
}

double PageWatch::workLeft(double seconds) const
{
    if (visitFrom_ < 0) {
        return seconds;
    }
    const double spent = processorSeconds().value_or(0) - visitFrom_;
    // With 3 seconds of the visit left, a request for 5 gets 3; once the visit is overspent it
    // gets 0, not a negative time.
    return std::max(0.0, std::min(seconds, pageVisitMostCpuSeconds - spent));
}

std::optional<std::string> PageWatch::overrun()
{
    const auto used = processorSeconds();
    if (!used) {
        return std::nullopt; // it has ended: the next request finds out
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - idleSince_).count();
    // After answered(0) and 10 seconds of waiting, the process may have used 0 + 0.25 + 0.02 * 10
    // = 0.45 seconds.
    if (*used - idleFrom_ > owed_ + idleSlackSeconds + idleShare * waited) {
        return "it worked while it owed no answer";
    }
    if (visitFrom_ >= 0 && *used - visitFrom_ > pageVisitMostCpuSeconds) {
        return "its page cost more processor time than a visit may";
    }
    const std::size_t mine = memoryOf(pid_, "VmRSS");
    std::size_t together = 0;
    std::size_t most = 0;
    std::size_t bound = 0;
    std::size_t watched = 0;
    {
        std::lock_guard lock(holdings().mutex);
        // The other entries date from their own watches' last overrun(). Storing this one first
        // also keeps `watched` at least 1 for the division below.
        holdings().resident[this] = mine;
        for (const auto& [watch, bytes] : holdings().resident) {
            together += bytes;
            most = std::max(most, bytes);
        }
        bound = holdings().bound;
        watched = holdings().resident.size();
    }
    // With a bound of 900 and holdings of 500, 300 and 200, the sum of 1000 is over and only the
    // holder of 500 is named.
    if (together > bound && mine == most && mine > bound / watched) {
        return "the page processes held more memory together than they may, this one the most";
    }
    return std::nullopt;
}

void PageWatch::boundTogetherForTesting(std::optional<std::size_t> bytes)
{
    std::lock_guard lock(holdings().mutex);
    holdings().bound = bytes.value_or(pageMemoryTogetherMiB * 1024 * 1024);
}
