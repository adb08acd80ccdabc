#pragma once
// A run-loop timer. It lives in a shared_ptr; once scheduled, the main run loop holds it
// strongly until it is invalidated. The timer holds its block, and the block should hold its
// owner weakly: the owner keeps the timer and invalidates it when it goes away.
//
//     timer_ = Timer::scheduledTimer(1.0, true, bindWeak(this, &Owner::tick));
//     ~Owner() { timer_->invalidate(); }
//
// A repeating timer keeps to its planned times (no drift); if it fires late by several
// intervals it fires once and goes on at the next planned time after now.
#include "platform/foundation/Date.hpp"
#include "platform/foundation/LiveObjects.hpp"
#include "platform/foundation/RunLoop.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Timer {
public:
    using Block = std::function<void(Timer&)>;

    // A timer first due `withTimeInterval` seconds from now, added to the main run loop in the
    // default mode (so it waits while a scroll view is dragged).
    static std::shared_ptr<Timer> scheduledTimer(TimeInterval withTimeInterval, bool repeats, Block block);
    // The same, not scheduled: add it with RunLoop::main().add(timer, mode). Freed with its
    // last owner.
    static std::shared_ptr<Timer> make(TimeInterval interval, bool repeats, Block block);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // The next time the timer fires.
    Date fireDate() const;
    // Moves the next firing. Date::distantFuture() pauses the timer (it stays valid); a date in
    // the past (Date::distantPast()) makes it fire on the next pass of the run loop, never
    // inside this call. Repeats continue from the new date. No effect once invalidated.
    void setFireDate(Date date);

    // The repeat interval; 0 for a non-repeating timer.
    TimeInterval timeInterval() const { return repeats_ ? interval_ : 0; }
    bool isValid() const;

    // Stops the timer for good, takes it off the run loop and releases its block. Allowed
    // from inside the block.
    void invalidate();

    // Runs the block now, outside the schedule; a non-repeating timer is then invalidated.
    void fire();

private:
    friend class RunLoop;
    struct Private {
        explicit Private() = default;
    };

public:
    Timer(Private, TimeInterval interval, bool repeats, Block block);

private:
    const TimeInterval interval_;
    const bool repeats_;
    // Guarded by the main run loop's lock.
    std::shared_ptr<Block> block_;
    TimeInterval fireDate_;
    bool valid_ = true;
    std::optional<RunLoopMode> mode_; // set while scheduled
    std::uint64_t sequence_ = 0;      // orders timers with the same fire date
    [[no_unique_address]] LiveTally<LiveKind::timer> liveTally_;
};
