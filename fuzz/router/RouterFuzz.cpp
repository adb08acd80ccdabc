// The link router: any link, from another app, a notification or a page, through
// Router::router() and the route table, with a key window showing what the launched app shows:
// the welcome stack signed out, the tab bar signed in.
//
// Input: one byte (low bit: signed in, with the tab bar), then the link. Properties: nothing
// crashes; the link is the one routed; the query of the link reads without a crash; the window
// still shows a screen afterwards.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/router/Router.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/URLNavigator.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

UIWindow& window()
{
    static const auto shown = [] {
        auto made = make<UIWindow>();
        made->makeKeyAndVisible();
        return made;
    }();
    return *shown;
}

// Every link starts on a fresh root, as after a launch.
void launch(bool signedIn)
{
    if (signedIn) {
        if (!UserManager::isLogin()) {
            UserManager::manager().update(std::string("fuzz.sign-in.token"));
        }
        window().setRootViewController(make<BaseTabBarController>());
    } else {
        if (UserManager::isLogin()) {
            UserManager::manager().logout();
        }
        window().setRootViewController(make<BaseNavigationViewController>(make<UIViewController>()));
    }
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
