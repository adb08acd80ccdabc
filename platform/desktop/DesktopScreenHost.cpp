// The desktop window offers itself as the process's screen host when this library loads.
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/ui/core/ScreenHost.hpp"

#include <cstdio>

namespace {

int runInDesktopWindow(const std::shared_ptr<UIWindow>& window, const std::string& title)
{
    std::string error;
    auto desktop = DesktopWindow::open(window, {.title = title}, error);
    if (!desktop) {
        std::fprintf(stderr, "vorlix: %s\n", error.c_str());
        return 1;
    }
    const CGSize size = desktop->pixelSize();
    std::fprintf(stderr, "vorlix: window open, %g x %g pixels, %s renderer\n", size.width, size.height,
                 desktop->rendererName().c_str());
    desktop->run();
    return 0;
}

[[maybe_unused]] const bool installed = [] {
    installScreenHost({.run = runInDesktopWindow});
    return true;
}();

} // namespace
