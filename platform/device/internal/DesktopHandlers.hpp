#pragma once
// The desktop's handlers of addresses (GIO's default application for a scheme), for the system
// opener of the running app. Internal to platform/device.
#include <string>

namespace desktop_handlers {

// Whether an application of the desktop opens addresses of the scheme ("tel", "mailto").
bool opens(const std::string& scheme);
// Hands the address to that application; false when none took it.
bool open(const std::string& address);

} // namespace desktop_handlers
