// The base screen: its view, the bar colour at every appearance, the tab roots' hooks and the
// take-over of the swipe back by a screen that asks before leaving.
#include "app/extensions/UINavigationControllerChange.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "tests/app/base/BaseScreenTest.hpp"

namespace {

using BaseScreen = BaseScreenTest;

// The colour the bar shows.
UIColor barColor(const UINavigationController& stack)
{
    return stack.navigationBar()->backgroundView()->backgroundColor().value_or(UIColor::clear());
}

class LightgrayScreen : public TestScreen {
public:
    using TestScreen::TestScreen;
    CommonNavigationBarStyle navigationBarStyle() const override { return CommonNavigationBarStyle::lightgray; }
};

// Paints the bar itself after the base's repaint, as screens with a bar of their own do.
class ThemedBarScreen : public TestScreen {
public:
    using TestScreen::TestScreen;
    void viewWillAppear(bool animated) override
    {
        TestScreen::viewWillAppear(animated);
        change(*navigationController(), Color::theme());
    }
};

TEST_F(BaseScreen, BarTakesTheColourOfEachScreenAsItAppears)
{
    auto home = screen("Home");
    auto stack = showStack(home);
    EXPECT_EQ(barColor(*stack), Color::background());
    EXPECT_EQ(home->view()->backgroundColor(), UIColor::white());
    EXPECT_EQ(home->edgesForExtendedLayout, UIRectEdge::all);

    push(stack, screen<ThemedBarScreen>("Themed"));
    EXPECT_EQ(barColor(*stack), Color::theme());
    push(stack, screen<LightgrayScreen>("Light"));
    EXPECT_EQ(barColor(*stack), Color::lightBackground());

    stack->popViewController(true);
    drain();
    EXPECT_EQ(barColor(*stack), Color::theme());
    stack->popViewController(true);
    drain();
    EXPECT_EQ(barColor(*stack), Color::background());
}

TEST_F(BaseScreen, TabRootsHearEveryAppearanceAfterIsViewAppearedAndEveryDisappearance)
{
    auto home = screen<TabRootScreen>("Home");
    auto wallet = screen<TabRootScreen>("Wallet");
    home->loadViewIfNeeded();
    EXPECT_FALSE(home->isViewAppeared); // loaded is not appeared
    auto tabs = showTabs({home, wallet});
    EXPECT_TRUE(home->isViewAppeared);
    EXPECT_FALSE(wallet->isViewAppeared);
    EXPECT_EQ(take(), std::vector<std::string>{"Home.rootDidAppear"});

    auto stack = std::dynamic_pointer_cast<UINavigationController>(tabs->viewControllers()[0]);
    push(stack, screen("Pushed"));
    stack->popViewController(true);
    drain();
    tabs->setSelectedIndex(1);
    tabs->setSelectedIndex(0);
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "Home.rootWillDisappear", "Home.willDisappear(animated)", // the push
                          "Pushed.willDisappear(animated)", "Home.rootDidAppear",    // the pop
                          "Home.rootWillDisappear", "Home.willDisappear", "Wallet.rootDidAppear",
                          "Wallet.rootWillDisappear", "Wallet.willDisappear", "Home.rootDidAppear",
                      }));
    EXPECT_TRUE(wallet->isViewAppeared); // also after it has gone
}

TEST_F(BaseScreen, WithoutANavigationControllerAScreenPaintsNoBarAndTakesNothingOver)
{
    // Window root.
    auto alone = screen<GuardScreen>("Alone");
    window->setRootViewController(alone);
    drain();
    EXPECT_TRUE(alone->isViewAppeared);
    EXPECT_EQ(alone->view()->backgroundColor(), UIColor::white());

    // Presented over a stack: the stack's bar and swipe back stay as they are.
    auto light = screen<LightgrayScreen>("Light");
    auto stack = showStack(screen("Home"));
    push(stack, light);
    auto ownDelegate = stack->interactivePopGestureRecognizer()->delegate();
    auto presented = screen<GuardScreen>("Presented");
    light->present(presented, true);
    drain();
    EXPECT_TRUE(presented->isViewAppeared);
    EXPECT_EQ(barColor(*stack), Color::lightBackground());
    EXPECT_EQ(stack->interactivePopGestureRecognizer()->delegate(), ownDelegate);
    presented->dismiss(true);
    drain();
    swipeBack();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_EQ(presented->intercepted, 0);
}

// What the swipe back's delegate says, in place of the controller's own.
class ScriptedDelegate : public UIGestureRecognizerDelegate {
public:
    explicit ScriptedDelegate(std::optional<bool> answer) : answer(answer) {}
    std::optional<bool> answer;
    int asked = 0;
    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer&) override
    {
        ++asked;
        return answer;
    }
};

TEST_F(BaseScreen, AGuardScreenInterceptsExactlyTheSwipesItsSavedDelegateAllows)
{
    struct Case {
        const char* name;
        bool installed;
        std::optional<bool> answer;
        int intercepted; // of two swipes
    };
    const Case cases[] = {
        {"saved delegate allows", true, true, 2},
        {"saved delegate refuses", true, false, 0},
        {"saved delegate gives no answer", true, std::nullopt, 0},
        {"no saved delegate", false, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stack = showStack(screen("Home"));
        auto scripted = std::make_shared<ScriptedDelegate>(c.answer);
        auto gesture = stack->interactivePopGestureRecognizer();
        gesture->setDelegate(c.installed ? scripted : nullptr); // before the guard's view loads
        auto guard = screen<GuardScreen>("Guard");
        push(stack, guard);
        EXPECT_EQ(gesture->delegate(), guard);

        swipeBack();
        swipeBack({5, 500}, 300);
        EXPECT_EQ(stack->topViewController(), guard); // the swipe never pops it
        EXPECT_EQ(guard->intercepted, c.intercepted);
        EXPECT_EQ(scripted->asked, c.installed ? 2 : 0);
    }
}

TEST_F(BaseScreen, AGuardScreenHandsTheSwipeBackOnWhenCoveredAndTakesItBackOnReturn)
{
    auto stack = showStack(screen("Home"));
    auto ownDelegate = stack->interactivePopGestureRecognizer()->delegate();
    auto guard = screen<GuardScreen>("Guard");
    push(stack, guard);
    swipeBack();
    EXPECT_EQ(guard->intercepted, 1);

    // Covered: the screen above swipes away as usual.
    auto detail = screen("Detail");
    push(stack, detail);
    EXPECT_EQ(stack->interactivePopGestureRecognizer()->delegate(), ownDelegate);
    swipeBack();
    EXPECT_EQ(stack->topViewController(), guard);
    // Back on top, the guard asks again.
    swipeBack();
    EXPECT_EQ(stack->topViewController(), guard);
    EXPECT_EQ(guard->intercepted, 2);

    // A guard over a guard: each asks while it is on top, for itself only.
    auto inner = screen<GuardScreen>("Inner");
    push(stack, inner);
    swipeBack();
    EXPECT_EQ(inner->intercepted, 1);
    EXPECT_EQ(guard->intercepted, 2);
    stack->popViewController(true);
    drain();
    swipeBack();
    EXPECT_EQ(guard->intercepted, 3);
    EXPECT_EQ(stack->topViewController(), guard);

    // Leaving by its own pop, the guard hands the gesture back for good.
    stack->popViewController(true);
    drain();
    EXPECT_EQ(stack->interactivePopGestureRecognizer()->delegate(), ownDelegate);
    push(stack, screen("Next"));
    swipeBack();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

} // namespace
