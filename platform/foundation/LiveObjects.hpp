#pragma once
// How many objects of the object world exist now, by kind, process-wide: for tests that prove a
// journey leaks no screens, views or timers (counts before and after, when all is released).
//
//     const auto views = live_objects::count(LiveKind::view);
//     ... push a screen, pop it, drain the main queue ...
//     EXPECT_EQ(live_objects::count(LiveKind::view), views);
//
// A class takes part by holding a LiveTally of its kind as a member: NSObject (every object),
// UIView, UIViewController, Timer and DispatchSourceTimer do.
#include <cstdint>

enum class LiveKind { object, view, viewController, timer };

namespace live_objects {

std::int64_t count(LiveKind kind);

// Moves the count of a kind; LiveTally's business.
void change(LiveKind kind, int by) noexcept;

} // namespace live_objects

// Counts its owner among the live objects of `Kind` from construction to destruction. A copy
// is another object; assignment changes nothing.
template <LiveKind Kind>
class LiveTally {
public:
    LiveTally() noexcept { live_objects::change(Kind, 1); }
    LiveTally(const LiveTally&) noexcept : LiveTally() {}
    LiveTally& operator=(const LiveTally&) noexcept { return *this; }
    ~LiveTally() { live_objects::change(Kind, -1); }
};
