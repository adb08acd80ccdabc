/*
 * Asks GIO for a scheme's default application, or launches it for an address, and reduces each
 * answer to a bool.
 */
#include "platform/device/internal/DesktopHandlers.hpp"

#include <gio/gio.h>

namespace desktop_handlers {

bool opens(const std::string& scheme)
{
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler) {
        return false;
    }
    // The lookup hands over a reference, released here.
    g_object_unref(handler);
    return true;
}

bool open(const std::string& address)
{
    GError* error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error);
    g_clear_error(&error);
    return launched;
}

} // namespace desktop_handlers
