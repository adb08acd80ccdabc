// The swipe-back helpers of every screen: hiding the bar, switching the swipe back off, and
// making a screen's own pan yield to it.
#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/BaseScreenTest.hpp"

namespace {

using FullScreenShims = BaseScreenTest;

TEST_F(FullScreenShims, TheBarHidesWhileAScreenThatAsksForItIsOnTop)
{
    auto home = screen("Home");
    // The later call wins, so Home ends up not asking for a hidden bar.
    handlePrefersNavigationBarHidden(*home, true);
    handlePrefersNavigationBarHidden(*home, false);
    auto stack = showStack(home);
    EXPECT_FALSE(stack->isNavigationBarHidden());

    auto poster = screen("Poster");
    handlePrefersNavigationBarHidden(*poster, true);
    push(stack, poster);
    EXPECT_TRUE(stack->isNavigationBarHidden());
    // Detail never asked for anything, so the bar returns while it is on top. Poster's wish stays
    // with Poster and applies again once Detail is popped.
    push(stack, screen("Detail"));
    EXPECT_FALSE(stack->isNavigationBarHidden());
    stack->popViewController(true);
    // The pop is animated, so it has to finish before the bar's state is read.
    drain();
    EXPECT_TRUE(stack->isNavigationBarHidden());
    stack->popViewController(true);
    drain();
    EXPECT_FALSE(stack->isNavigationBarHidden());
}

TEST_F(FullScreenShims, SwitchingTheSwipeBackOffHoldsForThatScreenOnly)
{
    auto stack = showStack(screen("Home"));
    auto browser = screen("Browser");
    push(stack, browser);
    // The switch is set after the push, so it must also work on a screen already in the stack.
    handleInteractivePopDisabled(*browser, true);
    push(stack, screen("Detail"));
    // The first swipe removes Detail, the second leaves Browser where it is, and the third, after
    // the switch is turned back, returns to Home.
    swipeBack();
    EXPECT_EQ(stack->topViewController(), browser); // the screen above still swipes away
    swipeBack();
    EXPECT_EQ(stack->topViewController(), browser);
    handleInteractivePopDisabled(*browser, false);
    swipeBack();
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(FullScreenShims, APanThatWaitsForTheSwipeBackBeginsOnlyOnceItHasFailed)
{
    enum class Place { windowRoot, stackRoot, pushed, pushedWithoutSwipeBack };
    struct Case {
        const char* name;
        Place place;
        CGPoint translation;
        bool panBegins;
        bool pops;
    };
    const Case cases[] = {
        {"no stack: nothing to wait for", Place::windowRoot, {200, 0}, true, false},
        {"root of a stack: the swipe back fails at once", Place::stackRoot, {200, 0}, true, false},
        {"swipe back switched off", Place::pushedWithoutSwipeBack, {200, 0}, true, false},
        {"pushed, rightwards: the swipe back wins", Place::pushed, {200, 0}, false, true},
        {"pushed, leftwards: the swipe back fails", Place::pushed, {-200, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto home = screen("Home");
        // In the two root cases the screen with the pan is Home itself; otherwise it is a second
        // screen pushed over Home.
        auto pager = c.place == Place::stackRoot || c.place == Place::windowRoot ? home : screen("Pager");
        // Stays null in the case without a stack, which is why the last check is guarded.
        std::shared_ptr<UINavigationController> stack;
        if (c.place == Place::windowRoot) {
            window->setRootViewController(home);
            drain();
        } else {
            stack = showStack(home);
            if (pager != home) {
                push(stack, pager);
            }
        }
        if (c.place == Place::pushedWithoutSwipeBack) {
            handleInteractivePopDisabled(*pager, true);
        }
        int began = 0;
        // The handler runs for other states too, so only the change to began is counted: the
        // comparison adds 1 or 0.
        auto pan = make<UIPanGestureRecognizer>([&](UIGestureRecognizer& g) {
            began += g.state() == UIGestureRecognizerState::began;
        });
        pager->view()->addGestureRecognizer(pan);
        // The pan is on the view before it is told to wait for the swipe back. In the case without
        // a stack this call must leave the pan free to begin.
        handleGestureRequireToFail(*pager, pan);

        // The start leaves room for the 200 points of travel: 60 to 260 rightwards, 300 to 100
        // leftwards. Starting at 60 also shows that the swipe back does not need a touch at the
        // very edge.
        synthetic_touches::panAt(window, {c.translation.x > 0 ? 60.0 : 300.0, 400}, c.translation);
        drain();
        EXPECT_EQ(began, c.panBegins ? 1 : 0);
        if (stack) {
            // If the pager is no longer on top, the swipe back has popped it. In the cases here
            // the pan beginning and the pop exclude each other.
            EXPECT_EQ(stack->topViewController() != pager, c.pops);
        }
    }
}

} // namespace
