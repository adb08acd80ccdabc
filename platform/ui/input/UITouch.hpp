#pragma once
// One finger on the screen, from touch-down to lift-off (or cancellation). A touch stays with
// the view it went down on (hit-tested at touch-down) wherever the finger goes; its location is
// kept in the coordinates of the root view it was sent to and converted on request.
//
//     void MyControl::touchesMoved(const UITouches& touches, const UIEvent* event) {
//         CGPoint p = touches.front()->locationIn(this);
//         ...
//     }
//
// Touches are made by TouchDispatcher (and the synthetic input helpers built on it).
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <memory>
#include <vector>

class UIGestureRecognizer;
class UIView;

enum class UITouchPhase { began, moved, stationary, ended, cancelled };

class UITouch : public NSObject {
public:
    UITouch() = default;

    UITouchPhase phase() const { return phase_; }
    // Where the touch is, in `view`'s coordinates (nullptr: the root view's).
    CGPoint locationIn(const UIView* view) const;
    // Where it was before the last move, in `view`'s coordinates (nullptr: the root view's).
    CGPoint previousLocationIn(const UIView* view) const;
    // The view hit at touch-down, or nullptr when the touch landed on nothing.
    std::shared_ptr<UIView> view() const { return view_.lock(); }
    // The root view the touch was sent to (the window, once there is one).
    std::shared_ptr<UIView> window() const { return window_.lock(); }
    // 1 for a single tap, 2 for the second tap of a double tap, and so on.
    int tapCount() const { return tapCount_; }
    // When the touch last changed, on the current clock.
    TimeInterval timestamp() const { return timestamp_; }
    // The gesture recognisers that receive this touch.
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers() const;

private:
    friend class TouchDispatcher;
    friend class UIGestureRecognizer;

    CGPoint convert(CGPoint inRoot, const UIView* view) const;

    UITouchPhase phase_ = UITouchPhase::began;
    CGPoint location_;         // in the root view's coordinates
    CGPoint previousLocation_; // likewise
    CGPoint startLocation_;    // likewise, at touch-down
    std::weak_ptr<UIView> view_;
    std::weak_ptr<UIView> window_;
    int tapCount_ = 1;
    TimeInterval timestamp_ = 0;
    std::vector<std::weak_ptr<UIGestureRecognizer>> recognizers_;
    // The hit view got touchesBegan for this touch.
    bool deliveredToView_ = false;
    // The hit view has had its last call for this touch (ended, or cancelled by a recogniser).
    bool finishedForView_ = false;
};
