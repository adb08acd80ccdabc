/*
 * Exercises a tab bar controller over four navigation stacks: which screens get callbacks on a
 * switch, what survives replacing a tab, when the bar hides, and how items show selection, badge
 * and tint. `makeTabs` builds the controller with its view still unloaded; making it the window's
 * root then brings up the selected tab. A tab switch completes within the call, so its callbacks
 * are compared without a drain, whereas an animated push or pop needs one to settle.
 */
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "tests/ui/controllers/ScreenFixture.hpp"

#include <gtest/gtest.h>

namespace {

class TabBarTest : public ControllerTest {
protected:
    // Four tabs, each a navigation controller over a root screen "T0".."T3", set up before the
    // tab bar controller's view loads.
    std::shared_ptr<UITabBarController> makeTabs(std::size_t selected)
    {
        auto tabs = make<UITabBarController>();
        // Set while there are no tabs yet, so the controller has to keep the index until the
        // children arrive: with 2, the third tab comes up first.
        tabs->setSelectedIndex(selected);
        UITabBarController::Children navs;
        for (int i = 0; i < 4; ++i) {
            auto root = screen("T" + std::to_string(i));
            roots.push_back(root);
            auto nav = make<UINavigationController>(root);
            nav->setTabBarItem(make<UITabBarItem>("Tab " + std::to_string(i), nullptr, nullptr));
            navs.push_back(nav);
        }
        tabs->setViewControllers(navs);
        EXPECT_FALSE(tabs->isViewLoaded());
        return tabs;
    }
    std::shared_ptr<UINavigationController> nav(const UITabBarController& tabs, std::size_t i)
    {
        return std::dynamic_pointer_cast<UINavigationController>(tabs.viewControllers()[i]);
    }

    // Keeps the root screens alive for the whole test, even after their tab is replaced, so a
    // release has to be watched on the navigation controller instead.
    std::vector<std::shared_ptr<RecordingScreen>> roots;
};

TEST_F(TabBarTest, SelectedTabAppearsAndSwitchingSwapsTheTopScreens)
{
    auto tabs = makeTabs(2);
    take(); // the roots loaded when their navigation controllers were made
    window->setRootViewController(tabs);
    // T0, T1 and T3 are silent: their screens are loaded, but a tab that is not selected does not
    // appear.
    EXPECT_EQ(take(), (Lines{"T2.willAppear", "T2.didAppear"}));
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), nav(*tabs, 2)->tabBarItem());

    tabs->setSelectedIndex(0);
    EXPECT_EQ(take(), (Lines{"T2.willDisappear", "T0.willAppear", "T2.didDisappear", "T0.didAppear"}));
    // The screen switched away from leaves the window altogether instead of staying underneath the
    // new one.
    EXPECT_EQ(roots[2]->view()->window(), nullptr);
    EXPECT_EQ(roots[0]->view()->window(), window);

    // A tap on an item view switches; on the selected one it goes back to the root.
    ASSERT_EQ(tabs->tabBar()->itemViews().size(), 4u);
    EXPECT_EQ(tabs->tabBar()->itemViews()[3]->titleLabel()->text(), "Tab 3");
    synthetic_touches::tap(tabs->tabBar()->itemViews()[3]);
    EXPECT_EQ(tabs->selectedIndex(), 3u);
    EXPECT_EQ(take(), (Lines{"T0.willDisappear", "T3.willAppear", "T0.didDisappear", "T3.didAppear"}));
    // Gives the tap on the selected tab something to pop; without P, T3 would be on top anyway.
    nav(*tabs, 3)->pushViewController(screen("P"), false);
    drain();
    synthetic_touches::tap(tabs->tabBar()->itemViews()[3]);
    drain();
    EXPECT_EQ(nav(*tabs, 3)->topViewController(), roots[3]);
}

TEST_F(TabBarTest, ReplacingTheFirstTabKeepsTheSelectionAndTheOtherStacks)
{
    auto tabs = makeTabs(1);
    window->setRootViewController(tabs);
    auto pushed = screen("P");
    nav(*tabs, 1)->pushViewController(pushed, false);
    drain();
    take();

    // Held weakly so that the test does not itself keep the replaced controller alive.
    std::weak_ptr<UIViewController> oldFirst = tabs->viewControllers()[0];
    auto children = tabs->viewControllers();
    auto fresh = make<UINavigationController>(screen("N"));
    children[0] = fresh;
    tabs->setViewControllers(children);
    children.clear();
    EXPECT_TRUE(oldFirst.expired()); // released at the swap
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(nav(*tabs, 1)->topViewController(), pushed);
    EXPECT_EQ(take(), (Lines{"N.load(in nav)"})); // the visible tab was not touched

    tabs->setSelectedIndex(0);
    EXPECT_EQ(take(), (Lines{"P.willDisappear", "N.willAppear", "P.didDisappear", "N.didAppear"}));
}

TEST_F(TabBarTest, TabRootsEndAboveTheBarWhichHidesUnderScreensThatAskForIt)
{
    DeviceProfile profile = DeviceProfile::current(); // 375 x 812, bottom inset 34
    auto tabs = makeTabs(0);
    roots[0]->hidesBottomBarWhenPushed = true; // never read for a root
    window->setRootViewController(tabs);
    // The bar extends through the bottom inset, so it is 34 points taller than its content and
    // ends at the screen's edge.
    CGFloat barHeight = UITabBar::contentHeight + profile.safeAreaInsets.bottom;
    CGFloat top = profile.statusBarHeight + UINavigationBar::barHeight;
    EXPECT_EQ(tabs->tabBar()->frame(), (CGRect{0, 812 - barHeight, 375, barHeight}));
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_FALSE(tabs->tabBar()->isTranslucent());
    // The root's view fills the space from the navigation bar's lower edge to the top of the tab
    // bar.
    EXPECT_EQ(roots[0]->view()->frame(), (CGRect{0, top, 375, 812 - barHeight - top}));

    auto detail = screen("D");
    detail->hidesBottomBarWhenPushed = true;
    nav(*tabs, 0)->pushViewController(detail, true);
    // Checked before the drain: the bar goes when the push starts, not when it ends.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    drain();
    EXPECT_EQ(detail->view()->frame(), (CGRect{0, top, 375, 812 - top}));

    auto plain = screen("E");
    nav(*tabs, 0)->pushViewController(plain, true);
    drain();
    // Only the top screen counts: E does not ask for hiding, so the bar is back although D beneath
    // it still does.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    nav(*tabs, 0)->popViewController(true);
    drain();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    nav(*tabs, 0)->popToRootViewController(true);
    drain();
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    // Same frame as before the pushes, so the time without the bar left no stretched layout
    // behind.
    EXPECT_EQ(roots[0]->view()->frame(), (CGRect{0, top, 375, 812 - barHeight - top}));
}

TEST_F(TabBarTest, ItemsShowTheirStateAndChanges)
{
    auto tabs = makeTabs(0);
    window->setRootViewController(tabs);
    auto item = nav(*tabs, 1)->tabBarItem();
    // The red is set for the selected state alone, so the title must not show it until the tab is
    // selected.
    item->setTitleTextAttributes({.foregroundColor = UIColor::red()}, UIControlState::selected);
    item->setBadgeValue("3");
    const auto& view = tabs->tabBar()->itemViews()[1];
    EXPECT_EQ(view->badgeLabel()->text(), "3");
    EXPECT_FALSE(view->badgeLabel()->isHidden());
    EXPECT_NE(view->titleLabel()->textColor(), UIColor::red());
    tabs->setSelectedIndex(1);
    EXPECT_EQ(view->titleLabel()->textColor(), UIColor::red());
    EXPECT_TRUE(view->isSelected());
    EXPECT_FALSE(tabs->tabBar()->itemViews()[0]->isSelected());
}

// A tint set on the shown bar (as a tab bar controller's viewDidLoad does) reaches the selected
// item at once, with no layout pass in between; set on an ancestor, too.
TEST_F(TabBarTest, ANewTintShowsOnTheSelectedItemAtOnce)
{
    auto tabs = makeTabs(0);
    window->setRootViewController(tabs);
    // Settles the layout first, so that the tint changes below have no pending pass to carry them.
    window->layoutIfNeeded();
    const auto& bar = tabs->tabBar();
    // These look the item view up again on each call, so a check reads the present colour and not
    // an earlier one.
    const auto titleColour = [&](std::size_t index) { return bar->itemViews().at(index)->titleLabel()->textColor(); };
    const auto iconTint = [&](std::size_t index) { return bar->itemViews().at(index)->imageView()->tintColor(); };
    ASSERT_EQ(iconTint(0), UIColor::systemBlue());

    bar->setTintColor(UIColor::black());
    EXPECT_EQ(iconTint(0), UIColor::black());
    EXPECT_EQ(titleColour(0), UIColor::black());
    EXPECT_NE(iconTint(1), UIColor::black()); // the others keep the unselected grey

    // Clears the bar's own tint so that it inherits again; otherwise the black would win over the
    // ancestor's red.
    bar->setTintColor(std::nullopt);
    tabs->view()->setTintColor(UIColor::red());
    EXPECT_EQ(iconTint(0), UIColor::red());
}

} // namespace
