#pragma once
// The desktop's settings portal (org.freedesktop.portal.Settings of org.freedesktop.portal.Desktop)
// on the app's own session bus (PrivateSessionBus), holding no settings. GTK in a web process
// (which WebKit's sandbox marks as a sandboxed app's, so GTK takes the desktop's settings from the
// portal) asks the portal for them as it starts, and says on standard error when nothing answers;
// told there are none, it keeps its defaults, as it does with no portal.
//
// Its answers are sent from GDBus's own thread, as the questions come: a web process starting
// waits for no thread of the app's.
#include <functional>
#include <string>

namespace settings_portal {

// Serves the portal on the bus at `busAddress` until the process ends, or the bus does (then
// `ended` is called, in the default main context: WebKit's thread); false (with the reason in
// `whyNot`) when the bus cannot be reached or the portal's name is taken. Serving again, on a
// bus started anew, replaces the portal of the bus that ended.
bool serve(const std::string& busAddress, std::string& whyNot, std::function<void()> ended = {});

} // namespace settings_portal
