/*
 * Turns a held press into a continuous gesture with a one-shot timer on the main run loop.
 * touchesBegan notes where each finger landed and starts the timer with the finger that completes
 * the count. When it fires, the state goes from possible to began, and later moves and lifts take
 * it through changed to ended. Before that, a lift or too long a move stops the timer and fails
 * the gesture.
 */
#include "platform/ui/input/UILongPressGestureRecognizer.hpp"

#include "platform/foundation/Timer.hpp"
#include "platform/ui/input/UITouch.hpp"

#include <algorithm>
#include <cmath>

using State = UIGestureRecognizerState;

UILongPressGestureRecognizer::~UILongPressGestureRecognizer()
{
    stopTimer();
}

void UILongPressGestureRecognizer::stopTimer()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void UILongPressGestureRecognizer::touchesBegan(const UITouches& touches, const UIEvent&)
{
    for (const auto& touch : touches) {
        starts_.emplace_back(touch.get(), touch->locationIn(nullptr));
    }
    // A finger added after the press has begun is noted but changes no state.
    if (state() != State::possible) {
        return;
    }
    auto down = static_cast<int>(numberOfTouches());
    if (down > numberOfTouchesRequired) {
        setState(State::failed);
    } else if (down == numberOfTouchesRequired && !timer_) {
        // The press counts from the moment all its fingers are down.
        timer_ = Timer::make(minimumPressDuration, false, [weak = weakOf(this)](Timer&) {
            if (auto self = weak.lock()) {
                // Dropped before setState, so nothing that call leads to finds a timer that has
                // already fired.
                self->timer_.reset();
                if (self->state() == State::possible) {
                    self->setState(State::began);
                }
            }
        });
        RunLoop::main().add(timer_, RunLoopMode::common);
    }
}

void UILongPressGestureRecognizer::touchesMoved(const UITouches& touches, const UIEvent&)
{
    if (state() == State::possible) {
        for (const auto& touch : touches) {
            auto start =
                std::find_if(starts_.begin(), starts_.end(), [&](const auto& s) { return s.first == touch.get(); });
            if (start == starts_.end()) {
                continue;
            }
            CGPoint at = touch->locationIn(nullptr);
            // Measured from the landing point, not the last position: with the default 10, a
            // finger from (100, 100) may reach (106, 108), exactly 10 away, but (107, 108) fails.
            if (std::hypot(at.x - start->second.x, at.y - start->second.y) > allowableMovement) {
                stopTimer();
                setState(State::failed);
                return;
            }
        }
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void UILongPressGestureRecognizer::touchesEnded(const UITouches&, const UIEvent&)
{
    if (state() == State::possible) {
        stopTimer();
        setState(State::failed); // lifted too soon
    } else if ((state() == State::began || state() == State::changed) &&
               static_cast<int>(numberOfTouches()) < numberOfTouchesRequired) {
        // A two-finger press therefore ends at the first lift, which leaves one finger down.
        setState(State::ended);
    }
}

void UILongPressGestureRecognizer::touchesCancelled(const UITouches&, const UIEvent&)
{
    stopTimer();
    setState(state() == State::possible ? State::failed : State::cancelled);
}

void UILongPressGestureRecognizer::reset()
{
    stopTimer();
    starts_.clear();
}
