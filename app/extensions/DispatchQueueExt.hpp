#pragma once
// What the app adds to dispatching: running a block once per token, and deadlines written as
// plain numbers of seconds from now.
//
//     DispatchQueueExt::once("registerFonts", [] { ... });
//     DispatchQueueExt::once([] { ... });                        // the token is this call's place
//     DispatchQueueExt::asyncAfter(DispatchQueue::main(), 0.25, [] { ... });
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DispatchQueue.hpp"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <source_location>
#include <string>

// A point on the current clock (Clock::current(): the virtual clock in tests). A number stands
// for that long from now, as the platform's time literals: 2 is two seconds from now, 0.25 is
// 250 milliseconds from now (whole milliseconds, truncated).
struct DispatchTime {
    TimeInterval time = 0;

    static DispatchTime now() { return fromClock(0); }

    template <std::integral I>
    DispatchTime(I seconds) : DispatchTime(fromClock(static_cast<TimeInterval>(seconds)))
    {
    }
    template <std::floating_point F>
    DispatchTime(F seconds)
        : DispatchTime(fromClock(static_cast<TimeInterval>(static_cast<std::int64_t>(seconds * 1000)) / 1000))
    {
    }

    DispatchTime operator+(TimeInterval seconds) const { return at(time + seconds); }
    auto operator<=>(const DispatchTime&) const = default;

private:
    DispatchTime() = default;
    static DispatchTime at(TimeInterval time)
    {
        DispatchTime deadline;
        deadline.time = time;
        return deadline;
    }
    static DispatchTime fromClock(TimeInterval fromNow) { return at(Clock::current().now() + fromNow); }
};

namespace DispatchQueueExt {

// Runs the block only the first time the token is seen in this process (resetProcessState()
// forgets the tokens). All callers share one recursive lock, held while the block runs, so a
// block may call once() itself; an empty block only marks the token.
void once(const std::string& token, const std::function<void()>& block);
// The token is the caller's file, ":", function, ":" and line.
void once(const std::function<void()>& block, std::source_location location = std::source_location::current());

// Runs the block on the queue at the deadline (at once, on the queue's next turn, when it has
// passed).
void asyncAfter(DispatchQueue& queue, DispatchTime deadline, DispatchQueue::Block block);

} // namespace DispatchQueueExt
