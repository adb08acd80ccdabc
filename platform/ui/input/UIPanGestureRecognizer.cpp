/*
 * Follows the centroid of the fingers in root coordinates and derives translation and velocity
 * from a few stored points. The first touch sets all the points, each move updates current_ and
 * velocity_, and a finger added or lifted goes through rebaseCentroid so that it does not look
 * like motion. Points are converted to a view's coordinates only when a caller asks for them.
 */
#include "platform/ui/input/UIPanGestureRecognizer.hpp"

#include "platform/ui/input/UITouch.hpp"
#include "platform/ui/core/UIView.hpp"

#include <cmath>

using State = UIGestureRecognizerState;

CGPoint UIPanGestureRecognizer::toView(CGPoint inRoot, const UIView* view) const
{
    if (!view) {
        return inRoot;
    }
    auto root = trackedTouches().empty() ? nullptr : trackedTouches().front()->window();
    return view->convertPointFrom(inRoot, root.get());
}

CGPoint UIPanGestureRecognizer::fromView(CGPoint inView, const UIView* view) const
{
    if (!view) {
        return inView;
    }
    auto root = trackedTouches().empty() ? nullptr : trackedTouches().front()->window();
    return view->convertPoint(inView, root.get());
}

CGPoint UIPanGestureRecognizer::translationIn(const UIView* view) const
{
    // Both ends are converted before subtracting, so the view's own offset cancels out and its
    // scale, if any, is taken into account.
    CGPoint a = toView(origin_, view);
    CGPoint b = toView(current_, view);
    return {b.x - a.x, b.y - a.y};
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view)
{
    CGPoint now = toView(current_, view);
    // Solves translation = now - origin for the origin. With the centroid at (50, 40), a
    // translation of {10, 0} puts the origin at (40, 40), and {} puts it on the centroid itself.
    origin_ = fromView({now.x - translation.x, now.y - translation.y}, view);
}

CGPoint UIPanGestureRecognizer::velocityIn(const UIView* view) const
{
    // A vector: the difference of two converted points one second of motion apart.
    CGPoint a = toView({current_.x - velocity_.x, current_.y - velocity_.y}, view);
    CGPoint b = toView(current_, view);
    return {b.x - a.x, b.y - a.y};
}

void UIPanGestureRecognizer::rebaseCentroid()
{
    CGPoint now = locationIn(nullptr);
    // All three points shift by the same jump. If a second finger moves the centroid from (100,
    // 100) to (150, 100), each x grows by 50, so the translation and the distance counted against
    // hysteresis stay as they were.
    origin_.x += now.x - current_.x;
    origin_.y += now.y - current_.y;
    down_.x += now.x - current_.x;
    down_.y += now.y - current_.y;
    current_ = now;
}

void UIPanGestureRecognizer::touchesBegan(const UITouches& touches, const UIEvent&)
{
    if (!tracking_) {
        tracking_ = true;
        down_ = origin_ = current_ = locationIn(nullptr);
        velocity_ = {};
        lastTime_ = touches.empty() ? 0 : touches.front()->timestamp();
        return;
    }
    rebaseCentroid();
}

void UIPanGestureRecognizer::touchesMoved(const UITouches& touches, const UIEvent&)
{
    CGPoint now = locationIn(nullptr);
    TimeInterval time = touches.empty() ? lastTime_ : touches.front()->timestamp();
    // Moves with equal timestamps keep the previous velocity, which avoids a division by zero. A
    // step of 12 points in 0.016 s gives 750 points per second.
    if (time > lastTime_) {
        velocity_ = {(now.x - current_.x) / (time - lastTime_), (now.y - current_.y) / (time - lastTime_)};
        lastTime_ = time;
    }
    // Stored before setState, so that actions run by it read the new translation.
    current_ = now;
    std::size_t fingers = numberOfTouches();
    if (state() == State::possible) {
        if (fingers >= minimumNumberOfTouches && fingers <= maximumNumberOfTouches &&
            std::hypot(current_.x - down_.x, current_.y - down_.y) > hysteresis) {
            setState(State::began);
        }
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void UIPanGestureRecognizer::touchesEnded(const UITouches&, const UIEvent&)
{
    std::size_t fingers = numberOfTouches();
    if (fingers >= minimumNumberOfTouches) {
        rebaseCentroid(); // a finger lifted; the others carry on
        return;
    }
    if (state() == State::possible) {
        setState(State::failed);
    } else if (state() == State::began || state() == State::changed) {
        setState(State::ended);
    }
}

void UIPanGestureRecognizer::touchesCancelled(const UITouches&, const UIEvent&)
{
    setState(state() == State::possible ? State::failed : State::cancelled);
}

void UIPanGestureRecognizer::reset()
{
    tracking_ = false;
    down_ = origin_ = current_ = velocity_ = {};
    lastTime_ = 0;
}
