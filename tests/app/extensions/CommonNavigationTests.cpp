// Finding the screen on display.
#include "app/extensions/CommonNavigation.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

using CurrentScreenTest = PlatformTest;

TEST_F(CurrentScreenTest, DescendsThroughTabsAndNavigationButNotIntoPresentedScreens)
{
    EXPECT_EQ(Common::currentViewController(), nullptr); // no key window

    auto window = make<UIWindow>();
    window->makeKeyAndVisible();
    EXPECT_EQ(Common::currentViewController(), nullptr); // no root screen

    auto plain = make<UIViewController>();
    window->setRootViewController(plain);
    EXPECT_EQ(Common::currentViewController(), plain);

    auto first = make<UIViewController>();
    auto second = make<UIViewController>();
    auto navigation = make<UINavigationController>(first);
    navigation->pushViewController(second, false);
    auto tabs = make<UITabBarController>();
    tabs->setViewControllers({make<UIViewController>(), navigation});
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(Common::currentViewController(), second);

    second->present(make<UIViewController>(), false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(Common::currentViewController(), second);

    tabs->setViewControllers({});
    EXPECT_EQ(Common::currentViewController(), nullptr); // a tab bar without a selected screen
}

} // namespace
