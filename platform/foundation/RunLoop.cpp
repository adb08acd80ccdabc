/*
 * Runs posted tasks and due timers one at a time: each is taken out under the lock and executed
 * after the lock is released. runUntilIdle() does that work, and advance(), runUntil() and run()
 * are loops around it that differ in what they do once idle: move the virtual clock, test a
 * predicate or sleep. The same lock guards the scheduling fields inside each Timer. Changes that a
 * sleeping loop must notice end in changedLocked(). The mutex is not recursive, so methods named
 * Locked expect it to be held, while runUntilIdle() must be entered without it.
 */
#include "platform/foundation/RunLoop.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/Thread.hpp"
#include "platform/foundation/Timer.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<TimeInterval, std::uint64_t>; // fire date, then order of scheduling
using TimerMap = std::map<Key, std::shared_ptr<Timer>>;
using SteadyClock = std::chrono::steady_clock;

constexpr TimeInterval kPredicatePollSeconds = 0.005;

bool onMainThread(const char* what)
{
    if (Thread::isMainThread()) {
        return true;
    }
    NSLog("RunLoop.%@ called off the main thread; ignored", std::string(what));
    return false;
}

// The next planned time of a repeating timer that was planned for `planned` and fires at `now`:
// one interval on, or, if intervals were missed, the first planned time after now.
TimeInterval nextFireDate(TimeInterval planned, TimeInterval interval, TimeInterval now)
{
    // Planned times keep their rhythm however late the loop is: planned 10, interval 2, now 15
    // gives 10 + (2 + 1) * 2 = 16, not 17. The interval must be above zero.
    TimeInterval next = planned + interval;
    if (next <= now) {
        next = planned + (std::floor((now - planned) / interval) + 1) * interval;
        // Rounding in the division can leave the result at or just before now, and the timer would
        // then fire twice in one pass.
        while (next <= now) {
            next += interval;
        }
    }
    return next;
}

SteadyClock::time_point wallTimeAfter(TimeInterval seconds)
{
    // The upper bound keeps a timer set for the distant future from overflowing the clock's
    // integer ticks. A wait cut short by it does no harm in run(), which looks again after each
    // wake-up. A negative time means no wait.
    auto wait = std::chrono::duration<double>(std::clamp(seconds, 0.0, 1.0e7));
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(wait);
}

} // namespace

struct RunLoop::Impl {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    // Kept apart by mode so that tracking can pass over all default timers at once. Each map is
    // sorted by fire date, so its first entry is its next timer.
    TimerMap defaultTimers;
    TimerMap commonTimers;
    // Separates timers with equal fire dates: the one scheduled first fires first, and no two keys
    // are the same.
    std::uint64_t nextSequence = 0;
    std::uint64_t generation = 0; // bumped by everything a waiting loop must look at again
    bool tracking = false;
    // Stays set until run() consumes it or reset() clears it, so a stop that comes before run() is
    // not lost.
    bool stopRequested = false;
    std::function<void()> wakeHandler;

    TimerMap& timers(RunLoopMode mode) { return mode == RunLoopMode::common ? commonTimers : defaultTimers; }

    // A waiting loop notes the generation under the lock and sleeps until it differs. The bump
    // must therefore happen under the same lock, or a change made just before the wait would go
    // unnoticed.
    void changedLocked()
    {
        ++generation;
        wake.notify_all();
        if (wakeHandler) {
            wakeHandler();
        }
    }
};

RunLoop& RunLoop::main()
{
    // Never destroyed: threads of the pool may still post while the process exits.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : impl_(*new Impl) {}

void RunLoop::perform(std::function<void()> block)
{
    std::lock_guard lock(impl_.mutex);
    impl_.tasks.push_back(std::move(block));
    impl_.changedLocked();
}

void RunLoop::add(const std::shared_ptr<Timer>& timer, RunLoopMode forMode)
{
    if (!timer) {
        return;
    }
    std::shared_ptr<Timer> moved;
    std::lock_guard lock(impl_.mutex);
    if (!timer->valid_) {
        return;
    }
    // A mode is set only while the timer is scheduled. Common mode is never narrowed back to
    // default.
    if (timer->mode_) {
        if (forMode == RunLoopMode::common && *timer->mode_ == RunLoopMode::defaultMode) {
            // Erase first: the entry is looked up by the current sequence number, which the
            // insertion replaces. The timer then goes behind others with the same fire date.
            moved = eraseLocked(*timer);
            insertLocked(timer, RunLoopMode::common);
            impl_.changedLocked();
        }
        return;
    }
    insertLocked(timer, forMode);
    impl_.changedLocked();
}

void RunLoop::setTracking(bool tracking)
{
    std::lock_guard lock(impl_.mutex);
    impl_.tracking = tracking;
    // A sleeping loop must look again, as the end of tracking can make overdue default timers
    // eligible.
    impl_.changedLocked();
}

bool RunLoop::isTracking() const
{
    std::lock_guard lock(impl_.mutex);
    return impl_.tracking;
}

std::size_t RunLoop::runUntilIdle()
{
    if (!onMainThread("runUntilIdle")) {
        return 0;
    }
    std::size_t ran = 0;
    while (true) {
        std::function<void()> task;
        std::shared_ptr<Timer> timer;
        std::shared_ptr<Timer::Block> block;
        {
            std::lock_guard lock(impl_.mutex);
            // Tasks go before timers: a timer fires only when the queue is empty, so a task that
            // keeps posting another holds timers back and keeps this call from returning.
            if (!impl_.tasks.empty()) {
                task = std::move(impl_.tasks.front());
                impl_.tasks.pop_front();
            } else {
                // Read anew on each turn, since the work just run may have taken time or moved the
                // clock.
                const TimeInterval now = Clock::current().now();
                const std::shared_ptr<Timer>* due = nextEligibleLocked();
                if (!due || (*due)->fireDate_ > now) {
                    break;
                }
                // Copied before the erase below, because `due` points into the map entry that goes
                // away. The copies also keep the timer and its block alive while the block runs,
                // even if it invalidates its own timer.
                timer = *due;
                block = timer->block_;
                const RunLoopMode mode = *timer->mode_;
                eraseLocked(*timer);
                if (timer->repeats_) {
                    // Rescheduled before the block runs, so that the block can invalidate the
                    // timer or change its date and have that last.
                    timer->fireDate_ = nextFireDate(timer->fireDate_, timer->interval_, now);
                    insertLocked(timer, mode);
                } else {
                    // A one-shot timer is already invalid when its block runs. The local copy of
                    // the block is what still gets called.
                    timer->valid_ = false;
                    timer->block_.reset();
                }
            }
        }
        // The lock is free here: the task may post, add timers or invalidate this one.
        if (task) {
            task();
        } else if (block && *block) {
            (*block)(*timer);
        }
        ++ran;
    }
    return ran;
}

void RunLoop::advance(TimeInterval seconds)
{
    if (!onMainThread("advance")) {
        return;
    }
    VirtualClock* clock = clock_control::virtualClock();
    if (!clock) {
        NSLog("RunLoop.advance(%@) needs the virtual clock; running until idle instead", std::to_string(seconds));
        runUntilIdle();
        return;
    }
    // Fixed before any work runs, so work that moves the clock does not extend the span. With the
    // clock at 100 and a timer due at 102 that repeats every 2, advance(5) stops at 102 and 104
    // and ends at 105.
    const TimeInterval target = clock->now() + std::max(seconds, 0.0);
    runUntilIdle();
    while (true) {
        std::optional<TimeInterval> next;
        {
            std::lock_guard lock(impl_.mutex);
            if (const std::shared_ptr<Timer>* due = nextEligibleLocked()) {
                next = (*due)->fireDate_;
            }
        }
        // runUntilIdle() left nothing due, so each step moves the clock forward.
        if (!next || *next > target) {
            break;
        }
        // Another thread may have added an overdue timer since the last pass; the clock must not
        // go back for it.
        clock->set(std::max(*next, clock->now()));
        runUntilIdle();
    }
    // A task may itself have moved the clock beyond the target.
    if (clock->now() < target) {
        clock->set(target);
    }
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, TimeInterval wallTimeoutSeconds)
{
    if (!onMainThread("runUntil")) {
        return false;
    }
    const auto deadline = wallTimeAfter(wallTimeoutSeconds);
    while (true) {
        runUntilIdle();
        if (predicate()) {
            return true;
        }
        std::unique_lock lock(impl_.mutex);
        // Checked again under the lock that the wait below gives up only as it starts to sleep, so
        // nothing can be posted unseen between the check and the wait.
        const TimeInterval now = Clock::current().now();
        const std::shared_ptr<Timer>* due = nextEligibleLocked();
        if (!impl_.tasks.empty() || (due && (*due)->fireDate_ <= now)) {
            continue; // something came in between
        }
        // The predicate may read state another thread changes without posting: look again
        // now and then even when nothing arrives.
        auto until = std::min(deadline, wallTimeAfter(kPredicatePollSeconds));
        // On the virtual clock a fire date says nothing about real time, so it cannot limit the
        // wait.
        if (due && !clock_control::virtualClock()) {
            until = std::min(until, wallTimeAfter((*due)->fireDate_ - now));
        }
        const std::uint64_t seen = impl_.generation;
        impl_.wake.wait_until(lock, until, [&] { return impl_.generation != seen; });
        if (SteadyClock::now() >= deadline) {
            // runUntilIdle() takes the lock itself. This last pass lets work that arrived during
            // the final wait still satisfy the predicate.
            lock.unlock();
            runUntilIdle();
            return predicate();
        }
    }
}

void RunLoop::run()
{
    if (!onMainThread("run")) {
        return;
    }
    while (true) {
        runUntilIdle();
        std::unique_lock lock(impl_.mutex);
        // Looked at only after a pass, so tasks queued before stop() still run. Clearing the flag
        // lets a later run() start normally.
        if (impl_.stopRequested) {
            impl_.stopRequested = false;
            return;
        }
        const TimeInterval now = Clock::current().now();
        const std::shared_ptr<Timer>* due = nextEligibleLocked();
        if (!impl_.tasks.empty() || (due && (*due)->fireDate_ <= now)) {
            continue;
        }
        const std::uint64_t seen = impl_.generation;
        auto changed = [&] { return impl_.generation != seen; };
        if (due && !clock_control::virtualClock()) {
            impl_.wake.wait_until(lock, wallTimeAfter((*due)->fireDate_ - now), changed);
        } else {
            impl_.wake.wait(lock, changed);
        }
    }
}

void RunLoop::stop()
{
    std::lock_guard lock(impl_.mutex);
    impl_.stopRequested = true;
    impl_.changedLocked();
}

std::size_t RunLoop::pending() const
{
    std::lock_guard lock(impl_.mutex);
    return impl_.tasks.size() + impl_.defaultTimers.size() + impl_.commonTimers.size();
}

std::size_t RunLoop::pendingWork() const
{
    std::lock_guard lock(impl_.mutex);
    std::size_t count = impl_.tasks.size();
    for (const TimerMap* map : {&impl_.defaultTimers, &impl_.commonTimers}) {
        for (const auto& [key, timer] : *map) {
            // A paused timer is recognised by a fire date in the distant future; the key holds the
            // same date as the timer.
            count += !timer->repeats_ && key.first < Date::distantFuture().timeIntervalSince1970;
        }
    }
    return count;
}

std::vector<std::weak_ptr<Timer>> RunLoop::scheduledTimersForTesting() const
{
    std::lock_guard lock(impl_.mutex);
    std::vector<std::weak_ptr<Timer>> timers;
    for (const TimerMap* map : {&impl_.defaultTimers, &impl_.commonTimers}) {
        for (const auto& entry : *map) {
            timers.push_back(entry.second);
        }
    }
    return timers;
}

void RunLoop::setWakeHandler(std::function<void()> handler)
{
    std::function<void()> previous; // dropped after the lock is released
    std::lock_guard lock(impl_.mutex);
    // The old handler moves to a variable declared before the lock guard and so is destroyed after
    // it; its captures may then use this loop.
    previous = std::exchange(impl_.wakeHandler, std::move(handler));
}

std::optional<TimeInterval> RunLoop::nextTimerDate() const
{
    std::lock_guard lock(impl_.mutex);
    if (const std::shared_ptr<Timer>* due = nextEligibleLocked()) {
        return (*due)->fireDate_;
    }
    return std::nullopt;
}

void RunLoop::reset()
{
    // What is dropped is destroyed after the lock is released: destructors may post.
    std::deque<std::function<void()>> tasks;
    TimerMap defaultTimers;
    TimerMap commonTimers;
    std::vector<std::shared_ptr<Timer::Block>> blocks;
    {
        std::lock_guard lock(impl_.mutex);
        tasks.swap(impl_.tasks);
        defaultTimers.swap(impl_.defaultTimers);
        commonTimers.swap(impl_.commonTimers);
        for (TimerMap* map : {&defaultTimers, &commonTimers}) {
            for (auto& [key, timer] : *map) {
                // Timers may be held elsewhere and outlive the reset: invalid, they are refused by
                // add(), and without a mode they no longer count as scheduled. The wake handler
                // stays installed and is called below.
                timer->valid_ = false;
                timer->mode_.reset();
                blocks.push_back(std::move(timer->block_));
            }
        }
        impl_.tracking = false;
        impl_.stopRequested = false;
        impl_.changedLocked();
    }
}

TimeInterval RunLoop::fireDate(const Timer& timer) const
{
    std::lock_guard lock(impl_.mutex);
    return timer.fireDate_;
}

void RunLoop::setFireDate(Timer& timer, TimeInterval date)
{
    std::shared_ptr<Timer> keep; // the timer stays alive while it is moved
    std::lock_guard lock(impl_.mutex);
    if (!timer.valid_) {
        return;
    }
    // A date in the past means "as soon as possible": the next pass of the loop, and repeats
    // continue from now rather than from a date long gone.
    date = std::max(date, Clock::current().now());
    if (timer.mode_) {
        const RunLoopMode mode = *timer.mode_;
        // Must come before the date changes: the map entry is found by the old fire date. An
        // unscheduled timer only stores its new date, which add() uses later.
        keep = eraseLocked(timer);
        timer.fireDate_ = date;
        insertLocked(keep, mode);
    } else {
        timer.fireDate_ = date;
    }
    impl_.changedLocked();
}

bool RunLoop::isValid(const Timer& timer) const
{
    std::lock_guard lock(impl_.mutex);
    return timer.valid_;
}

void RunLoop::invalidate(Timer& timer)
{
    // Dropped after the lock is released: the block's captures may post or invalidate others.
    std::shared_ptr<Timer> scheduled;
    std::shared_ptr<Timer::Block> block;
    std::lock_guard lock(impl_.mutex);
    if (!timer.valid_) {
        return;
    }
    timer.valid_ = false;
    // The loop may hold the last reference to the timer, so it is handed over here instead of
    // being dropped under the lock. A block that is running at this moment finishes, as
    // runUntilIdle() shares ownership of it.
    scheduled = eraseLocked(timer);
    block = std::move(timer.block_);
    impl_.changedLocked();
}

// Returns shared ownership, so the block stays callable even if the timer is invalidated right
// after the lock is released.
std::shared_ptr<Timer::Block> RunLoop::blockIfValid(const Timer& timer) const
{
    std::lock_guard lock(impl_.mutex);
    return timer.valid_ ? timer.block_ : nullptr;
}

// The timer must not be scheduled already. The key copies its date and sequence number, so neither
// may change until eraseLocked() has taken the entry out.
void RunLoop::insertLocked(const std::shared_ptr<Timer>& timer, RunLoopMode mode)
{
    timer->mode_ = mode;
    timer->sequence_ = impl_.nextSequence++;
    impl_.timers(mode).emplace(Key{timer->fireDate_, timer->sequence_}, timer);
}

// Hands the map's reference to the caller, who can let go of it after unlocking; null means the
// timer was not scheduled.
std::shared_ptr<Timer> RunLoop::eraseLocked(Timer& timer)
{
    if (!timer.mode_) {
        return nullptr;
    }
    TimerMap& map = impl_.timers(*timer.mode_);
    timer.mode_.reset();
    auto found = map.find(Key{timer.fireDate_, timer.sequence_});
    if (found == map.end()) {
        return nullptr;
    }
    std::shared_ptr<Timer> held = std::move(found->second);
    map.erase(found);
    return held;
}

// The result points into a map, so it holds only while the lock is held and that entry stays in
// place.
const std::shared_ptr<Timer>* RunLoop::nextEligibleLocked() const
{
    const TimerMap::value_type* best = nullptr;
    if (!impl_.commonTimers.empty()) {
        best = &*impl_.commonTimers.begin();
    }
    if (!impl_.tracking && !impl_.defaultTimers.empty()) {
        const auto& first = *impl_.defaultTimers.begin();
        // Whole keys are compared, so the order of scheduling also decides between the two maps: a
        // default timer {100, 7} goes before a common one {100, 9}.
        if (!best || first.first < best->first) {
            best = &first;
        }
    }
    return best ? &best->second : nullptr;
}
