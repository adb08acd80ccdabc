#pragma once
// Where "now" comes from. The app runs on the system clock; tests install a virtual clock and
// move it with RunLoop::main().advance(seconds), so that nothing ever sleeps.
#include <atomic>

using TimeInterval = double; // seconds

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual TimeInterval now() const = 0;

    static Clock& current();
};

// Moved by the main thread; read from any thread (a peer answering on its own threads reads the
// app's clock).
class VirtualClock : public Clock {
public:
    explicit VirtualClock(TimeInterval start) : now_(start) {}
    TimeInterval now() const override { return now_.load(std::memory_order_acquire); }
    void set(TimeInterval time) { now_.store(time, std::memory_order_release); }
    void advance(TimeInterval seconds) { set(now() + seconds); }

private:
    std::atomic<TimeInterval> now_;
};

namespace clock_control {
// 2026-01-01 00:00:00 UTC: where a virtual clock starts unless told otherwise.
inline constexpr TimeInterval kVirtualStart = 1767225600.0;

// Installs a fresh virtual clock (for the whole process) and returns it.
VirtualClock& useVirtual(TimeInterval start = kVirtualStart);
// Returns to the system clock.
void useSystem();
// The installed virtual clock, or nullptr on the system clock.
VirtualClock* virtualClock();
} // namespace clock_control
