#pragma once
// A private X display for tests of real windows: Xvfb on a display number it picks itself,
// made the display of this process (DISPLAY) while it runs. It has no OpenGL (no GLX), as a
// machine without a graphics driver, and windows on it reach no D-Bus session.
//
//     std::string whyNot;
//     auto display = XvfbServer::start(whyNot);
//     if (!display) GTEST_SKIP() << whyNot;
//
// Starting waits at most ten seconds of real time for the server to say it is ready.
#include <memory>
#include <string>
#include <sys/types.h>

class XvfbServer {
public:
    // nullptr, with the reason, when Xvfb is not installed or does not come up.
    static std::unique_ptr<XvfbServer> start(std::string& whyNot, int width = 1280, int height = 1024);
    // Stops the server (and waits, boundedly, for it to end).
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N".
    const std::string& display() const { return display_; }

private:
    XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}
    pid_t pid_;
    std::string display_;
};
