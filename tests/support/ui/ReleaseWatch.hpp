#pragma once
// Weak references to everything a window has shown, to prove later that it was all released:
// its screens (the root, their children and presented screens, recursively), the views of each
// loaded screen and those added to the window itself (toasts, popups, a screen's input views;
// not the system keyboard, which the process keeps), and the timers scheduled on the main run
// loop. It never keeps anything alive.
//
//     ReleaseWatch watch;
//     watch.look(*window);              // after every step of a journey
//     ... leave those screens, drain the main queue ...
//     EXPECT_EQ(watch.survivors(*window), std::vector<std::string>{});
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class UIWindow;

class ReleaseWatch {
public:
    // Adds what the window shows now and the timers scheduled now (the window itself is not
    // watched).
    void look(const UIWindow& window);

    // The class names of what is still alive of everything watched, except what the window
    // shows now, one entry per object, sorted. A timer the run loop still holds is a survivor:
    // its owner forgot to invalidate it.
    std::vector<std::string> survivors(const UIWindow& window) const;

    // How many objects are watched, alive or not.
    std::size_t size() const { return watched_.size(); }
    void clear() { watched_.clear(); }

private:
    struct Watched {
        std::weak_ptr<const void> object;
        const std::type_info* type = nullptr;
    };
    void add(std::weak_ptr<const void> object, const std::type_info& type);

    std::map<const void*, Watched> watched_;
};
