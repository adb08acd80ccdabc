#include "tests/support/XvfbServer.hpp"

#include "platform/foundation/PrivateDisplay.hpp"

#include <cstdlib>

std::unique_ptr<XvfbServer> XvfbServer::start(std::string& whyNot, int width, int height)
{
    auto display = PrivateDisplay::start(whyNot, width, height);
    if (!display) {
        whyNot += ": window tests skipped";
        return nullptr;
    }
    ::setenv("DISPLAY", display->name().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // Windows on it talk to no desktop session (input methods, screen savers) over D-Bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    return std::unique_ptr<XvfbServer>(new XvfbServer(std::move(display)));
}

XvfbServer::~XvfbServer() = default;

const std::string& XvfbServer::display() const
{
    return display_->name();
}
