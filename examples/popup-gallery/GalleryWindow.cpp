/*
 * Sets up a fresh key window for each page and turns a window into a PNG. A caller keeps the
 * returned stage while it adds views or replaces the root controller, then passes the window to
 * writeWindow.
 */
#include "examples/popup-gallery/GalleryWindow.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <cstdio>

GalleryStage showStage()
{
    auto window = make<UIWindow>();
    auto delegate = std::make_shared<UIApplicationDelegate>();
    delegate->window = window;
    // The delegate already holds the new window when it is installed, before any view is shown.
    UIApplication::shared().setDelegate(delegate);
    auto screen = make<UIViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->setBackgroundColor(Color::lightBackground());
    chain<UILabel>().text("Card detail").font(UIFontExt::roboto_medium(20)).textColor(Color::text())
        .asChildOf(*screen->view())
        ->setFrame({24, 80, 300, 30});
    RunLoop::main().runUntilIdle();
    return {window, screen};
}

bool writeWindow(UIWindow& window, const std::filesystem::path& file)
{
    auto image = graphics::renderView(window, 2);
    // A null image counts as a failure and skips the PNG writer; the message below follows this
    // result.
    bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    return written;
}
