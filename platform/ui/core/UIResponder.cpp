/*
 * Hands unhandled touches along the responder chain and moves the focus from one responder to
 * another within a window. The window's firstResponder_ records who has the focus; it is set here
 * after the current holder has let go and the window has been checked again, since overrides of
 * resignFirstResponder() can run handlers in between. Forced resignations share one counter, which
 * makes resignFirstResponder() skip canResignFirstResponder().
 */
#include "platform/ui/core/UIResponder.hpp"

#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"

namespace {

// Depth of forced resignations under way (main thread only, like every view).
int forcedResignations = 0;

} // namespace

void UIResponder::touchesBegan(const UITouches& touches, const UIEvent* event)
{
    if (auto responder = next()) {
        responder->touchesBegan(touches, event);
    }
}

void UIResponder::touchesMoved(const UITouches& touches, const UIEvent* event)
{
    if (auto responder = next()) {
        responder->touchesMoved(touches, event);
    }
}

void UIResponder::touchesEnded(const UITouches& touches, const UIEvent* event)
{
    if (auto responder = next()) {
        responder->touchesEnded(touches, event);
    }
}

void UIResponder::touchesCancelled(const UITouches& touches, const UIEvent* event)
{
    if (auto responder = next()) {
        responder->touchesCancelled(touches, event);
    }
}

bool UIResponder::isFirstResponder() const
{
    auto window = responderWindow();
    return window && window->firstResponder().get() == this;
}

bool UIResponder::becomeFirstResponder()
{
    if (isFirstResponder()) {
        return true;
    }
    auto window = responderWindow();
    if (!canBecomeFirstResponder() || !window) {
        return false;
    }
    // Held from here on, so that this responder outlives handlers that drop the last other
    // reference to it.
    auto self = sharedOf(this);
    KeyboardHost::Batch batch(window); // one keyboard change for the whole move of the focus
    if (auto current = window->firstResponder()) {
        if (!current->resignFirstResponder() || window->firstResponder()) {
            return false; // refused, or its handlers focused something else meanwhile
        }
    }
    if (responderWindow() != window) {
        return false; // moved out of the window by the resigning responder's handlers
    }
    window->firstResponder_ = self;
    return true;
}

bool UIResponder::resignFirstResponder()
{
    auto window = responderWindow();
    // Having no focus to give up counts as success, so a repeated call changes nothing.
    if (!window || window->firstResponder().get() != this) {
        return true;
    }
    if (!isResignationForced() && !canResignFirstResponder()) {
        return false;
    }
    KeyboardHost::Batch batch(window);
    window->firstResponder_.reset();
    return true;
}

bool UIResponder::isResignationForced()
{
    return forcedResignations > 0;
}

bool UIResponder::forceResign(const std::shared_ptr<UIResponder>& responder)
{
    // A count, not a flag, so that forced resignations can nest: it goes 1, 2, 1, 0, and the outer
    // one is still forced after the inner one ends.
    ++forcedResignations;
    bool resigned = responder->resignFirstResponder();
    --forcedResignations;
    // An override can answer true although the focus stayed or came back, so the window has the
    // last word.
    return resigned && !responder->isFirstResponder();
}
