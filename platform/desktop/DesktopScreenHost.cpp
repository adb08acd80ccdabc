// The desktop window offers itself as the process's screen host when this library loads.
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/ui/core/ScreenHost.hpp"

#include <cstdio>

namespace {

// Seconds of real time a journey's step stays in sight in the window.
constexpr TimeInterval kStepInSight = 0.5;

// On failure the reason goes to stderr and the result is null, which both callers below turn into
// exit code 1.
std::unique_ptr<DesktopWindow> openDesktopWindow(const std::shared_ptr<UIWindow>& window, const std::string& title)
{
    std::string error;
    auto desktop = DesktopWindow::open(window, {.title = title}, error);
    if (!desktop) {
        std::fprintf(stderr, "vorlix: %s\n", error.c_str());
        return nullptr;
    }
    const CGSize size = desktop->pixelSize();
    std::fprintf(stderr, "vorlix: window open, %g x %g pixels, %s renderer\n", size.width, size.height,
                 desktop->rendererName().c_str());
    return desktop;
}

int runInDesktopWindow(const std::shared_ptr<UIWindow>& window, const std::string& title)
{
    auto desktop = openDesktopWindow(window, title);
    if (!desktop) {
        return 1;
    }
    // Returns once the window is closed, which counts as a normal end.
    desktop->run();
    return 0;
}

int playInDesktopWindow(const std::shared_ptr<UIWindow>& window, const std::string& title,
                        const std::function<int(const ScreenHost::Show&)>& drive)
{
    auto desktop = openDesktopWindow(window, title);
    if (!desktop) {
        return 1;
    }
    // Each call keeps the window alive for the step's time, or less if it is closed meanwhile. The
    // callable borrows the local window, so it must not be used after drive returns.
    return drive([&] { desktop->runUntil([&] { return desktop->isClosed(); }, kStepInSight); });
}

// Initializing this constant is what registers the two functions; its value is not needed.
[[maybe_unused]] const bool installed = [] {
    installScreenHost({.run = runInDesktopWindow, .play = playInDesktopWindow});
    return true;
}();

} // namespace
