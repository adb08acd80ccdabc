#pragma once
// A D-Bus session bus of the app's own (dbus-daemon), for the processes drawing on its own display
// (PrivateWaylandDisplay) where the machine has no desktop session: its socket lies in the
// display's private folder, it starts no service (it knows of none) and takes no other program's
// bus, and it ends with the process that started it, even when that is killed. GTK, in the web
// processes, asks the session bus for the desktop's settings as it starts, and says on standard
// error when there is no bus to ask. A bus that ended under the app is started again on the same
// socket (restart()).
//
//     std::string whyNot;
//     auto bus = PrivateSessionBus::start(display->runtimeFolder(), whyNot);
//     if (!bus) ... // whyNot says why
//     // a client connects with DBUS_SESSION_BUS_ADDRESS=bus->address()
//
// Starting waits at most kStartSeconds of real time for the bus to take clients.
#include <memory>
#include <string>
#include <sys/types.h>

class PrivateSessionBus {
public:
    static constexpr int kStartSeconds = 30;

    // nullptr, with the reason, when dbus-daemon is not installed or does not come up; `folder`
    // is a folder only this user may enter.
    static std::unique_ptr<PrivateSessionBus> start(const std::string& folder, std::string& whyNot);
    // Stops the bus (waiting for it, boundedly).
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Starts the bus again (stopping one still running) on the same socket: false, with the
    // reason, when it does not come up.
    bool restart(std::string& whyNot);

    // "unix:path=FOLDER/bus", a client's DBUS_SESSION_BUS_ADDRESS.
    const std::string& address() const { return address_; }

private:
    explicit PrivateSessionBus(std::string folder);
    // Starts dbus-daemon on the folder's socket and waits until it takes clients.
    bool launch(std::string& whyNot);
    pid_t pid_ = -1;
    std::string folder_;
    std::string address_;
};
