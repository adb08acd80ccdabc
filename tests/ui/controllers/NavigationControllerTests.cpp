/*
 * Tests a navigation controller by the appearance callbacks of its screens, the state of its bar
 * and the swipe back. The screens write their callbacks into a common log; take() reads and
 * empties it, and drain() lets running transitions finish. The stack changes as soon as it is told
 * to, while the "did" callbacks wait for drain(), so the tests look at the log both before and
 * after it. Swipes are synthetic touches on the window, and their start, length and speed decide
 * whether a screen is popped.
 */
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "tests/ui/controllers/ScreenFixture.hpp"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class NavigationTest : public ControllerTest {};

// A navigation controller subclass that counts what goes through its push.
class CountingNavigation : public UINavigationController {
public:
    using UINavigationController::UINavigationController;
    std::vector<std::shared_ptr<UIViewController>> pushed;
    void pushViewController(const std::shared_ptr<UIViewController>& screen, bool animated) override
    {
        pushed.push_back(screen);
        // Set before the base class pushes, so the flag is already in place when the transition
        // begins.
        screen->hidesBottomBarWhenPushed = true;
        UINavigationController::pushViewController(screen, animated);
    }
};

TEST_F(NavigationTest, PushAndPopSendTheirCallbacksInOrderAndReleaseThePoppedScreen)
{
    auto root = screen("R");
    auto nav = showNavigation(root);
    auto a = screen("A");
    nav->pushViewController(a, true);
    EXPECT_EQ(nav->topViewController(), a); // the stack changes at once
    EXPECT_EQ(a->navigationController(), nav);
    // These three come within the push itself: the new view is loaded first, and it can already
    // see its navigation controller.
    EXPECT_EQ(take(), (Lines{"A.load(in nav)", "R.willDisappear", "A.willAppear"}));
    drain();
    EXPECT_EQ(take(), (Lines{"R.didDisappear", "A.didAppear"}));
    EXPECT_EQ(a->view()->superview(), nav->view());
    // A covered screen stays on the stack but its view leaves the hierarchy; only the top screen's
    // view is attached.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_GT(a->layoutPasses, 0);

    std::weak_ptr<UIViewController> watch = a;
    EXPECT_EQ(nav->popViewController(true), a);
    // Gives up the test's own reference, so from here on `watch` tells whether the controller
    // still holds the screen.
    a.reset();
    EXPECT_EQ(take(), (Lines{"A.willDisappear", "R.willAppear"}));
    EXPECT_FALSE(watch.expired()); // kept until its transition is over
    drain();
    EXPECT_EQ(take(), (Lines{"A.didDisappear", "R.didAppear"}));
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(nav->popViewController(true), nullptr); // the root stays
    EXPECT_EQ(nav->viewControllers(), (UINavigationController::Stack{root}));
}

TEST_F(NavigationTest, TwoPushesInOneTurnBothLandInOrder)
{
    auto nav = showNavigation(screen("R"));
    auto a = screen("A");
    auto b = screen("B");
    nav->pushViewController(a, true);
    nav->pushViewController(b, true);
    // Both screens count at once, although the second transition has not begun.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    drain();
    // B is loaded during its push, but its "will" callbacks wait until A has appeared. Started at
    // once, the second transition would send A.willDisappear before A.didAppear and break the
    // pairs.
    EXPECT_EQ(take(), (Lines{"A.load(in nav)", "R.willDisappear", "A.willAppear", "B.load(in nav)", "R.didDisappear",
                             "A.didAppear", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->viewControllers(), (UINavigationController::Stack{nav->viewControllers()[0], a, b}));
    EXPECT_EQ(b->view()->superview(), nav->view());
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_FALSE(nav->isTransitioning());
}

TEST_F(NavigationTest, StackReplacementNotifiesOnlyWhenTheTopChanges)
{
    auto root = screen("R");
    auto nav = showNavigation(root);
    auto a = screen("A");
    auto b = screen("B");
    nav->setViewControllers({root, a, b}, false);
    drain();
    // Throws away the lines of the setup, so the checks below see just the replacements.
    take();

    std::weak_ptr<UIViewController> watchA = a;
    a.reset();
    // B stays on top, so nothing appears or disappears; A is released all the same, without a
    // callback.
    nav->setViewControllers({root, b}, true); // a middle screen goes
    drain();
    EXPECT_EQ(take(), Lines{});
    EXPECT_TRUE(watchA.expired());

    std::weak_ptr<UIViewController> watchB = b;
    b.reset();
    auto c = screen("C");
    nav->setViewControllers({root, c}, true); // the top is replaced
    drain();
    EXPECT_EQ(take(), (Lines{"C.load(in nav)", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear"}));
    EXPECT_TRUE(watchB.expired());
    // The result lists the screens taken off, not those left. Even without animation the callbacks
    // come in the usual order, complete after drain().
    EXPECT_EQ(nav->popToRootViewController(false), (UINavigationController::Stack{c}));
    drain();
    EXPECT_EQ(take(), (Lines{"C.willDisappear", "R.willAppear", "C.didDisappear", "R.didAppear"}));
}

TEST_F(NavigationTest, TheRootDoesNotGoThroughTheOverridablePush)
{
    auto root = screen("R");
    root->navigationItem()->setTitle("Home");
    // The root is given to the constructor and must not pass through the virtual push. If it did,
    // the override would mark it with hidesBottomBarWhenPushed like any later screen.
    auto nav = make<CountingNavigation>(root);
    window->setRootViewController(nav);
    EXPECT_TRUE(nav->pushed.empty());
    EXPECT_FALSE(root->hidesBottomBarWhenPushed);
    // With a single screen there is nothing to go back to, so no button exists at all.
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "Home");

    auto a = screen("A");
    a->setTitle("Card");
    nav->pushViewController(a, true);
    drain();
    EXPECT_EQ(nav->pushed, (std::vector<std::shared_ptr<UIViewController>>{a}));
    EXPECT_TRUE(a->hidesBottomBarWhenPushed);
    // The root's title was set on its navigation item, this one on the screen itself; the bar has
    // to show both kinds.
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "Card");
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);

    // The back button pops through the controller.
    synthetic_touches::tap(nav->navigationBar()->backButton());
    drain();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "Home");
}

TEST_F(NavigationTest, ContentStartsBelowTheShownBarAndAtTheTopWhenHidden)
{
    DeviceProfile profile = DeviceProfile::current(); // 375 x 812, status bar 44
    auto root = screen("R");
    auto nav = showNavigation(root);
    // 44 + 44 = 88, so the content is 812 - 88 = 724 points high.
    CGFloat barBottom = profile.statusBarHeight + UINavigationBar::barHeight;
    EXPECT_EQ(nav->navigationBar()->frame(), (CGRect{0, profile.statusBarHeight, 375, 44}));
    EXPECT_EQ(root->view()->frame(), (CGRect{0, barBottom, 375, 812 - barBottom}));
    nav->setNavigationBarHidden(true, false);
    // Without the bar the content takes the status bar's 44 points as well, not just those of the
    // bar.
    EXPECT_EQ(root->view()->frame(), (CGRect{0, 0, 375, 812}));

    // An overlay added to the controller's view lies above the bar.
    auto overlay = make<UIView>(CGRect{0, 0, 375, 100});
    nav->view()->addSubview(overlay);
    // The last subview is drawn on top, so the controller must not put its bar above views added
    // later.
    EXPECT_EQ(nav->view()->subviews().back(), overlay);
}

TEST_F(NavigationTest, PerScreenBarHidingIsAppliedWhenEverAScreenBecomesTop)
{
    auto root = screen("R");
    // Set before the screen is shown, so the bar is hidden from the first display.
    root->setPrefersNavigationBarHidden(true);
    auto nav = showNavigation(root);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    auto a = screen("A");
    nav->pushViewController(a, true); // push
    drain();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    a->setPrefersNavigationBarHidden(true); // changed while on top: at once
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // Taken back before the pop. The bar hidden after it is then due to the root's wish and not
    // left over from this screen.
    a->setPrefersNavigationBarHidden(false);

    nav->popViewController(true); // pop
    drain();
    EXPECT_TRUE(nav->isNavigationBarHidden());

    auto b = screen("B");
    // Belongs to this screen alone: the recognizer is disabled while b is on top, enabled once c
    // covers it, and disabled again when the swipe returns to b.
    b->setInteractivePopDisabled(true);
    nav->setViewControllers({root, b}, false); // stack replacement
    drain();
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());

    auto c = screen("C");
    nav->pushViewController(c, false);
    drain();
    EXPECT_TRUE(nav->interactivePopGestureRecognizer()->isEnabled());
    synthetic_touches::panAt(window, {5, 400}, {300, 0}); // swipe back to b
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled());
}

TEST_F(NavigationTest, SwipeBackFromTheLeftEdgePopsWithTheNormalCallbacks)
{
    auto root = screen("R");
    auto nav = showNavigation(root);
    auto a = screen("A");
    nav->pushViewController(a, true);
    drain();
    take();

    synthetic_touches::panAt(window, {200, 400}, {150, 0}); // not from the edge
    // From the edge, but 60 points in 2 seconds: 30 points a second and less than a sixth of the
    // width. The drag begins and is then cancelled.
    synthetic_touches::panAt(window, {5, 400}, {60, 0}, 10, 2.0); // short and slow
    EXPECT_EQ(nav->topViewController(), a);
    // A cancelled swipe leaves no callbacks behind, so the screens must not be told anything
    // before it is sure that the pop goes through.
    EXPECT_EQ(take(), Lines{});
    EXPECT_TRUE(a->view()->transform().isIdentity()); // back in place after the cancelled drag

    // 250 of 375 points is two thirds of the width, enough to pop by distance.
    synthetic_touches::panAt(window, {5, 400}, {250, 0});
    drain();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(take(), (Lines{"A.willDisappear", "R.willAppear", "A.didDisappear", "R.didAppear"}));

    // With one screen left the swipe does nothing, and a fast flick pops like a long one.
    synthetic_touches::panAt(window, {5, 400}, {250, 0});
    EXPECT_EQ(take(), Lines{});
    nav->pushViewController(screen("B"), false);
    drain();
    take();
    // The same 60 points that were too few above, now in 0.04 seconds: 1500 points a second, so
    // the speed decides.
    synthetic_touches::panAt(window, {5, 400}, {60, 0}, 4, 0.04);
    drain();
    EXPECT_EQ(nav->topViewController(), root);
}

// A delegate that refuses every swipe back.
class RefusingDelegate : public UIGestureRecognizerDelegate {
public:
    // Answers false outright, so the swipe cannot begin however long or fast it is.
    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return false; }
};

TEST_F(NavigationTest, SwipeBackHasAWeakReplaceableDelegateAndCanBeAFailureRequirement)
{
    auto nav = showNavigation(screen("R"));
    auto a = screen("A");
    nav->pushViewController(a, false);
    drain();
    auto pop = nav->interactivePopGestureRecognizer();
    // Kept in a local because the recognizer holds its delegate weakly, and setDelegate() below
    // puts another in its place.
    auto own = pop->delegate(); // the controller's own, which a stand-in may ask
    ASSERT_NE(own, nullptr);

    // A stand-in that only listens: it hears what the own delegate answers for each swipe.
    class Listening : public UIGestureRecognizerDelegate {
    public:
        // Has to be set before the first swipe, as the callback below calls through it without a
        // check.
        std::shared_ptr<UIGestureRecognizerDelegate> inner;
        std::vector<std::optional<bool>> answers;
        std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer& g) override
        {
            answers.push_back(inner->gestureRecognizerShouldBegin(g));
            // Refuses whatever the own delegate has said. That separates the two: the recorded
            // answer can be true while the screen stays.
            return false;
        }
    };
    auto listening = std::make_shared<Listening>();
    listening->inner = own;
    pop->setDelegate(listening);
    synthetic_touches::panAt(window, {5, 400}, {250, 0});
    // Asked once for the one swipe, and willing: there are two screens, so a pop would have been
    // possible.
    EXPECT_EQ(listening->answers, (std::vector<std::optional<bool>>{true}));
    EXPECT_EQ(nav->topViewController(), a); // the stand-in refused

    auto refusing = std::make_shared<RefusingDelegate>();
    pop->setDelegate(refusing);
    synthetic_touches::panAt(window, {5, 400}, {250, 0});
    drain();
    EXPECT_EQ(nav->topViewController(), a);
    refusing.reset(); // held weakly: gone with its owner
    // The recognizer clears itself rather than keep a dead pointer. With no delegate left, the
    // last swipe of this test is free to pop again.
    EXPECT_EQ(pop->delegate(), nullptr);

    // A screen's own pan waits for the swipe back to fail: from the edge the swipe wins.
    int screenPans = 0;
    auto screenPan = make<UIPanGestureRecognizer>([&](UIGestureRecognizer& g) {
        // Adds 1 when a pan ends and 0 for every other state, so a pan that is cancelled or fails
        // does not count.
        screenPans += g.state() == UIGestureRecognizerState::ended;
    });
    // The pan can begin only after the swipe back has failed. A touch from the middle fails it at
    // once and the pan ends normally; from the edge the swipe succeeds and the pan stays at its
    // count of 1.
    screenPan->require(pop);
    a->view()->addGestureRecognizer(screenPan);
    synthetic_touches::panAt(window, {200, 400}, {100, 0});
    EXPECT_EQ(screenPans, 1);
    synthetic_touches::panAt(window, {5, 400}, {250, 0});
    drain();
    EXPECT_EQ(screenPans, 1);
    EXPECT_EQ(nav->topViewController(), nav->viewControllers().front());
}

TEST_F(NavigationTest, BarShowsTheTopItemsAndFollowsTheirChanges)
{
    auto root = screen("R");
    auto nav = showNavigation(root);
    auto bar = nav->navigationBar();
    int taps = 0;
    auto done = make<UIBarButtonItem>("Done", UIBarButtonItemStyle::done, [&](UIBarButtonItem&) { ++taps; });
    // The button and the title are set after the screen is on display, so the bar has to notice
    // changes to the item it already shows.
    root->navigationItem()->setRightBarButtonItem(done);
    root->setTitle("Wallet");
    EXPECT_EQ(bar->titleLabel()->text(), "Wallet");
    auto doneView = bar->viewForItem(*done);
    ASSERT_NE(doneView, nullptr);
    EXPECT_EQ(doneView->superview(), bar);
    EXPECT_LE(doneView->frame().maxX(), 375);
    synthetic_touches::tap(doneView);
    EXPECT_EQ(taps, 1);
    done->setEnabled(false);
    // The view is looked up again, so the check holds whether the bar has kept the button's view
    // or made a new one after the change.
    synthetic_touches::tap(bar->viewForItem(*done));
    EXPECT_EQ(taps, 1);

    // A custom title view replaces the label; appearance records are copies.
    auto logo = make<UIView>(CGRect{0, 0, 80, 30});
    root->navigationItem()->setTitleView(logo);
    EXPECT_EQ(logo->superview(), bar);
    EXPECT_TRUE(bar->titleLabel()->isHidden());
    // Centred in the 375 x 44 bar at its own size: (375 - 80) / 2 = 147.5 and (44 - 30) / 2 = 7.
    EXPECT_EQ(logo->frame(), (CGRect{147.5, 7, 80, 30}));
    auto look = bar->standardAppearance();
    look.backgroundColor = UIColor::fromRGB(0x101828);
    // Still white, because `look` is a copy. Editing it has no effect on the bar until it is
    // handed back through setStandardAppearance().
    EXPECT_EQ(bar->effectiveAppearance().backgroundColor, UIColor::white());
    bar->setStandardAppearance(look);
    EXPECT_EQ(bar->backgroundView()->backgroundColor(), UIColor::fromRGB(0x101828));
    EXPECT_FALSE(bar->isTranslucent());
}

} // namespace
