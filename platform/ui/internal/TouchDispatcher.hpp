#pragma once
// Delivers touches to a tree of views, as the platform's window does: a touch-down is hit-tested
// from the root (UIView::hitTest) and the touch stays with the view it hit. Each phase goes
// first to the gesture recognisers of the hit view and of its ancestors (nearest first, then in
// the order they were added), then to the hit view's touchesBegan/Moved/Ended/Cancelled, which
// pass on up the responder chain unless overridden. When a recogniser recognises and
// cancelsTouchesInView, the view gets touchesCancelled instead and nothing more of that touch.
//
//     auto touches = TouchDispatcher::forRoot(root);
//     auto finger = touches->touchDown({100, 200});
//     touches->touchMove(finger, {100, 260});
//     touches->touchUp(finger);
//
// Locations are in the root view's coordinates. Timestamps come from the current clock. Nothing
// here pumps the run loop: the synthetic input helpers (SyntheticTouches.hpp) do, between phases.
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/input/UITouch.hpp"

#include <memory>
#include <optional>

class UIEvent;
class UIView;

class TouchDispatcher : public NSObject {
public:
    // Taps closer together than this (in time, seconds, and distance, points) count up tapCount.
    static constexpr TimeInterval multiTapInterval = 0.35;
    static constexpr CGFloat multiTapDistance = 45;

    // The dispatcher of the tree under `root`, kept with the root view (made at first use).
    static std::shared_ptr<TouchDispatcher> forRoot(const std::shared_ptr<UIView>& root);

    // The root is held weakly (it holds its dispatcher).
    explicit TouchDispatcher(const std::shared_ptr<UIView>& root) : root_(root) {}

    std::shared_ptr<UIView> root() const { return root_.lock(); }

    // A finger goes down at `location`; the touch is returned for the later phases. A touch that
    // hits nothing is still tracked, and reaches no view.
    std::shared_ptr<UITouch> touchDown(CGPoint location);
    // The finger moves to `location`. A touch that has ended is ignored.
    void touchMove(const std::shared_ptr<UITouch>& touch, CGPoint location);
    // The finger lifts where it is.
    void touchUp(const std::shared_ptr<UITouch>& touch);
    // The system takes the touch away (an incoming call): every receiver gets touchesCancelled.
    void touchCancel(const std::shared_ptr<UITouch>& touch);

    // The touches of the current (or last) sequence.
    const std::shared_ptr<UIEvent>& currentEvent() const { return event_; }

private:
    void deliver(const std::shared_ptr<UITouch>& touch, UITouchPhase phase);
    void finishSequenceIfDone();

    struct LastTap {
        TimeInterval time = 0;
        CGPoint location;
        int count = 0;
    };

    std::weak_ptr<UIView> root_;
    std::shared_ptr<UIEvent> event_;
    std::optional<LastTap> lastTap_;
};
