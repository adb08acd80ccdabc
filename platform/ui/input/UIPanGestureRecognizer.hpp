#pragma once
// Recognises a drag: began once the fingers' centroid has moved more than `hysteresis` points
// from where they went down, changed on every later move, ended when they lift. The
// translation runs from the touch-down point (so it already holds the first few points when the
// gesture begins) unless setTranslation() moves its origin; the velocity is that of the last
// move, on the current clock.
//
//     auto pan = make<UIPanGestureRecognizer>([weak = weakOf(this)](UIGestureRecognizer& g) {
//         auto self = weak.lock();
//         auto& p = static_cast<UIPanGestureRecognizer&>(g);
//         if (self) self->dragBy(p.translationIn(self.get()));
//         p.setTranslation({}, self.get());
//     });
#include "platform/foundation/Clock.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"

#include <cstddef>
#include <limits>

class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    static constexpr CGFloat hysteresis = 10;

    using UIGestureRecognizer::UIGestureRecognizer;

    std::size_t minimumNumberOfTouches = 1;
    std::size_t maximumNumberOfTouches = std::numeric_limits<std::size_t>::max();

    // In `view`'s coordinates (nullptr: the root view's).
    CGPoint translationIn(const UIView* view) const;
    void setTranslation(CGPoint translation, const UIView* view);
    // Points per second.
    CGPoint velocityIn(const UIView* view) const;

protected:
    void touchesBegan(const UITouches& touches, const UIEvent& event) override;
    void touchesMoved(const UITouches& touches, const UIEvent& event) override;
    void touchesEnded(const UITouches& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouches& touches, const UIEvent& event) override;
    void reset() override;

private:
    // Between the root view's coordinates and `view`'s.
    CGPoint toView(CGPoint inRoot, const UIView* view) const;
    CGPoint fromView(CGPoint inView, const UIView* view) const;
    // Follows the centroid to its new place without counting the jump (a finger added or lifted).
    void rebaseCentroid();

    bool tracking_ = false;
    CGPoint down_;     // the centroid at touch-down, in the root's coordinates
    CGPoint origin_;   // where the translation is zero
    CGPoint current_;  // the centroid now
    CGPoint velocity_; // points per second, in the root's coordinates
    TimeInterval lastTime_ = 0;
};
