#pragma once
// The events of the app's own Wayland display (PrivateWaylandDisplay) for GTK on WebKit's
// thread, read by a source of the loop's own in place of GDK's. GDK ends the process (_exit,
// status 1, "Error reading events from display") the moment its Wayland compositor goes away;
// the app's compositor is a helper the app replaces, so the app must outlive it. This source
// reads and dispatches the display's events as GDK's does, and when the connection is lost it
// stops reading and tells `lost` once (on WebKit's thread). GDK's own objects of that display
// are left as they are: the app's pages draw in offscreen windows, which need no compositor,
// and the web processes started after it connect to the compositor the loop starts anew.
//
// Only for a display GDK reaches over Wayland; elsewhere (the desktop's X display in the
// window) GDK keeps its own source and its own rule.
#include <functional>

namespace display_events {

// WebKit's thread, after gtk_init: takes the default display's events from GDK. False (GDK's
// source left in place) when the display is not Wayland's or GDK's source is not found.
bool takeOver(std::function<void()> lost);

} // namespace display_events
