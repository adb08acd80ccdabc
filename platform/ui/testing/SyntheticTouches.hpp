#pragma once
// A finger for tests: each helper runs a whole touch sequence (began → moved → ended) through
// the TouchDispatcher of the view's root (its topmost ancestor), pumping the main run loop
// after every phase as the platform would between events. Each returns the view the touch went
// down on (nullptr: nothing), so a test can tell that its tap was not caught by something on
// top.
//
//     EXPECT_EQ(synthetic_touches::tap(button), button);
//     synthetic_touches::pan(card, {0, 120});
//
// tap() takes no virtual time; longPress() and pan() move the clock with
// RunLoop::main().advance() (timers due meanwhile fire), so they need the virtual clock.
#include "platform/foundation/Clock.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <memory>

class UIView;

namespace synthetic_touches {

// The topmost ancestor of the view (the view itself when it has no superview).
std::shared_ptr<UIView> rootOf(const std::shared_ptr<UIView>& view);

// A tap at the centre of the view's bounds.
std::shared_ptr<UIView> tap(const std::shared_ptr<UIView>& view);
// A tap at a point in the root's coordinates.
std::shared_ptr<UIView> tapAt(const std::shared_ptr<UIView>& root, CGPoint point);
// A press at the centre of the view, held for `duration` seconds of virtual time.
std::shared_ptr<UIView> longPress(const std::shared_ptr<UIView>& view, TimeInterval duration = 1.0);
// A drag from the centre of the view by `translation` (in the view's coordinates), in `steps`
// equal moves spread over `duration` seconds of virtual time, then a lift at the last point.
std::shared_ptr<UIView> pan(const std::shared_ptr<UIView>& view, CGPoint translation, int steps = 10,
                            TimeInterval duration = 0.25);
// The same from a point in the root's coordinates, the translation in the root's.
std::shared_ptr<UIView> panAt(const std::shared_ptr<UIView>& root, CGPoint start, CGPoint translation, int steps = 10,
                              TimeInterval duration = 0.25);

} // namespace synthetic_touches
