#pragma once
// Small facts about touches that the touch dispatcher and the gesture recognizers share.
// Internal to platform/ui.
#include "platform/ui/input/UITouch.hpp"

#include <cmath>

namespace touch_math {

// The straight distance between two points, in points.
inline CGFloat distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether the finger is still on the glass (neither lifted nor cancelled).
inline bool isDown(const UITouch& touch)
{
    return touch.phase() != UITouchPhase::ended && touch.phase() != UITouchPhase::cancelled;
}

} // namespace touch_math
