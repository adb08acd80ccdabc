#pragma once
// The responder chain: views (and, later, screens) receive touches and pass what they do not
// handle to the next responder.
//
// First responder: each window has at most one responder with the focus, the one that text
// input goes to (UIWindow::firstResponder()). becomeFirstResponder() moves the focus to a
// responder that can take it (canBecomeFirstResponder()) and is in a window; the responder that
// had it is asked to resign first, and a refusal keeps the focus where it was. While a key-input
// responder (UIKeyInput.hpp) or one with an inputView has the focus, the keyboard host shows the
// keyboard for it (KeyboardHost.hpp). A view that leaves its window while it, or a view inside
// it, has the focus resigns it on the way out, even if it would refuse.
//
//     if (field->becomeFirstResponder()) { ... }   // false: refused, or not in a window
//     window->endEditing(true);                    // whatever has the focus in the window resigns
#include "platform/foundation/Object.hpp"

#include <memory>
#include <vector>

class UITouch;
class UIEvent;
class UIView;
class UIWindow;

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

    // ---- focus ----
    // Whether this responder can take the focus (false by default; text fields say yes while
    // enabled).
    virtual bool canBecomeFirstResponder() const { return false; }
    // Takes the focus in this responder's window: true when it has it afterwards (also when it
    // had it already). False when it cannot take the focus, is in no window, or the responder
    // that has the focus refuses to resign. Overriders call the base and act on its answer.
    virtual bool becomeFirstResponder();
    virtual bool canResignFirstResponder() const { return true; }
    // Gives the focus up: true when this responder does not have it afterwards (also when it
    // never had it). Overriders call the base and act on its answer.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // What the keyboard area shows while this responder has the focus: its own input view in
    // place of the keyboard, and a view above it (nullptr: none).
    virtual std::shared_ptr<UIView> inputView() const { return nullptr; }
    virtual std::shared_ptr<UIView> inputAccessoryView() const { return nullptr; }

    // The window this responder is in (a view's window), or nullptr.
    virtual std::shared_ptr<UIWindow> responderWindow() const { return nullptr; }

protected:
    // True while the resignation under way was forced (endEditing(true), a view leaving its
    // window): an override must then give the focus up without asking anyone.
    static bool isResignationForced();

    friend class UIView;
    // Makes `responder` resign without asking anyone: answers whether the focus went.
    static bool forceResign(const std::shared_ptr<UIResponder>& responder);
};
