#include "platform/foundation/Clock.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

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
    std::unique_ptr<VirtualClock> virtualClock; // kept alive until replaced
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
    // The old virtual clock is dropped only after the switch; readers hold no reference for
    // longer than one now() call, and tests switch clocks in their set-up only.
    i.virtualClock = std::move(fresh);
    return *i.virtualClock;
}

void clock_control::useSystem()
{
    auto& i = installed();
    std::lock_guard lock(i.mutex);
    i.current.store(nullptr, std::memory_order_release);
    i.virtualClock.reset();
}

VirtualClock* clock_control::virtualClock()
{
    auto& i = installed();
    std::lock_guard lock(i.mutex);
    return i.virtualClock.get();
}
