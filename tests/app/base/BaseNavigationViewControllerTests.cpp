// The app's navigation controller: back arrows, the tab bar under pushed screens, the bar's look,
// the full-screen swipe back.
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UINavigationControllerChange.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/BaseScreenTest.hpp"

namespace {

using NavigationTest = BaseScreenTest;

// A bad index throws from at(), while a tab whose controller is not a navigation controller gives
// null.
std::shared_ptr<UINavigationController> stackOf(const UITabBarController& tabs, std::size_t index)
{
    return std::dynamic_pointer_cast<UINavigationController>(tabs.viewControllers().at(index));
}

TEST_F(NavigationTest, PushedScreensGetTheBackArrowAndHideTheTabBar)
{
    auto home = screen("Home");
    // Each screen given here ends up as the root of its own navigation stack, which stackOf()
    // reaches by tab index.
    auto tabs = showTabs({home, screen("Other")});
    auto stack = stackOf(*tabs, 0);
    EXPECT_EQ(home->navigationItem()->leftBarButtonItem(), nullptr); // the root keeps its item
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    auto second = screen("Second");
    auto third = screen("Third");
    push(stack, second);
    push(stack, third);
    // Both are checked after both pushes, so the arrow of a screen that is already covered must
    // still be in place.
    for (const auto& pushed : {second, third}) {
        auto back = pushed->navigationItem()->leftBarButtonItem();
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->image(), nullptr);
        EXPECT_EQ(back->image()->name(), "icon_back");
        EXPECT_EQ(back->style(), UIBarButtonItemStyle::plain);
        EXPECT_TRUE(pushed->hidesBottomBarWhenPushed);
    }
    // The item alone would not prove that anything shows: the bar must have built a view for the
    // top screen's arrow.
    EXPECT_NE(stack->navigationBar()->viewForItem(*third->navigationItem()->leftBarButtonItem()), nullptr);
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    // A screen whose item hides the back button gets no arrow, and still hides the tab bar.
    auto bare = screen("Bare");
    // Has to be set before the push, since that is when the arrow is given.
    bare->navigationItem()->setHidesBackButton(true);
    push(stack, bare);
    EXPECT_EQ(bare->navigationItem()->leftBarButtonItem(), nullptr);
    // Neither the app's arrow nor the bar's own back button may show.
    EXPECT_EQ(stack->navigationBar()->backButton(), nullptr);
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    // Three screens leave at once. The tab bar may return only because the root, which does not
    // hide it, is on top again.
    stack->popToRootViewController(true);
    drain();
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    // A stack made empty takes its first screen as a root: no arrow, the tab bar stays.
    auto empty = make<BaseNavigationViewController>();
    auto first = screen("First");
    // What decides is whether the stack already holds a screen at the time of the push, not how
    // the stack was made.
    empty->pushViewController(first, false);
    EXPECT_EQ(first->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_FALSE(first->hidesBottomBarWhenPushed);
}

TEST_F(NavigationTest, TappingTheBackArrowPopsOneScreenAnimated)
{
    auto home = screen("Home");
    auto tabs = showTabs({home, screen("Other")});
    auto stack = stackOf(*tabs, 0);
    auto second = screen("Second");
    auto third = screen("Third");
    push(stack, second);
    push(stack, third);
    // Empties the record of appearance events, so that the next take() holds only what the tap
    // caused.
    take();

    auto bar = stack->navigationBar();
    // Taps the view the bar built for the item, so the whole path from touch to pop is tested, not
    // just the item's action.
    synthetic_touches::tap(bar->viewForItem(*third->navigationItem()->leftBarButtonItem()));
    drain();
    EXPECT_EQ(stack->viewControllers(), (UINavigationController::Stack{home, second}));
    // The "(animated)" in the event is the proof of animation; the stack alone would look the same
    // after a plain pop.
    EXPECT_EQ(take(), std::vector<std::string>{"Third.willDisappear(animated)"});

    // The bar has moved on to the second screen's item by now, so its arrow is the one to tap.
    synthetic_touches::tap(bar->viewForItem(*second->navigationItem()->leftBarButtonItem()));
    drain();
    EXPECT_EQ(stack->viewControllers(), UINavigationController::Stack{home});
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(NavigationTest, SwipeBackPopsFromAnywhereButOnlyRightwards)
{
    struct Case {
        const char* name;
        CGPoint start;
        CGPoint translation;
        bool pops;
    };
    // Quick drags (a quarter of a second): far enough or fast enough to pop if they may begin.
    const Case cases[] = {
        {"from the left edge", {5, 400}, {250, 0}, true},
        {"from the middle", {180, 300}, {150, 0}, true},
        {"from the right half", {220, 600}, {140, 0}, true},
        {"leftwards", {300, 400}, {-200, 0}, false},
        {"downwards", {150, 200}, {0, 300}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new stack of two screens, so a pop in one case cannot affect the next.
        auto home = screen("Home");
        auto stack = showStack(home);
        push(stack, screen("Pushed"));
        synthetic_touches::panAt(window, c.start, c.translation);
        drain();
        // One screen is left after a pop; two mean the gesture was refused.
        EXPECT_EQ(stack->viewControllers().size(), c.pops ? 1u : 2u);
    }
}

TEST_F(NavigationTest, BarIsWhiteAndOpaqueWithADarkRobotoTitleAndNoHairline)
{
    auto home = screen("Home");
    home->setTitle("Wallet");
    auto stack = showStack(home);
    auto bar = stack->navigationBar();
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->barTintColor(), Color::background());

    // A copy, kept as the reference for the comparison after change() below.
    auto look = bar->standardAppearance();
    EXPECT_EQ(look.backgroundColor, Color::background());
    EXPECT_EQ(look.titleTextAttributes.foregroundColor, Color::text());
    EXPECT_EQ(look.titleTextAttributes.font, UIFontExt::roboto(16));
    ASSERT_NE(look.shadowImage, nullptr);
    EXPECT_EQ(look.shadowImage->colorAt(0, 0).alphaComponent(), 0); // a clear line: no hairline
    // UIKit uses the scroll-edge appearance when the content is at the top, so a difference
    // between the two would make the bar change its look during scrolling.
    EXPECT_EQ(bar->scrollEdgeAppearance(), look);
    // What shows.
    EXPECT_EQ(bar->titleLabel()->font(), UIFontExt::roboto(16));
    EXPECT_EQ(bar->titleLabel()->textColor(), Color::text());
    EXPECT_EQ(bar->backgroundView()->backgroundColor(), Color::background());

    // change() repaints the background only, in both appearances alike.
    change(*stack, Color::lightBackground());
    auto changed = bar->standardAppearance();
    // The old look with only the background replaced. Comparing the whole value shows that the
    // title's font and colour and the clear line survived the repaint.
    auto expected = look;
    expected.backgroundColor = Color::lightBackground();
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(bar->scrollEdgeAppearance(), changed);
    // The appearance is only a setting; this checks that the visible background followed it.
    EXPECT_EQ(bar->backgroundView()->backgroundColor(), Color::lightBackground());
}

// A screen with a light status bar, as a few screens over dark pictures have.
class LightStatusBarScreen : public TestScreen {
public:
    using TestScreen::TestScreen;
    // The app's screens answer darkContent by default; a screen opts out by overriding this one
    // method.
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::lightContent; }
};

TEST_F(NavigationTest, ScreensAndStacksArePortraitWithADarkStatusBarUnlessAScreenSaysOtherwise)
{
    auto home = screen("Home");
    auto stack = make<BaseNavigationViewController>(home);
    // Both are asked through the base class, as the system would ask them. The stack needs its own
    // answers, since it stands between the window and the screen inside it.
    for (const UIViewController* controller : {static_cast<UIViewController*>(home.get()),
                                               static_cast<UIViewController*>(stack.get())}) {
        EXPECT_EQ(controller->supportedInterfaceOrientations(), UIInterfaceOrientationMask::portrait);
        EXPECT_EQ(controller->preferredInterfaceOrientationForPresentation(), UIInterfaceOrientation::portrait);
    }
    EXPECT_EQ(home->preferredStatusBarStyle(), UIStatusBarStyle::darkContent);
    EXPECT_EQ(screen<LightStatusBarScreen>("Poster")->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
}

} // namespace
