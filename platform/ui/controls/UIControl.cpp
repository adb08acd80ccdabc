/*
 * Turns the touches on a view into control events and runs the actions registered for them. Touch
 * phases arrive in the touches methods, which pick out the one tracked finger and pass its
 * location to the track methods; these update the tracking flags and highlight, call the subclass
 * hooks and finish in sendActions(). Registrations are shared objects, so a round of actions in
 * progress sees changes made to them by the actions themselves. Since an action may release the
 * control, the methods that send events hold a strong reference to it while they run.
 */
#include "platform/ui/controls/UIControl.hpp"

#include "platform/ui/input/UITapGestureRecognizer.hpp"

#include "platform/ui/input/UITouch.hpp"

#include <algorithm>

// ---- state ----

void UIControl::setEnabled(bool enabled)
{
    // An unchanged value returns early, so stateDidChange() runs only for real changes.
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        // A control disabled under a finger lets the touch go without sending anything more.
        tracking_ = false;
        // Later phases of the same finger find tracking_ false and are dropped. The highlight is
        // written directly below, not through setHighlighted(), so stateDidChange() runs once for
        // the whole change.
        trackedTouch_.reset();
        touchInside_ = false;
        highlighted_ = false;
    }
    stateDidChange();
}

void UIControl::setSelected(bool selected)
{
    if (selected_ == selected) {
        return;
    }
    selected_ = selected;
    stateDidChange();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted) {
        return;
    }
    highlighted_ = highlighted;
    stateDidChange();
}

UIControlState UIControl::state() const
{
    UIControlState state = UIControlState::normal;
    // Asks the virtual getter, so a subclass that overrides the highlight is reflected here. A
    // disabled, selected control gives 2 | 4 = 6.
    if (isHighlighted()) {
        state = state | UIControlState::highlighted;
    }
    if (!enabled_) {
        state = state | UIControlState::disabled;
    }
    if (selected_) {
        state = state | UIControlState::selected;
    }
    return state;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment)
{
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment)
{
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

// ---- actions ----

UIControl::ActionToken UIControl::addRegistration(UIControlEvents events, const std::shared_ptr<NSObject>& target,
                                                  Action action)
{
    auto registration = std::make_shared<Registration>();
    registration->token = nextToken_++;
    registration->events = events;
    // Kept apart from the weak pointer because an empty weak pointer also reports itself expired;
    // without the flag, a plain action would look like one whose target is gone.
    registration->hasTarget = target != nullptr;
    registration->target = target;
    registration->action = std::move(action);
    registrations_.push_back(registration);
    return registration->token;
}

UIControl::ActionToken UIControl::addAction(UIControlEvents events, Action action)
{
    // Calling an empty std::function throws, so none is stored; 0 tells the caller that nothing
    // was registered.
    if (!action) {
        return 0;
    }
    return addRegistration(events, nullptr, std::move(action));
}

void UIControl::removeAction(ActionToken token)
{
    std::erase_if(registrations_, [token](const auto& registration) { return registration->token == token; });
}

void UIControl::removeActions(UIControlEvents events)
{
    removeTarget(nullptr, events);
}

void UIControl::removeTarget(const std::shared_ptr<NSObject>& target, UIControlEvents events)
{
    for (const auto& registration : registrations_) {
        // Compares ownership, not addresses, so the target matches through any base class pointer
        // and nothing has to be locked. A null target matches every registration.
        bool sameTarget = !target || (registration->hasTarget && !registration->target.owner_before(target) &&
                                      !target.owner_before(registration->target));
        if (sameTarget) {
            // Only the named events go: 0x1001 (touchDown and valueChanged) without touchDown
            // leaves 0x1000. Entries left at zero are erased by the prune after the loop, not
            // while iterating.
            registration->events = registration->events & ~events;
        }
    }
    pruneRegistrations();
}

void UIControl::setActionHandler(UIControlEvents events, Action handler)
{
    // The slot may hold the token of a registration already dropped by removeActions(). Removing
    // it again does nothing, since tokens are not reused.
    if (handlerToken_ != 0) {
        removeAction(handlerToken_);
        handlerToken_ = 0;
    }
    if (handler) {
        handlerToken_ = addRegistration(events, nullptr, std::move(handler));
    }
}

UIControlEvents UIControl::allControlEvents() const
{
    UIControlEvents all = UIControlEvents::none;
    for (const auto& registration : registrations_) {
        // Pruning happens only in removeTarget() and sendActions(), so dead targets can still be
        // in the list and are skipped here.
        if (!registration->hasTarget || !registration->target.expired()) {
            all = all | registration->events;
        }
    }
    return all;
}

void UIControl::pruneRegistrations()
{
    std::erase_if(registrations_, [](const auto& registration) {
        return registration->events == UIControlEvents::none ||
               (registration->hasTarget && registration->target.expired());
    });
}

void UIControl::sendActions(UIControlEvents events)
{
    auto self = sharedOf(this); // an action may drop the last other reference to this control
    pruneRegistrations();
    // A copy: actions may add or remove registrations while they run. A registration removed
    // by an earlier action of this round does not run.
    auto round = registrations_;
    for (const auto& registration : round) {
        if (!contains(registration->events, events)) {
            continue;
        }
        // Compares pointers with the live list, which an earlier action may have shortened.
        // Actions added during the round are absent from the copy and wait for the next send.
        bool stillRegistered = std::find(registrations_.begin(), registrations_.end(), registration) !=
                               registrations_.end();
        if (stillRegistered && contains(registration->events, events)) {
            auto action = registration->action; // the registration may go away inside the call
            action(*this);
        }
    }
}

// ---- touch tracking ----

bool UIControl::beginTracking(CGPoint)
{
    return true;
}

bool UIControl::continueTracking(CGPoint)
{
    return true;
}

void UIControl::endTracking(CGPoint) {}

void UIControl::cancelTracking() {}

bool UIControl::isTrackingInside(CGPoint location) const
{
    CGRect b = bounds();
    // For bounds of 100 x 44 at the origin, the area starts at (-70, -70) and measures 240 x 184:
    // x = 165 is inside, x = 175 outside.
    CGRect grown{b.minX() - trackingSlop, b.minY() - trackingSlop, b.width() + 2 * trackingSlop,
                 b.height() + 2 * trackingSlop};
    return grown.contains(location);
}

std::shared_ptr<UITouch> UIControl::trackedAmong(const UITouches& touches) const
{
    // Matches by identity. The control holds the touch weakly, so tracking doesn't prolong its
    // life.
    auto tracked = trackedTouch_.lock();
    for (const auto& touch : touches) {
        if (touch == tracked) {
            return touch;
        }
    }
    return nullptr;
}

void UIControl::touchesBegan(const UITouches& touches, const UIEvent* event)
{
    if (touches.empty() || tracking_) {
        return; // a second finger on a tracked control changes nothing
    }
    if (!enabled_) {
        // Remembered so that the later phases take the same route as the first, even if the
        // control is enabled in between.
        forwardsTouches_ = true;
        UIView::touchesBegan(touches, event);
        return;
    }
    trackedTouch_ = touches.front();
    trackBegan(touches.front()->locationIn(this));
}

void UIControl::touchesMoved(const UITouches& touches, const UIEvent* event)
{
    if (forwardsTouches_) {
        UIView::touchesMoved(touches, event);
    } else if (auto touch = tracking_ ? trackedAmong(touches) : nullptr) {
        trackMoved(touch->locationIn(this));
    }
}

void UIControl::touchesEnded(const UITouches& touches, const UIEvent* event)
{
    if (forwardsTouches_) {
        forwardsTouches_ = false;
        UIView::touchesEnded(touches, event);
    } else if (auto touch = tracking_ ? trackedAmong(touches) : nullptr) {
        trackEnded(touch->locationIn(this));
    }
}

void UIControl::touchesCancelled(const UITouches& touches, const UIEvent* event)
{
    if (forwardsTouches_) {
        forwardsTouches_ = false;
        UIView::touchesCancelled(touches, event);
    } else if (tracking_ && trackedAmong(touches)) {
        trackCancelled();
    }
}

void UIControl::trackBegan(CGPoint location)
{
    auto self = sharedOf(this);
    tracking_ = true;
    touchInside_ = true;
    // The answer governs only the continueTracking() calls. Highlighting and drag events go on
    // even when it is false.
    followsMoves_ = beginTracking(location);
    setHighlighted(true);
    sendActions(UIControlEvents::touchDown);
}

void UIControl::trackMoved(CGPoint location)
{
    auto self = sharedOf(this);
    // Read before the update, since enter and exit are found by comparing the two.
    bool wasInside = touchInside_;
    touchInside_ = isTrackingInside(location);
    setHighlighted(touchInside_);
    if (followsMoves_) {
        // Once this answers false, it isn't asked again for this touch.
        followsMoves_ = continueTracking(location);
    }
    UIControlEvents events = touchInside_ ? UIControlEvents::touchDragInside : UIControlEvents::touchDragOutside;
    if (wasInside != touchInside_) {
        // Leaving the area sends touchDragOutside and touchDragExit together, 0x8 | 0x20 = 0x28,
        // in one call, so an action registered for both runs once.
        events = events | (touchInside_ ? UIControlEvents::touchDragEnter : UIControlEvents::touchDragExit);
    }
    sendActions(events);
}

void UIControl::trackEnded(CGPoint location)
{
    auto self = sharedOf(this);
    touchInside_ = isTrackingInside(location);
    // Tracking is over before the hook and the actions run, so they see isTracking() false.
    // touchInside_ stays until they are done, because they may ask where the touch ended.
    tracking_ = false;
    trackedTouch_.reset();
    setHighlighted(false);
    endTracking(location);
    if (touchInside_) {
        sendActions(UIControlEvents::touchUpInside | UIControlEvents::primaryActionTriggered);
    } else {
        sendActions(UIControlEvents::touchUpOutside);
    }
    touchInside_ = false;
}

void UIControl::trackCancelled()
{
    auto self = sharedOf(this);
    tracking_ = false;
    trackedTouch_.reset();
    // Unlike a normal end, this is cleared before the hook: a cancelled touch has no end position
    // to report.
    touchInside_ = false;
    setHighlighted(false);
    cancelTracking();
    sendActions(UIControlEvents::touchCancel);
}

// ---- hit testing ----

bool UIControl::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    auto* tap = dynamic_cast<UITapGestureRecognizer*>(&recognizer);
    // Recognisers attached to this control, double taps, multi-finger taps and other gestures may
    // all begin.
    bool ancestorsTap = tap && tap->view().get() != this && tap->numberOfTapsRequired == 1 &&
                        tap->numberOfTouchesRequired == 1;
    return !ancestorsTap;
}

std::shared_ptr<UIView> UIControl::hitTest(CGPoint point, const UIEvent* event)
{
    if (!enabled_) {
        return nullptr;
    }
    return UIView::hitTest(point, event);
}
