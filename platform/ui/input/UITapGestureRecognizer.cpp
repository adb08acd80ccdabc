/*
 * Counts taps across one or more touch sequences while the state stays possible. touchesBegan
 * checks where and how many fingers land, touchesMoved fails a finger that strays, and
 * touchesEnded completes a tap once no finger is down. If more taps are needed it starts a timer,
 * which the next touch stops and which otherwise fails the gesture.
 */
#include "platform/ui/input/UITapGestureRecognizer.hpp"

#include "platform/foundation/Timer.hpp"
#include "platform/ui/input/UITouch.hpp"
#include "platform/ui/internal/TouchMath.hpp"

#include <algorithm>
#include <cmath>

UITapGestureRecognizer::~UITapGestureRecognizer()
{
    stopTimer();
}

void UITapGestureRecognizer::stopTimer()
{
    if (nextTapTimer_) {
        nextTapTimer_->invalidate();
        nextTapTimer_.reset();
    }
}

void UITapGestureRecognizer::touchesBegan(const UITouches& touches, const UIEvent&)
{
    // The next tap has come in time, so the wait for it is over.
    stopTimer();
    for (const auto& touch : touches) {
        CGPoint at = touch->locationIn(nullptr);
        if (taps_ == 0 && starts_.empty()) {
            firstTapLocation_ = at;
        } else if (taps_ > 0 && touch_math::distance(at, firstTapLocation_) > maximumTapDistance) {
            setState(UIGestureRecognizerState::failed);
            return;
        }
        starts_.emplace_back(touch.get(), at);
    }
    // Keeps the peak, since fingers may land and lift one after another: two fingers that lift
    // separately still count as a two-finger tap.
    touchesInTap_ = std::max(touchesInTap_, static_cast<int>(numberOfTouches()));
    if (touchesInTap_ > numberOfTouchesRequired) {
        setState(UIGestureRecognizerState::failed);
    }
}

void UITapGestureRecognizer::touchesMoved(const UITouches& touches, const UIEvent&)
{
    for (const auto& touch : touches) {
        auto start =
            std::find_if(starts_.begin(), starts_.end(), [&](const auto& s) { return s.first == touch.get(); });
        if (start != starts_.end() && touch_math::distance(touch->locationIn(nullptr), start->second) > allowableMovement) {
            setState(UIGestureRecognizerState::failed);
            return;
        }
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouches& touches, const UIEvent& event)
{
    touchesMoved(touches, event); // the last move may come with the lift
    // The check above may just have failed the gesture, and a tap is complete only when its last
    // finger is up.
    if (state() != UIGestureRecognizerState::possible || numberOfTouches() > 0) {
        return;
    }
    // Every finger of this tap has lifted.
    if (touchesInTap_ != numberOfTouchesRequired) {
        setState(UIGestureRecognizerState::failed);
        return;
    }
    ++taps_;
    touchesInTap_ = 0;
    // For a double tap, taps_ is now 1 and the next touch is compared with firstTapLocation_. The
    // second lift makes it 2 and recognises.
    starts_.clear();
    if (taps_ >= numberOfTapsRequired) {
        setState(UIGestureRecognizerState::recognized);
        return;
    }
    // Wait for the next tap; without one in time the gesture fails.
    nextTapTimer_ = Timer::make(maximumTapInterval, false, [weak = weakOf(this)](Timer&) {
        if (auto self = weak.lock(); self && self->state() == UIGestureRecognizerState::possible) {
            self->nextTapTimer_.reset();
            self->setState(UIGestureRecognizerState::failed);
        }
    });
    RunLoop::main().add(nextTapTimer_, RunLoopMode::common);
}

void UITapGestureRecognizer::touchesCancelled(const UITouches&, const UIEvent&)
{
    setState(UIGestureRecognizerState::failed);
}

void UITapGestureRecognizer::reset()
{
    stopTimer();
    taps_ = 0;
    touchesInTap_ = 0;
    starts_.clear();
}

bool UITapGestureRecognizer::isAwaitingMoreTouches() const
{
    // After the first tap of a double tap this is true (1 of 2), which keeps the gesture undecided
    // between sequences. For a single tap it is never true.
    return state() == UIGestureRecognizerState::possible && taps_ > 0 && taps_ < numberOfTapsRequired;
}
