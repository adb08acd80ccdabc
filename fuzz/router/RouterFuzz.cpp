// The link router: any link, from another app, a notification or a page, through
// Router::router() and the route table, with a key window showing what the launched app shows:
// the welcome stack signed out, the tab bar signed in.
//
// Input: one byte (low bit: signed in, with the tab bar), then the link. Properties: nothing
// crashes; the link is the one routed; the query of the link reads without a crash; the window
// still shows a screen afterwards. The two first screens are made once, and each input starts
// from its state's, put back as a launch leaves it: an input costs its link, not a launch.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/router/Router.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controllers/URLNavigator.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/ScriptedWebEngine.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

UIWindow& window()
{
    static const auto shown = [] {
        // A web page a link opens is played by the scripted engine: nothing is fetched.
        ScriptedWebEngine::useForEveryWebView();
        auto made = make<UIWindow>();
        made->makeKeyAndVisible();
        return made;
    }();
    return *shown;
}

// The launched app's two first screens, made once: the welcome stack signed out, the tab bar
// signed in (a launch each input would cost far more than the link routed).
std::shared_ptr<UIViewController> firstScreen(bool signedIn)
{
    static const auto welcome = make<BaseNavigationViewController>(make<UIViewController>());
    static std::shared_ptr<BaseTabBarController> tabs;
    if (signedIn && !tabs) {
        tabs = make<BaseTabBarController>();
    }
    if (signedIn) {
        return tabs;
    }
    return welcome;
}

// Back where a launch leaves the app: nothing presented, every stack at its first screen, the
// first tab.
void backToFirst(const std::shared_ptr<UIViewController>& root)
{
    if (root->presentedViewController()) {
        root->dismiss(false);
    }
    const auto popped = [](const std::shared_ptr<UIViewController>& screen) {
        if (auto stack = std::dynamic_pointer_cast<UINavigationController>(screen)) {
            stack->popToRootViewController(false);
        }
    };
    popped(root);
    if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(root)) {
        for (const auto& tab : tabs->viewControllers()) {
            popped(tab);
        }
        tabs->setSelectedIndex(0);
    }
}

// Every link starts on a launched app's first screen.
void launch(bool signedIn)
{
    if (signedIn && !UserManager::isLogin()) {
        UserManager::manager().update(std::string("fuzz.sign-in.token"));
    } else if (!signedIn && UserManager::isLogin()) {
        UserManager::manager().logout();
    }
    const auto root = firstScreen(signedIn);
    if (window().rootViewController() != root) {
        window().setRootViewController(root);
    }
    backToFirst(root);
    RunLoop::main().runUntilIdle();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    if (input.empty()) {
        return 0;
    }
    launch((data[0] & 1) != 0);

    const std::string link(input.substr(1));
    URLNavigator::queryParameters(link);
    URLNavigator::matchKey(link);
    Router::router(link);
    // Ten seconds on the virtual clock: toasts leave, timers of the opened screens fire.
    RunLoop::main().advance(10);

    fuzz::check(Router::lastRoutedUrlForTesting() == link, "the link routed is the one given", input);
    fuzz::check(window().rootViewController() != nullptr, "the window still shows a screen", input);
    return 0;
}
