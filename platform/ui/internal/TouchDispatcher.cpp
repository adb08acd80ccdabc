/*
 * Turns finger positions into calls on gesture recognisers and views. touchDown opens or joins an
 * event, hit-tests the root and settles which recognisers follow the touch; touchMove, touchUp and
 * touchCancel update that touch and the event, then hand over to deliver(). An end or a cancel
 * also runs finishSequenceIfDone(), which closes the sequence with the recognisers once no finger
 * is down. The event and the last tap are the state carried between calls, and a touch is brought
 * up to date before deliver() shows it to a receiver.
 */
#include "platform/ui/internal/TouchDispatcher.hpp"

#include "platform/ui/core/UIView.hpp"
#include "platform/ui/input/UIEvent.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"
#include "platform/ui/internal/TouchMath.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The key of the associated slot in which a root view keeps its dispatcher.
const char kDispatcherKey = 0;

// How far a finger may wander and still count as a tap for the next tapCount.
constexpr CGFloat kTapMovement = 10;

} // namespace

std::shared_ptr<TouchDispatcher> TouchDispatcher::forRoot(const std::shared_ptr<UIView>& root)
{
    if (!root) {
        return nullptr;
    }
    if (auto existing = root->associatedObject(&kDispatcherKey)) {
        // The slot is keyed by the address of a constant private to this file and is filled below
        // with a TouchDispatcher, which is what makes the unchecked cast valid.
        return std::static_pointer_cast<TouchDispatcher>(existing);
    }
    auto dispatcher = make<TouchDispatcher>(root);
    root->setAssociatedObject(&kDispatcherKey, dispatcher);
    return dispatcher;
}

std::shared_ptr<UITouch> TouchDispatcher::touchDown(CGPoint location)
{
    auto root = root_.lock();
    TimeInterval now = Clock::current().now();
    // A finger that lands while another is still down joins the running event, so multi-finger
    // gestures see their touches together.
    if (!event_ || !event_->hasActiveTouches()) {
        event_ = make<UIEvent>(); // a new sequence
    }
    event_->timestamp_ = now;

    auto touch = make<UITouch>();
    touch->window_ = root;
    touch->location_ = touch->previousLocation_ = touch->startLocation_ = location;
    touch->timestamp_ = now;
    touch->phase_ = UITouchPhase::began;
    // The time runs from the last lift to this touch-down. A tap lifted at 1.00 and followed by a
    // touch-down at 1.30 within 45 points gets tapCount 2; at 1.40 the count starts again at 1.
    bool repeats = lastTap_ && now - lastTap_->time <= multiTapInterval &&
                   touch_math::distance(location, lastTap_->location) <= multiTapDistance;
    touch->tapCount_ = repeats ? lastTap_->count + 1 : 1;
    event_->touches_.push_back(touch);

    // With the root gone or nothing hit, the loop below does not run: the touch stays in the event
    // without a view or recognisers.
    auto hit = root ? root->hitTest(location, event_.get()) : nullptr;
    touch->view_ = hit;

    // The recognisers of the hit view and its ancestors, nearest first. One that finished its
    // last gesture is reset now if the run loop has not done it yet.
    for (auto view = hit; view; view = view->superview()) {
        // Loops over a copy, because a reset or a delegate's answer may change the view's list of
        // recognisers.
        for (const auto& recognizer : std::vector(view->gestureRecognizers())) {
            if (recognizer->isFinished()) {
                recognizer->resetNow();
            }
            if (!recognizer->isDeliverable()) {
                continue;
            }
            if (auto d = recognizer->delegate(); d && d->shouldReceive(*recognizer, *touch) == false) {
                continue;
            }
            // The list is settled here for the life of the touch: a recogniser added to a view
            // later does not receive this touch.
            touch->recognizers_.push_back(recognizer);
            recognizer->touches_.push_back(touch);
            recognizer->event_ = event_;
            recognizer->engaged_ = true;
        }
    }
    deliver(touch, UITouchPhase::began);
    return touch;
}

void TouchDispatcher::touchMove(const std::shared_ptr<UITouch>& touch, CGPoint location)
{
    if (!touch || !touch_math::isDown(*touch)) {
        return;
    }
    TimeInterval now = Clock::current().now();
    touch->previousLocation_ = touch->location_;
    touch->location_ = location;
    touch->timestamp_ = now;
    touch->phase_ = UITouchPhase::moved;
    if (event_) {
        event_->timestamp_ = now;
        // Leaves the moving finger as the one marked moved; a finger that has just begun also
        // turns stationary here.
        for (const auto& other : event_->allTouches()) {
            if (other != touch && touch_math::isDown(*other)) {
                other->phase_ = UITouchPhase::stationary;
            }
        }
    }
    deliver(touch, UITouchPhase::moved);
}

void TouchDispatcher::touchUp(const std::shared_ptr<UITouch>& touch)
{
    if (!touch || !touch_math::isDown(*touch)) {
        return;
    }
    TimeInterval now = Clock::current().now();
    touch->timestamp_ = now;
    touch->phase_ = UITouchPhase::ended;
    if (event_) {
        event_->timestamp_ = now;
    }
    // Measures from start to lift, not along the path, so a finger that strays and comes back
    // still taps. Going down at (100, 200) and lifting at (106, 208) is exactly 10 points and
    // counts.
    if (touch_math::distance(touch->location_, touch->startLocation_) <= kTapMovement) {
        lastTap_ = LastTap{now, touch->location_, touch->tapCount_};
    } else {
        lastTap_.reset();
    }
    deliver(touch, UITouchPhase::ended);
    // Comes after delivery, so recognisers and the view get the end of this touch before the
    // sequence is closed.
    finishSequenceIfDone();
}

void TouchDispatcher::touchCancel(const std::shared_ptr<UITouch>& touch)
{
    if (!touch || !touch_math::isDown(*touch)) {
        return;
    }
    TimeInterval now = Clock::current().now();
    touch->timestamp_ = now;
    touch->phase_ = UITouchPhase::cancelled;
    if (event_) {
        event_->timestamp_ = now;
    }
    // A cancelled touch breaks a run of taps: the next touch-down starts at tapCount 1.
    lastTap_.reset();
    deliver(touch, UITouchPhase::cancelled);
    finishSequenceIfDone();
}

void TouchDispatcher::deliver(const std::shared_ptr<UITouch>& touch, UITouchPhase phase)
{
    auto event = event_; // a receiver may start a new sequence; this one stays alive
    const UITouches one{touch};

    // Recognisers first.
    for (const auto& weak : std::vector(touch->recognizers_)) {
        auto recognizer = weak.lock();
        if (!recognizer || !recognizer->isDeliverable()) {
            continue;
        }
        switch (phase) {
        case UITouchPhase::began:
            recognizer->touchesBegan(one, *event);
            break;
        case UITouchPhase::moved:
        case UITouchPhase::stationary:
            recognizer->touchesMoved(one, *event);
            break;
        case UITouchPhase::ended:
            recognizer->touchesEnded(one, *event);
            break;
        case UITouchPhase::cancelled:
            recognizer->touchesCancelled(one, *event);
            break;
        }
    }

    // Then the view, unless a recogniser took the touch.
    if (touch->finishedForView_) {
        // Has to be read after the recognisers ran, as one of them can take the touch in this very
        // phase.
        return;
    }
    auto view = touch->view();
    if (!view) {
        return;
    }
    switch (phase) {
    case UITouchPhase::began:
        touch->deliveredToView_ = true;
        view->touchesBegan(one, event.get());
        break;
    case UITouchPhase::moved:
    case UITouchPhase::stationary:
        // Moves, ends and cancels are passed on just to a view that was told of the beginning.
        if (touch->deliveredToView_) {
            view->touchesMoved(one, event.get());
        }
        break;
    case UITouchPhase::ended:
        // Set before the call, so a nested delivery started from inside touchesEnded finds the
        // view already done with the touch.
        touch->finishedForView_ = true;
        if (touch->deliveredToView_) {
            view->touchesEnded(one, event.get());
        }
        break;
    case UITouchPhase::cancelled:
        touch->finishedForView_ = true;
        if (touch->deliveredToView_) {
            view->touchesCancelled(one, event.get());
        }
        break;
    }
}

void TouchDispatcher::finishSequenceIfDone()
{
    auto event = event_;
    // With two fingers down, the first lift returns here and the second goes on.
    if (!event || event->hasActiveTouches()) {
        return;
    }
    // Every recogniser that took part hears that the fingers are gone: the undecided fail
    // (which may let a recogniser waiting on them recognise), the running are cancelled.
    std::vector<std::shared_ptr<UIGestureRecognizer>> all;
    for (const auto& touch : event->allTouches()) {
        for (const auto& weak : touch->recognizers_) {
            auto recognizer = weak.lock();
            // A recogniser that followed two fingers is listed by both touches but must hear of
            // the end once. Holding strong pointers keeps it alive through the callbacks below.
            if (recognizer && std::find(all.begin(), all.end(), recognizer) == all.end()) {
                all.push_back(recognizer);
            }
        }
    }
    for (const auto& recognizer : all) {
        // A callback in this loop may begin a new sequence; a recogniser already engaged in that
        // one is left alone, or its fresh gesture would be ended.
        if (recognizer->event_ == event || !recognizer->engaged_) {
            recognizer->sequenceEnded();
        }
    }
}
