// The link router: any link, from another app, a notification or a page, through
// Router::router() and the route table, with a key window showing a navigation stack as the
// launched app does. Properties: nothing crashes; the link is the one routed; the query of the
// link reads without a crash; the window still shows a screen afterwards.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/URLNavigator.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIApplication.hpp"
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    // Every link starts on a fresh stack, as after a launch.
    window().setRootViewController(make<BaseNavigationViewController>(make<UIViewController>()));
    RunLoop::main().runUntilIdle();

    const std::string link(input);
    URLNavigator::queryParameters(link);
    URLNavigator::matchKey(link);
    Router::router(link);
    // Ten seconds on the virtual clock: toasts leave, timers of the opened screens fire.
    RunLoop::main().advance(10);

    fuzz::check(Router::lastRoutedUrlForTesting() == link, "the link routed is the one given", input);
    fuzz::check(window().rootViewController() != nullptr, "the window still shows a screen", input);
    return 0;
}
