#pragma once
// A timer source: ticks driven by the main run loop's clock (common mode, so they go on while a
// scroll view is dragged), each handled by the event handler on the target queue.
//
//     auto source = DispatchSource::makeTimerSource(DispatchQueue::main());
//     source->schedule(1.0, 1.0);                // first tick in 1 s, then every second
//     source->setEventHandler([weak] { ... });
//     source->resume();
//     ...
//     source->cancel();                           // no tick runs after this, not even a queued one
//
// Keep the source: when its last owner lets go it stops. Missed ticks fold into one.
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/LiveObjects.hpp"

#include <functional>
#include <memory>
#include <mutex>

class Timer;

class DispatchSourceTimer : public std::enable_shared_from_this<DispatchSourceTimer> {
public:
    ~DispatchSourceTimer();
    DispatchSourceTimer(const DispatchSourceTimer&) = delete;
    DispatchSourceTimer& operator=(const DispatchSourceTimer&) = delete;

    // First tick `deadline` seconds from now, then every `repeating` seconds (0 or less: only
    // once). Leeway is accepted and ignored. Scheduling again replaces the schedule.
    void schedule(TimeInterval deadline, TimeInterval repeating = 0, TimeInterval leeway = 0);
    void setEventHandler(std::function<void()> handler);
    // Starts ticking (a source is created suspended).
    void resume();
    // Stops for good and releases the handler.
    void cancel();
    bool isCancelled() const;

private:
    friend class DispatchSource;
    struct Private {
        explicit Private() = default;
    };

public:
    DispatchSourceTimer(Private, std::shared_ptr<DispatchQueue> queue);

private:
    // Called with the lock held; the timer it replaces is returned to be invalidated after.
    std::shared_ptr<Timer> armLocked();
    void tick();

    const std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::shared_ptr<std::function<void()>> handler_;
    std::shared_ptr<Timer> timer_;
    TimeInterval firstFire_ = 0;
    TimeInterval repeating_ = 0;
    bool scheduled_ = false;
    bool resumed_ = false;
    bool cancelled_ = false;
    [[no_unique_address]] LiveTally<LiveKind::timer> liveTally_;
};

class DispatchSource {
public:
    static std::shared_ptr<DispatchSourceTimer> makeTimerSource(DispatchQueue& queue = DispatchQueue::main());
};
