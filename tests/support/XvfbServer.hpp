#pragma once
// A private X display for tests of real windows: Xvfb on a display number it picks itself,
// made the display of this process (DISPLAY) while it runs. It has no OpenGL (no GLX), as a
// machine without a graphics driver, and windows on it reach no D-Bus session.
//
//     std::string whyNot;
//     auto display = XvfbServer::start(whyNot);
//     if (!display) GTEST_SKIP() << whyNot;
//
// It is a PrivateDisplay (platform/foundation/PrivateDisplay.hpp) that this process draws on.
#include "platform/foundation/PrivateDisplay.hpp"

#include <memory>
#include <string>

class XvfbServer {
public:
    // nullptr, with the reason, when Xvfb is not installed or does not come up.
    static std::unique_ptr<XvfbServer> start(std::string& whyNot, int width = 1280, int height = 1024);
    // Stops the server (and waits, boundedly, for it to end).
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N".
    const std::string& display() const;

private:
    explicit XvfbServer(std::unique_ptr<PrivateDisplay> display) : display_(std::move(display)) {}
    std::unique_ptr<PrivateDisplay> display_;
};
