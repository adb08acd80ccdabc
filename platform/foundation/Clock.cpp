#include "platform/foundation/Clock.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {

class SystemClock : public Clock {
public:
    TimeInterval now() const override
    {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
};

SystemClock& systemClock()
{
    static SystemClock instance;
    return instance;
}

struct Installed {
    std::mutex mutex;
    std::unique_ptr<VirtualClock> virtualClock; // the one installed
    // Clocks replaced: kept for the process's life, since another thread (a local peer answering)
    // may be inside now() of the old one while the main thread switches. A few bytes a switch.
    std::vector<std::unique_ptr<VirtualClock>> retired;
    std::atomic<Clock*> current{nullptr};
};

Installed& installed()
{
    static Installed instance;
    return instance;
}

} // namespace

Clock& Clock::current()
{
    Clock* clock = installed().current.load(std::memory_order_acquire);
    return clock ? *clock : systemClock();
}

VirtualClock& clock_control::useVirtual(TimeInterval start)
{
    auto& i = installed();
    std::lock_guard lock(i.mutex);
    auto fresh = std::make_unique<VirtualClock>(start);
    i.current.store(fresh.get(), std::memory_order_release);
    if (i.virtualClock) {
        i.retired.push_back(std::move(i.virtualClock));
    }
    i.virtualClock = std::move(fresh);
    return *i.virtualClock;
}

void clock_control::useSystem()
{
    auto& i = installed();
    std::lock_guard lock(i.mutex);
    i.current.store(nullptr, std::memory_order_release);
    if (i.virtualClock) {
        i.retired.push_back(std::move(i.virtualClock));
    }
}

VirtualClock* clock_control::virtualClock()
{
    auto& i = installed();
    std::lock_guard lock(i.mutex);
    return i.virtualClock.get();
}
