#pragma once
// The main run loop: a queue of posted tasks and a set of timers ordered by fire date, run on
// the main thread against the current Clock.
//
// The app's main calls run(); tests never do. On the virtual clock a test pumps the loop with
// runUntilIdle(), moves time with advance(seconds), and waits for other threads (sockets, the
// thread pool) with runUntil(predicate, wallTimeout), which is bounded in real time.
//
// Any thread may post (perform, add a timer, change a fire date); tasks and timer blocks only
// ever run on the main thread, and never while the loop's lock is held, so they may post more
// tasks and add or invalidate timers freely.
#include "platform/foundation/Clock.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Timer;

// The mode a timer is added in. While the loop is tracking (a scroll view is being dragged),
// timers of the default mode wait; common-mode timers and posted tasks still run.
enum class RunLoopMode { defaultMode, common };

class RunLoop {
public:
    // The one run loop of the process, on the main thread.
    static RunLoop& main();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Queues a task for a later turn of the loop (never runs it inline). Thread-safe.
    void perform(std::function<void()> block);

    // Schedules a timer at its fire date; the loop holds it strongly until it is invalidated
    // (a non-repeating timer is invalidated once it has fired). Adding a scheduled timer again
    // only widens its mode to common.
    void add(const std::shared_ptr<Timer>& timer, RunLoopMode forMode);

    // While tracking, default-mode timers do not fire; when tracking ends an overdue
    // default-mode timer fires once on the next pass.
    void setTracking(bool tracking);
    bool isTracking() const;

    // Runs queued tasks and due timers (fire date <= Clock now), including work they add,
    // until nothing is queued and nothing is due. Returns how many tasks and timer firings ran.
    // Main thread only (elsewhere it logs and runs nothing).
    std::size_t runUntilIdle();

    // Virtual clock only: moves the clock forward to each due timer or delayed item in turn,
    // running what is due at each step, and ends at now + seconds, idle. On the system clock it
    // logs and only runs until idle.
    void advance(TimeInterval seconds);

    // Runs until idle and checks the predicate; otherwise waits for something to be posted (on
    // the system clock also for the next timer to come due; in any case a few milliseconds at
    // most, for predicates on state other threads change) and tries again, for at most
    // wallTimeoutSeconds of real time. Returns whether the predicate held. On a virtual clock
    // timers only move with advance().
    bool runUntil(const std::function<bool()>& predicate, TimeInterval wallTimeoutSeconds);

    // The app's loop: runs tasks and timers as they come due until stop().
    void run();
    // Ends the current run() (or the next one, if none is running). Thread-safe.
    void stop();

    // Queued tasks plus scheduled timers (paused ones included).
    std::size_t pending() const;
    // The work the loop still has to do: queued tasks plus one-shot timers that are not paused
    // (delayed tasks included). Repeating timers never run out, so they are not counted.
    std::size_t pendingWork() const;
    // The timers scheduled now (paused ones included), held weakly: for tests that check a
    // screen's timers are released with it.
    std::vector<std::weak_ptr<Timer>> scheduledTimersForTesting() const;

    // For a loop that waits on something besides this one (the desktop window waits on its
    // event queue): `handler` runs on the thread that queued a task or changed a timer, with
    // this loop's lock held, so it must only signal (never call this loop). nullptr removes it.
    void setWakeHandler(std::function<void()> handler);
    // The fire date of the next timer that may fire now (tracking considered), or nothing.
    std::optional<TimeInterval> nextTimerDate() const;

    // Forgets queued tasks and invalidates every scheduled timer; tracking off. The test
    // fixture calls it before each test.
    void reset();

private:
    friend class Timer;
    struct Impl;

    RunLoop();
    ~RunLoop() = delete; // the main run loop lives as long as the process

    // Timer state lives in the Timer but is guarded by this loop's lock; Timer's members call
    // these.
    TimeInterval fireDate(const Timer& timer) const;
    void setFireDate(Timer& timer, TimeInterval date);
    bool isValid(const Timer& timer) const;
    void invalidate(Timer& timer);
    std::shared_ptr<std::function<void(Timer&)>> blockIfValid(const Timer& timer) const;

    // Called with the lock held.
    void insertLocked(const std::shared_ptr<Timer>& timer, RunLoopMode mode);
    std::shared_ptr<Timer> eraseLocked(Timer& timer);
    const std::shared_ptr<Timer>* nextEligibleLocked() const;

    Impl& impl_;
};
