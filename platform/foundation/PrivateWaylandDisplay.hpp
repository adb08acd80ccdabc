#pragma once
// A display of the app's own for its web pages where the machine has none: a headless Wayland
// compositor (Weston, drawing in memory) whose socket lies in a folder only this user may enter,
// made for it alone. No other program can take it from the app: an X display's socket is a file
// of a shared folder (/tmp/.X11-unix) that any program starting an X server of the same number
// may replace or remove, and a web process in a network namespace of its own (WebKit's sandbox)
// reaches its display only through that file. The compositor ends with the process that started
// it, even when that is killed; the folder goes when the process ends. The folder is named with
// the process's number (vorlix-display-PID-XXXXXX in the temporary folder): a process killed
// cannot remove its own, so each start removes those of this user's whose process has ended,
// told by a lock the process holds on a file in the folder for its life (a process number alone
// may name nobody in another process namespace, a test's bubblewrap, while the display runs). A
// compositor that ended under the app is started again in the same folder, on the same socket
// (restart()), where the processes started since find it. The compositor loads the
// app's module vorlix-seat.so (weston-modules/ beside the program, when there) for a seat, which
// its headless backend has not and GTK asks for.
//
//     std::string whyNot;
//     auto display = PrivateWaylandDisplay::start(whyNot);
//     if (!display) ... // whyNot says why
//     // a client connects with XDG_RUNTIME_DIR=runtimeFolder(), WAYLAND_DISPLAY=socketName()
//
// Starting waits at most kStartSeconds of real time for the compositor to take clients.
#include <memory>
#include <string>
#include <sys/types.h>

class PrivateWaylandDisplay {
public:
    static constexpr int kStartSeconds = 60;

    // nullptr, with the reason, when Weston is not installed or does not come up.
    static std::unique_ptr<PrivateWaylandDisplay> start(std::string& whyNot, int width = 1280, int height = 1024);
    // Stops the compositor (waiting for it, boundedly) and removes its folder.
    ~PrivateWaylandDisplay();
    PrivateWaylandDisplay(const PrivateWaylandDisplay&) = delete;
    PrivateWaylandDisplay& operator=(const PrivateWaylandDisplay&) = delete;

    // Starts the compositor again (stopping one still running), in the same folder and on the same
    // socket: false, with the reason, when it does not come up.
    bool restart(std::string& whyNot);

    // The folder of the socket (mode 0700), a Wayland client's XDG_RUNTIME_DIR.
    const std::string& runtimeFolder() const { return folder_; }
    // The socket's name in it, a Wayland client's WAYLAND_DISPLAY.
    static constexpr const char* socketName() { return "vorlix-display"; }

private:
    PrivateWaylandDisplay(std::string folder, int width, int height)
        : folder_(std::move(folder)), width_(width), height_(height) {}
    // Starts the compositor in the folder and waits until it takes clients.
    bool launch(std::string& whyNot);
    pid_t pid_ = -1;
    std::string folder_;
    int width_;
    int height_;
};
