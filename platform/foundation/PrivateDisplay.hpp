#pragma once
// An X display of the app's own: Xvfb on a display number it picks itself (told on a pipe with
// -displayfd), for whatever needs a display where the machine has none (WebKit draws its pages
// on one). It has no OpenGL (no GLX), as a machine without a graphics driver, and ends with the
// process that started it, even when that is killed.
//
//     std::string whyNot;
//     auto display = PrivateDisplay::start(whyNot);
//     if (!display) ... // whyNot says why
//
// Starting waits at most kStartSeconds of real time for the server to say it is ready.
#include <memory>
#include <string>
#include <sys/types.h>

class PrivateDisplay {
public:
    static constexpr int kStartSeconds = 60;

    // nullptr, with the reason, when Xvfb is not installed or does not come up.
    static std::unique_ptr<PrivateDisplay> start(std::string& whyNot, int width = 1280, int height = 1024);
    // Stops the server (and waits, boundedly, for it to end).
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N".
    const std::string& name() const { return name_; }

private:
    PrivateDisplay(pid_t pid, std::string name) : pid_(pid), name_(std::move(name)) {}
    pid_t pid_;
    std::string name_;
};
