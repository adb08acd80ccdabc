/*
 * Decides which of the recognisers sharing a touch sequence gets the gesture. A request made
 * through setState goes from possible to attemptRecognition, which checks the recognisers required
 * to fail, then the delegate and views, then the peers, and passes the result to enter. There the
 * state changes, competing recognisers fail and the actions run. A recogniser held up by a
 * requirement keeps its wanted state in waitingFor_ and tries again when that one fails. Finished
 * recognisers keep their end state until their touches are up and a later run-loop call resets
 * them.
 */
#include "platform/ui/input/UIGestureRecognizer.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/ui/input/UIEvent.hpp"
#include "platform/ui/input/UITouch.hpp"
#include "platform/ui/internal/TouchMath.hpp"

#include <algorithm>

using State = UIGestureRecognizerState;

namespace {

// Began, changed or recognised: the recogniser holds the gesture.
bool isRecognizing(State state)
{
    return state == State::began || state == State::changed || state == State::ended;
}

// Ended counts both here and in isRecognizing, so a recognised tap goes on blocking its peers
// until it is reset.
bool isTerminal(State state)
{
    return state == State::ended || state == State::cancelled || state == State::failed;
}

} // namespace

// ---- delegate defaults: no answer ----

std::optional<bool> UIGestureRecognizerDelegate::gestureRecognizerShouldBegin(UIGestureRecognizer&)
{
    // No answer lets the gesture begin, because shouldBegin stops only at an explicit false.
    return std::nullopt;
}

std::optional<bool> UIGestureRecognizerDelegate::shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&,
                                                                                   UIGestureRecognizer&)
{
    // No answer means no here, because canRecognizeWith looks for an explicit true.
    return std::nullopt;
}

std::optional<bool> UIGestureRecognizerDelegate::shouldReceive(UIGestureRecognizer&, const UITouch&)
{
    return std::nullopt;
}

// ---- attaching to views ----

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (!recognizer) {
        return;
    }
    auto current = recognizer->view();
    if (current.get() == this) {
        return;
    }
    // A recogniser belongs to one view at a time; moving it abandons a gesture in progress.
    if (current) {
        current->removeGestureRecognizer(recognizer);
    }
    recognizers_.push_back(recognizer);
    recognizer->view_ = weakOf(this);
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) {
        return;
    }
    // The argument may refer to the very element being erased, so a copy keeps the recogniser
    // alive through the steps below.
    auto keep = recognizer;
    recognizers_.erase(it);
    // Comes before view_ is cleared, so an action told of the cancellation can still ask for the
    // view.
    keep->abandon();
    keep->view_.reset();
}

// ---- the recogniser ----

UIGestureRecognizer::UIGestureRecognizer(Action action)
{
    if (action) {
        targets_.push_back(std::move(action));
    }
}

UIGestureRecognizer::~UIGestureRecognizer()
{
    // Recognisers waiting for this one to fail are released: a recogniser that is gone no
    // longer holds anything up. They try again on the next pass, not inside a destructor.
    for (const auto& weak : dependents_) {
        if (auto dependent = weak.lock(); dependent && dependent->waitingFor_) {
            RunLoop::main().perform([weak] {
                auto d = weak.lock();
                // Checked again because the dependent may have been decided or reset in the
                // meantime. Its link to the destroyed recogniser no longer locks, so
                // requirements() skips it.
                if (d && d->state_ == State::possible && d->waitingFor_) {
                    d->attemptRecognition(*d->waitingFor_);
                }
            });
        }
    }
}

void UIGestureRecognizer::addTarget(Action action)
{
    if (action) {
        targets_.push_back(std::move(action));
    }
}

void UIGestureRecognizer::removeAllTargets()
{
    targets_.clear();
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        abandon();
    }
}

void UIGestureRecognizer::require(const std::shared_ptr<UIGestureRecognizer>& toFail)
{
    // A recogniser that required itself would wait for its own failure and never begin.
    if (!toFail || toFail.get() == this) {
        return;
    }
    // The link is kept on both sides: requirements_ is read when this one wants to begin,
    // dependents_ when the other one recognises or fails.
    requirements_.push_back(toFail);
    toFail->dependents_.push_back(weakOf(this));
}

CGPoint UIGestureRecognizer::locationIn(const UIView* view) const
{
    std::vector<const UITouch*> chosen;
    for (const auto& touch : touches_) {
        if (touch_math::isDown(*touch)) {
            chosen.push_back(touch.get());
        }
    }
    // After the last finger lifts, all the touches are used, so the action for an ended gesture
    // still gets a place. Fingers at (10, 20) and (30, 40) give (20, 30).
    if (chosen.empty()) {
        for (const auto& touch : touches_) {
            chosen.push_back(touch.get());
        }
    }
    if (chosen.empty()) {
        return {};
    }
    CGPoint sum;
    for (const UITouch* touch : chosen) {
        CGPoint p = touch->locationIn(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    auto n = static_cast<CGFloat>(chosen.size());
    return {sum.x / n, sum.y / n};
}

std::size_t UIGestureRecognizer::numberOfTouches() const
{
    return static_cast<std::size_t>(
        std::count_if(touches_.begin(), touches_.end(), [](const auto& touch) { return touch_math::isDown(*touch); }));
}

void UIGestureRecognizer::touchesBegan(const UITouches&, const UIEvent&) {}
void UIGestureRecognizer::touchesMoved(const UITouches&, const UIEvent&) {}
void UIGestureRecognizer::touchesEnded(const UITouches&, const UIEvent&) {}
void UIGestureRecognizer::touchesCancelled(const UITouches&, const UIEvent&) {}
void UIGestureRecognizer::reset() {}

// ---- the state machine ----

void UIGestureRecognizer::setState(State next)
{
    auto self = sharedOf(this); // an action may drop the last other owner
    switch (state_) {
    case State::possible:
        if (next == State::began || next == State::ended) {
            attemptRecognition(next);
        } else if (next == State::failed || next == State::cancelled) {
            // A gesture that never began ends as failed, even when cancelled was asked for, so no
            // action runs for it.
            enter(State::failed);
        }
        break;
    case State::began:
    case State::changed:
        if (next == State::changed || next == State::ended || next == State::cancelled) {
            enter(next);
        } else if (next == State::failed) {
            // Once begun, a gesture cannot fail quietly: cancelled makes enter run the actions, so
            // targets learn that it is over.
            enter(State::cancelled);
        }
        break;
    case State::ended:
    case State::cancelled:
    case State::failed:
        break; // only the reset leaves these
    }
}

void UIGestureRecognizer::attemptRecognition(State target)
{
    switch (requirements()) {
    case Requirements::recognized:
        enter(State::failed);
        return;
    case Requirements::undecided:
        // The state stays possible, and isDeliverable answers false until the wait is over.
        // Neither the delegate nor the views have been asked yet.
        waitingFor_ = target;
        return;
    case Requirements::satisfied:
        break;
    }
    waitingFor_.reset();
    if (!shouldBegin() || preventedByPeer()) {
        enter(State::failed);
        return;
    }
    enter(target);
    // A continuous gesture let go only after its touches lifted has nothing more to come.
    if (target == State::began && state_ == State::began && !hasActiveTouches()) {
        enter(State::ended);
    }
}

UIGestureRecognizer::Requirements UIGestureRecognizer::requirements() const
{
    bool undecided = false;
    for (const auto& weak : requirements_) {
        auto other = weak.lock();
        if (!other || !other->engaged_) {
            continue; // not taking part in this gesture: nothing to wait for
        }
        // One recognised requirement settles the matter even if others are undecided. Failed and
        // cancelled ones hold nothing up.
        if (isRecognizing(other->state_)) {
            return Requirements::recognized;
        }
        if (other->state_ == State::possible) {
            undecided = true;
        }
    }
    return undecided ? Requirements::undecided : Requirements::satisfied;
}

bool UIGestureRecognizer::shouldBegin()
{
    if (auto d = delegate(); d && d->gestureRecognizerShouldBegin(*this) == false) {
        return false;
    }
    // The recogniser's own view, then the views its touches went down on (a control refuses an
    // ancestor's tap).
    auto own = view();
    if (own && !own->gestureRecognizerShouldBegin(*this)) {
        return false;
    }
    // Each view is asked once, even with several fingers on it. The loop runs over a copy, so a
    // callback that changes touches_ cannot upset it.
    std::vector<const UIView*> asked{own.get()};
    for (const auto& touch : std::vector(touches_)) {
        auto hit = touch->view();
        if (!hit || std::find(asked.begin(), asked.end(), hit.get()) != asked.end()) {
            continue;
        }
        asked.push_back(hit.get());
        if (!hit->gestureRecognizerShouldBegin(*this)) {
            return false;
        }
    }
    return true;
}

// One delegate's yes is enough, from either side; each is asked with its own recogniser as the
// first argument.
bool UIGestureRecognizer::canRecognizeWith(UIGestureRecognizer& other)
{
    if (auto d = delegate(); d && d->shouldRecognizeSimultaneouslyWith(*this, other) == true) {
        return true;
    }
    if (auto d = other.delegate(); d && d->shouldRecognizeSimultaneouslyWith(other, *this) == true) {
        return true;
    }
    return false;
}

std::vector<std::shared_ptr<UIGestureRecognizer>> UIGestureRecognizer::peers() const
{
    std::vector<std::shared_ptr<UIGestureRecognizer>> result;
    if (!event_) {
        return result;
    }
    for (const auto& touch : event_->allTouches()) {
        for (const auto& weak : touch->recognizers_) {
            auto other = weak.lock();
            // A recogniser following two fingers is listed under both touches but is returned
            // once.
            if (other && other.get() != this && std::find(result.begin(), result.end(), other) == result.end()) {
                result.push_back(other);
            }
        }
    }
    return result;
}

// The counterpart of the first loop in enter: that one fails peers still undecided, this one stops
// a latecomer when a peer already has the gesture.
bool UIGestureRecognizer::preventedByPeer()
{
    for (const auto& peer : peers()) {
        if (peer->engaged_ && peer->event_ == event_ && isRecognizing(peer->state_) && !canRecognizeWith(*peer)) {
            return true;
        }
    }
    return false;
}

void UIGestureRecognizer::enter(State next)
{
    auto self = sharedOf(this);
    State old = state_;
    // Set before anything else is called: failing a peer below can wake that peer's dependents,
    // and they must already find this recogniser holding the gesture.
    state_ = next;
    if (old == State::possible && (next == State::began || next == State::ended)) {
        // The gesture is this recogniser's: the undecided ones fail, unless a delegate lets
        // them recognise alongside; those that wait for this one to fail, fail.
        for (const auto& peer : peers()) {
            if (peer->engaged_ && peer->event_ == event_ && peer->state_ == State::possible &&
                !canRecognizeWith(*peer)) {
                peer->enter(State::failed);
            }
        }
        // Here canRecognizeWith is not asked: a failure requirement outweighs permission to
        // recognise together.
        for (const auto& weak : std::vector(dependents_)) {
            auto dependent = weak.lock();
            if (dependent && dependent->engaged_ && dependent->state_ == State::possible) {
                dependent->enter(State::failed);
            }
        }
        if (cancelsTouchesInView) {
            cancelTouchesInViews();
        }
    }
    if (next == State::failed) {
        waitingFor_.reset();
        for (const auto& weak : std::vector(dependents_)) {
            auto dependent = weak.lock();
            if (dependent && dependent->state_ == State::possible && dependent->waitingFor_) {
                // Runs the full check again, so a dependent with another undecided requirement
                // simply goes on waiting.
                dependent->attemptRecognition(*dependent->waitingFor_);
            }
        }
    }
    if (next != State::failed && next != State::possible) {
        auto targets = targets_; // an action may add or remove targets
        for (const auto& target : targets) {
            target(*this);
        }
    }
    // Reads state_, not next, since an action may have changed it. With fingers still down, the
    // reset is left to sequenceEnded.
    if (isTerminal(state_) && !hasActiveTouches()) {
        scheduleReset();
    }
}

void UIGestureRecognizer::cancelTouchesInViews()
{
    auto event = event_;
    for (const auto& touch : std::vector(touches_)) {
        if (touch->finishedForView_) {
            continue;
        }
        // Marked before the call so a nested pass cannot cancel the touch twice. An undelivered
        // touch is marked too, but its view gets no cancel for a touch it never received.
        touch->finishedForView_ = true;
        auto hit = touch->view();
        if (touch->deliveredToView_ && hit) {
            hit->touchesCancelled({touch}, event.get());
        }
    }
}

// ---- taking part in touch sequences ----

bool UIGestureRecognizer::hasActiveTouches() const
{
    return std::any_of(touches_.begin(), touches_.end(), [](const auto& touch) { return touch_math::isDown(*touch); });
}

bool UIGestureRecognizer::isFinished() const
{
    return isTerminal(state_) && !hasActiveTouches();
}

bool UIGestureRecognizer::isDeliverable() const
{
    return enabled_ && !view_.expired() && !waitingFor_ &&
           (state_ == State::possible || state_ == State::began || state_ == State::changed);
}

// A recogniser that is possible and not engaged has no gesture to give up and stays as it is.
void UIGestureRecognizer::abandon()
{
    auto self = sharedOf(this);
    if (state_ == State::began || state_ == State::changed) {
        enter(State::cancelled);
    } else if (state_ == State::possible && engaged_) {
        enter(State::failed);
    }
}

void UIGestureRecognizer::sequenceEnded()
{
    auto self = sharedOf(this);
    // One waiting on a requirement is left possible, since that requirement's outcome still
    // decides it; so is one that expects further touches.
    if (state_ == State::possible && engaged_ && !waitingFor_ && !isAwaitingMoreTouches()) {
        enter(State::failed); // the touches lifted without it recognising anything
    } else if (state_ == State::began || state_ == State::changed) {
        enter(State::cancelled);
    } else if (isFinished()) {
        scheduleReset();
    }
}

// Put off to the run loop so that peers handled in the meantime still see the end state.
void UIGestureRecognizer::scheduleReset()
{
    RunLoop::main().perform(bindWeak(this, &UIGestureRecognizer::resetIfFinished));
}

void UIGestureRecognizer::resetIfFinished()
{
    // Several resets may be queued; after the first the state is possible, so the others do
    // nothing.
    if (isFinished()) {
        resetNow();
    }
}

void UIGestureRecognizer::resetNow()
{
    // Written directly, not through enter, so no actions run. The reset() hook comes last and
    // finds the shared state already cleared.
    state_ = State::possible;
    waitingFor_.reset();
    touches_.clear();
    event_.reset();
    engaged_ = false;
    reset();
}
