#pragma once
// Mouse and keyboard for tests of the desktop window: each helper puts events on SDL's event
// queue, as the display server would, for the window to handle at its next turn. Locations are
// in points of the shown UIWindow.
//
//     desktop_events::click(*desktop, {187, 400});
//     desktop_events::typeText(*desktop, "a@b.c");
//     desktop_events::key(*desktop, desktop_events::Key::tab);
//     desktop->runUntil([&] { return field->isFirstResponder(); }, 5);
#include "platform/ui/core/Geometry.hpp"

#include <string>

class DesktopWindow;

namespace desktop_events {

enum class Key { backspace, returnKey, tab, escape };

void mouseDown(const DesktopWindow& window, CGPoint point);
void mouseMove(const DesktopWindow& window, CGPoint point);
void mouseUp(const DesktopWindow& window, CGPoint point);
// Down and up at one place.
void click(const DesktopWindow& window, CGPoint point);
// Down at `from`, `steps` moves to `to`, up there.
void drag(const DesktopWindow& window, CGPoint from, CGPoint to, int steps = 8);
// Notches of the wheel with the pointer at `point`: positive turns away from the user (the
// content moves down: towards its start).
void wheel(const DesktopWindow& window, CGPoint point, double notches);
// Text as the input method delivers it, one character per event.
void typeText(const DesktopWindow& window, const std::string& text);
void key(const DesktopWindow& window, Key key, bool shift = false);
// Ctrl with a letter ('c', 'v').
void control(const DesktopWindow& window, char letter);
// The window's close button.
void closeWindow(const DesktopWindow& window);

// Whether a wake waits on the queue (work posted from another thread asks for one): the window's
// next turn then ends its wait at once. Events of the window's own kind are its wakes only.
bool wakeWaiting();

} // namespace desktop_events
