#pragma once
// The responder chain: views (and, later, screens) receive touches and pass what they do not
// handle to the next responder.
#include "platform/foundation/Object.hpp"

#include <memory>
#include <vector>

class UITouch;
class UIEvent;

using UITouches = std::vector<std::shared_ptr<UITouch>>;

class UIResponder : public NSObject {
public:
    // The responder after this one: a view's view controller, else its superview.
    virtual std::shared_ptr<UIResponder> next() const { return nullptr; }

    // By default each passes the touches to the next responder.
    virtual void touchesBegan(const UITouches& touches, const UIEvent* event);
    virtual void touchesMoved(const UITouches& touches, const UIEvent* event);
    virtual void touchesEnded(const UITouches& touches, const UIEvent* event);
    virtual void touchesCancelled(const UITouches& touches, const UIEvent* event);
};
