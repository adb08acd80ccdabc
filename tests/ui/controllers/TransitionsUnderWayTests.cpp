#include "platform/ui/controllers/TransitionsUnderWay.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "tests/ui/controllers/ScreenFixture.hpp"

#include <gtest/gtest.h>

namespace {

class TransitionsUnderWayTest : public ControllerTest {};

// A push on a tab's stack and a presentation over the tab bar show from the window, each until
// the queue has drained.
TEST_F(TransitionsUnderWayTest, PushesAndPresentationsDeepInTheTreeShowUntilTheyEnd)
{
    auto inner = make<UINavigationController>(screen("A"));
    auto tabs = make<UITabBarController>();
    tabs->setViewControllers({make<UINavigationController>(screen("Other")), inner});
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    drain();
    EXPECT_FALSE(isTransitionUnderWay(*window));

    inner->pushViewController(screen("B"), true);
    EXPECT_TRUE(isTransitionUnderWay(*window));
    drain();
    EXPECT_FALSE(isTransitionUnderWay(*window));

    auto modal = make<UINavigationController>(screen("M"));
    inner->topViewController()->present(modal, true);
    EXPECT_TRUE(isTransitionUnderWay(*window));
    drain();
    EXPECT_FALSE(isTransitionUnderWay(*window));

    // A push on the presented stack, then its dismissal.
    modal->pushViewController(screen("N"), true);
    EXPECT_TRUE(isTransitionUnderWay(*window));
    drain();
    modal->dismiss(true);
    EXPECT_TRUE(isTransitionUnderWay(*window));
    drain();
    EXPECT_FALSE(isTransitionUnderWay(*window));
}

} // namespace
