#include "platform/ui/core/UIResponder.hpp"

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
