#pragma once
// What the keys and the wheel of a desktop do to the app, on the same roads a finger and the
// phone's keyboard take. The desktop window calls these for its events; they need no display,
// so tests call them directly too.
//
//     desktop_commands::typeText(window, "abc");       // into the field with the focus
//     desktop_commands::goBack(window);                 // Escape
//
// Each answers whether it did something.
#include "platform/ui/core/Geometry.hpp"

#include <memory>
#include <string>

class UIWindow;

namespace desktop_commands {

// Typed text goes to the window's first responder: a text field takes it as the user's typing
// (its delegate may refuse characters), another key-input responder through insertText. With
// no such responder, a code box row that is editing (CodeBoxView) takes it.
bool typeText(const std::shared_ptr<UIWindow>& window, const std::string& text);
// Backspace, to the same receivers.
bool deleteBackward(const std::shared_ptr<UIWindow>& window);
// Return: the text field's return action.
bool pressReturn(const std::shared_ptr<UIWindow>& window);
// A key that types no text, by its X keysym name ("Page_Down", "Tab"), to the focused input
// that takes such keys (a web page); false when none does.
bool pressKey(const std::shared_ptr<UIWindow>& window, const std::string& name, bool shift);
// Ctrl+A: the focused input's text selected (a text field's, a web page's field or page).
bool selectAll(const std::shared_ptr<UIWindow>& window);
// Paste: the pasteboard's text as one change (one insertText for a code box).
bool paste(const std::shared_ptr<UIWindow>& window);
// Copy: the selection of the focused text field (never a secure entry's) to the pasteboard.
bool copy(const std::shared_ptr<UIWindow>& window);

// Tab (Shift+Tab backwards): the focus moves to the next text field of the window that can
// take it, in reading order (top to bottom, then left to right), round at the end; without a
// focused field, to the first.
bool focusNextField(const std::shared_ptr<UIWindow>& window, bool forward = true);

// A tap on the dimmed backdrop of the popup presented in front, at a point the popup does not
// cover (whether the popup closes is its own affair); false without such a popup or point.
bool tapBackdrop(const std::shared_ptr<UIWindow>& window);

// Escape: a popup in front with a Back of its own takes it (UIViewController::goBackWithin: a
// web page's panel, UIAlertController::onBack), and one that a tap on its backdrop would close
// is closed by such a tap; otherwise the top screen of the navigation stack in front (inside the
// selected tab) goes back a step of its own when it has one (goBackWithin: a web page's
// history), else is popped.
bool goBack(const std::shared_ptr<UIWindow>& window);

// The wheel: moves the content of the innermost scroll view under `point` (window points)
// that scrolls along the delta's axis by `delta` points, kept within its rest range.
bool scrollAt(const std::shared_ptr<UIWindow>& window, CGPoint point, CGPoint delta);

} // namespace desktop_commands
