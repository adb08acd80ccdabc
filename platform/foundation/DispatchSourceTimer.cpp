/*
 * Turns run loop timers into handler calls on a target queue. A timer is armed only after both
 * schedule() and resume(), in either order. Each firing goes through tick(), which queues a block
 * that fetches the current handler. One mutex guards the schedule, handler and flags, and replaced
 * timers are invalidated after its release.
 */
#include "platform/foundation/DispatchSourceTimer.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Timer.hpp"

std::shared_ptr<DispatchSourceTimer> DispatchSource::makeTimerSource(DispatchQueue& queue)
{
    return std::make_shared<DispatchSourceTimer>(DispatchSourceTimer::Private{}, queue.shared_from_this());
}

DispatchSourceTimer::DispatchSourceTimer(Private, std::shared_ptr<DispatchQueue> queue) : queue_(std::move(queue)) {}

DispatchSourceTimer::~DispatchSourceTimer()
{
    // The run loop shares ownership of the timer, so dropping timer_ alone would leave it there.
    if (timer_) {
        timer_->invalidate();
    }
}

void DispatchSourceTimer::schedule(TimeInterval deadline, TimeInterval repeating, TimeInterval)
{
    std::shared_ptr<Timer> replaced;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            return;
        }
        // Stored as an absolute time, so waiting for resume() uses up the delay: schedule(5) at
        // 100 and resume() at 103 tick at 105.
        firstFire_ = Clock::current().now() + deadline;
        repeating_ = repeating;
        scheduled_ = true;
        replaced = armLocked();
    }
    if (replaced) {
        replaced->invalidate();
    }
}

void DispatchSourceTimer::setEventHandler(std::function<void()> handler)
{
    std::shared_ptr<std::function<void()>> previous; // released after the lock
    std::lock_guard lock(mutex_);
    if (cancelled_) {
        return;
    }
    previous = std::move(handler_);
    // A new holder, not an assignment into the old one, leaves a handler that a tick has already
    // picked up intact.
    handler_ = std::make_shared<std::function<void()>>(std::move(handler));
}

void DispatchSourceTimer::resume()
{
    std::shared_ptr<Timer> replaced;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || resumed_) {
            return;
        }
        resumed_ = true;
        replaced = armLocked();
    }
    if (replaced) {
        replaced->invalidate();
    }
}

void DispatchSourceTimer::cancel()
{
    std::shared_ptr<Timer> timer;
    std::shared_ptr<std::function<void()>> handler;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            return;
        }
        // Never cleared again, so later schedule(), resume() and setEventHandler() calls return
        // early.
        cancelled_ = true;
        timer = std::move(timer_);
        handler = std::move(handler_);
    }
    if (timer) {
        timer->invalidate();
    }
}

bool DispatchSourceTimer::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

std::shared_ptr<Timer> DispatchSourceTimer::armLocked()
{
    if (!scheduled_ || !resumed_) {
        return nullptr;
    }
    std::shared_ptr<Timer> replaced = std::move(timer_);
    const bool repeats = repeating_ > 0;
    // The run loop holds the timer; the timer holds the source weakly, so dropping the source
    // stops it.
    timer_ = Timer::make(repeats ? repeating_ : 0, repeats, [weak = weak_from_this()](Timer&) {
        if (auto self = weak.lock()) {
            self->tick();
        }
    });
    // The first tick follows the deadline, not the interval: schedule(1, 5) ticks after 1 s, then
    // every 5 s.
    timer_->setFireDate(Date{firstFire_});
    RunLoop::main().add(timer_, RunLoopMode::common);
    return replaced;
}

void DispatchSourceTimer::tick()
{
    // The handler is looked up when the tick runs on the queue, not when it is queued, so a
    // cancel in between is honoured.
    queue_->async([weak = weak_from_this()] {
        std::shared_ptr<std::function<void()>> handler;
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            if (!self->cancelled_) {
                handler = self->handler_;
            }
        }
        // Runs without the lock, so the handler may itself call cancel() or schedule(); the shared
        // copy keeps it alive meanwhile.
        if (handler && *handler) {
            (*handler)();
        }
    });
}
