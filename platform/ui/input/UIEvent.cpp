/*
 * Answers both queries by scanning the sequence's touches: one matches the exact view, leaving out
 * its subviews; the other takes any phase but ended or cancelled as still down.
 */
#include "platform/ui/input/UIEvent.hpp"

#include "platform/ui/input/UITouch.hpp"

std::vector<std::shared_ptr<UITouch>> UIEvent::touchesFor(const UIView& view) const
{
    std::vector<std::shared_ptr<UITouch>> result;
    for (const auto& touch : touches_) {
        if (touch->view().get() == &view) {
            result.push_back(touch);
        }
    }
    return result;
}

bool UIEvent::hasActiveTouches() const
{
    for (const auto& touch : touches_) {
        if (touch->phase() != UITouchPhase::ended && touch->phase() != UITouchPhase::cancelled) {
            return true;
        }
    }
    return false;
}
