/*
 * Holds a timer's interval, block and first fire date, and leaves its life to the main run loop,
 * which is asked for validity, fire date and invalidation. A timer from `make` is not yet added to
 * the loop; `scheduledTimer` adds it.
 */
#include "platform/foundation/Timer.hpp"

#include <algorithm>

namespace {
// A repeating timer with no interval would fire on every pass; like the platform, repeat at
// least every tenth of a millisecond.
constexpr TimeInterval kMinimumRepeatInterval = 0.0001;
} // namespace

// A negative interval counts as 0 for a single shot. `interval_` must stay declared before
// `fireDate_`, whose initialiser reads it.
Timer::Timer(Private, TimeInterval interval, bool repeats, Block block)
    : interval_(repeats ? std::max(interval, kMinimumRepeatInterval) : std::max(interval, 0.0))
    , repeats_(repeats)
    , block_(std::make_shared<Block>(std::move(block)))
    , fireDate_(Clock::current().now() + interval_)
{
}

std::shared_ptr<Timer> Timer::make(TimeInterval interval, bool repeats, Block block)
{
    return std::make_shared<Timer>(Private{}, interval, repeats, std::move(block));
}

std::shared_ptr<Timer> Timer::scheduledTimer(TimeInterval withTimeInterval, bool repeats, Block block)
{
    auto timer = make(withTimeInterval, repeats, std::move(block));
    RunLoop::main().add(timer, RunLoopMode::defaultMode);
    return timer;
}

Date Timer::fireDate() const
{
    return {RunLoop::main().fireDate(*this)};
}

void Timer::setFireDate(Date date)
{
    RunLoop::main().setFireDate(*this, date.timeIntervalSince1970);
}

bool Timer::isValid() const
{
    return RunLoop::main().isValid(*this);
}

void Timer::invalidate()
{
    RunLoop::main().invalidate(*this);
}

void Timer::fire()
{
    auto block = RunLoop::main().blockIfValid(*this);
    if (!block || !*block) {
        return;
    }
    (*block)(*this);
    // Firing by hand uses up a one-shot timer, but only after its block has run; a repeating one
    // stays scheduled.
    if (!repeats_) {
        invalidate();
    }
}
