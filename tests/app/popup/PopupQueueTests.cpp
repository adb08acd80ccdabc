/*
 * Drives popups through the shared queue on a test window and checks who is on screen, which
 * dismiss block runs and what is released. A request puts a popup in BasePopupViewGroup; at its
 * turn a PopupPresentationController presents it from a screen, and hiding it takes it out and
 * lets the next one in. Presenting and dismissing finish later than the call that starts them, so
 * a test calls drain() before it looks at the outcome, and leaves it out to catch a state in
 * between. The queue is shared by the whole process, so a popup left in it would hold up later
 * ones.
 */
#include "app/popup/BasePopupView.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

class PopupQueueTest : public ScreenTest {
protected:
    // The zero width is not what the popup ends up with: it takes a share of the screen width
    // instead. The height of 120 leaves plenty of backdrop to tap.
    static std::shared_ptr<BasePopupView> popup() { return make<BasePopupView>(CGRect{0, 0, 0, 120}); }
    // The popup on screen, or nullptr.
    std::shared_ptr<UIView> onScreen() const
    {
        // Looks at what `root` itself presents. An ordinary modal screen fails the cast and gives
        // nullptr, and so does a popup presented from some other screen; tests with other
        // presenters use `controllerOf`.
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(root->presentedViewController());
        return controller ? controller->popupView() : nullptr;
    }
    // The point near the top left corner lies outside the popup: one 341.25 wide, centred on 375,
    // starts at about x = 17.
    void tapBackdrop() { synthetic_touches::tapAt(window, {10, 20}); drain(); }
    // The controller presenting `popup`, or nullptr.
    static std::shared_ptr<PopupPresentationController> controllerOf(const BasePopupView& popup)
    {
        return PopupPresentationController::presenting(popup);
    }
    // Lines written at error level.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> found;
        for (const auto& [level, text] : log.lines()) {
            if (level == LogLevel::error) {
                found.push_back(text);
            }
        }
        return found;
    }
    // A reference to the live queue, so a check made after a dismissal sees the new contents.
    static const std::vector<std::shared_ptr<BasePopupView>>& queue() { return BasePopupViewGroup::shared().views(); }
    // A new screen, the root of a window of its own: shown, but not the screen on display.
    std::shared_ptr<UIViewController> screenElsewhere()
    {
        auto screen = make<UIViewController>();
        // A separate window leaves `root` in place on the main one, so the two possible presenters
        // can be told apart.
        otherWindow->setRootViewController(screen);
        return screen;
    }
    // A new screen pushed on a stack that becomes the window's root.
    std::shared_ptr<UIViewController> pushedScreen()
    {
        auto screen = make<UIViewController>();
        // The stack gets a bottom screen first, because a navigation controller does not pop its
        // root; the pushed screen can then be popped by a test.
        stack = make<UINavigationController>(make<UIViewController>());
        window->setRootViewController(stack);
        stack->pushViewController(screen, false);
        drain();
        return screen;
    }

    // Part of the fixture, so the capture is running before a test makes its first request.
    ConsoleLogCapture log;
    std::shared_ptr<UIWindow> otherWindow = make<UIWindow>();
    std::shared_ptr<UINavigationController> stack;
};

class HalfWidthPopup : public BasePopupView {
public:
    // C++ does not dispatch to a subclass while a base constructor runs. The width must therefore
    // be worked out once the object is complete, or this popup would get the base share, 341.25,
    // instead of 187.5.
    CGFloat widthAdaptePercent() const override { return 0.5; }
};

TEST_F(PopupQueueTest, PopupsShowOneAtATimeInArrivalOrder)
{
    auto a = popup(), b = popup(), c = popup();
    a->showPopup();
    b->showPopup();
    c->showPopup();
    drain();
    EXPECT_EQ(onScreen(), a);
    // The popup on screen keeps its place in the queue until it is hidden, so the count is three
    // and not two.
    EXPECT_EQ(BasePopupViewGroup::shared().views().size(), 3u);
    // The queue as each request found it.
    auto messages = log.messages();
    ASSERT_GE(messages.size(), 2u);
    // The line is written before the new popup joins: the first request logs an empty list, the
    // second logs `a` alone.
    EXPECT_EQ(messages[0], "\xF0\x9F\x92\x9A [[]]");
    EXPECT_EQ(messages[1], "\xF0\x9F\x92\x9A [[\"Vorlix.BasePopupView\"]]");

    a->dismiss();
    drain();
    EXPECT_EQ(onScreen(), b);
    b->dismiss();
    drain();
    EXPECT_EQ(onScreen(), c);
    c->dismiss();
    drain();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_TRUE(BasePopupViewGroup::shared().views().empty());
}

TEST_F(PopupQueueTest, TheBackdropTapFollowsThePopupsFlag)
{
    auto a = popup(), b = popup();
    int dismissed = 0;
    a->setDismissBlock([&] { ++dismissed; });
    // Set on `b` alone, so the same tap has to be judged by the popup that is on screen at that
    // moment.
    b->backgoundTapDismissEnable = false;
    a->showPopup();
    b->showPopup();
    drain();

    tapBackdrop();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(onScreen(), b);
    // The tap that closed `a` must not carry over, and this second one meets a popup that refuses
    // it.
    tapBackdrop();
    EXPECT_EQ(onScreen(), b);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(PopupQueueTest, DismissRunsItsBlockOnceAfterThePopupIsGone)
{
    auto a = popup(), b = popup();
    // Fails the test if it runs: a block passed to `dismiss` takes the place of one set before.
    a->setDismissBlock([] { FAIL() << "replaced by the block given to dismiss"; });
    a->showPopup();
    b->showPopup();
    drain();
    int runs = 0;
    std::shared_ptr<UIView> showingThen;
    a->dismiss([&] {
        ++runs;
        // Records the screen from inside the block, which shows the order of events and not just
        // the final state.
        showingThen = onScreen();
    });
    drain();
    // The second pass gives a block that was wrongly queued twice the chance to show itself.
    drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(showingThen, b); // the queue moved on before the block ran
    EXPECT_EQ(a->superview(), nullptr);
}

TEST_F(PopupQueueTest, APopupThatCannotBePresentedDoesNotBlockTheQueue)
{
    window->setRootViewController(nullptr); // no screen to present from
    auto a = popup();
    a->showPopup();
    drain();
    // A popup that finds no presenter is dropped from the queue. If it stayed at the front, `b`
    // below would never get its turn.
    EXPECT_TRUE(BasePopupViewGroup::shared().views().empty());

    window->setRootViewController(root);
    auto b = popup();
    b->showPopup();
    drain();
    EXPECT_EQ(onScreen(), b);
}

TEST_F(PopupQueueTest, DefaultWidthIsAShareOfTheScreen)
{
    EXPECT_DOUBLE_EQ(popup()->frame().width(), 341.25); // 375 x 0.91
    // The subclass's rule is in force while the base initialises.
    EXPECT_DOUBLE_EQ(make<HalfWidthPopup>()->frame().width(), 187.5);
}

TEST(PopupWidthTest, TheDefaultShareChangesAt400Points)
{
    // The share is 0.91 below 400 points and 0.8 from 400 on: 399 x 0.91 = 363.09, but 400 x 0.8 =
    // 320. A popup is thus narrower on a slightly wider screen.
    const std::pair<double, double> cases[] = {{375, 341.25}, {399, 363.09}, {400, 320}, {414, 331.2}};
    for (auto [screen, width] : cases) {
        SCOPED_TRACE(screen);
        // Clears what the previous width left behind. The profile is then set before the popup is
        // made, because the width is read from it at creation.
        resetProcessState();
        auto device = DeviceProfile::notchedPhone();
        device.screenWidth = screen;
        DeviceProfile::set(device);
        EXPECT_NEAR(make<BasePopupView>()->frame().width(), width, 1e-9);
    }
    // Leaves no altered device profile for the tests that follow.
    resetProcessState();
}

TEST_F(PopupQueueTest, TheThirdRequestLogsBothWaitingPopups)
{
    auto a = popup();
    a->showPopup();
    a->showPopup(); // the same object twice while on screen: two entries
    popup()->showPopup();
    drain();
    auto messages = log.messages();
    ASSERT_GE(messages.size(), 3u);
    // A request does not look for duplicates, so `a` is listed once for each time it was asked
    // for.
    EXPECT_EQ(messages[2], "\xF0\x9F\x92\x9A [[\"Vorlix.BasePopupView\", \"Vorlix.BasePopupView\"]]");
    ASSERT_EQ(queue().size(), 3u);

    a->dismiss();
    drain();
    // One hide removes both entries of `a`; it is not shown a second time.
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_NE(onScreen(), a);
    EXPECT_EQ(onScreen(), queue().front());
}

TEST_F(PopupQueueTest, TheBackdropTapCanBeSwitchedOffThroughConfig)
{
    auto a = popup();
    int dismissed = 0;
    a->setDismissBlock([&] { ++dismissed; });
    // The popup's own flag stays at its default, which allows the tap. The config receives the
    // finished controller, so its setting is the one that counts.
    a->showPopup(BasePopupView::Style::alert, nullptr,
                 [](PopupPresentationController& controller) { controller.dismissesOnBackdropTap = false; });
    drain();
    tapBackdrop();
    EXPECT_EQ(onScreen(), a);
    EXPECT_EQ(dismissed, 0);
}

TEST_F(PopupQueueTest, DismissWithoutABlockClearsTheEarlierOne)
{
    auto a = popup();
    // Calling `dismiss()` without a block is not neutral: it replaces the earlier block with
    // nothing.
    a->setDismissBlock([] { FAIL() << "cleared by dismiss()"; });
    a->showPopup();
    drain();
    a->dismiss();
    drain();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_FALSE(a->dismissBlock());
}

TEST_F(PopupQueueTest, ABlockGivenToAWaitingPopupRunsOnceOnItsBackdropTap)
{
    auto a = popup(), b = popup();
    a->showPopup();
    b->showPopup();
    drain();
    int runs = 0;
    b->dismiss([&] { ++runs; }); // still waiting: it stays queued and keeps the block
    // Checked without a drain, straight after the call: dismissing a popup whose turn has not come
    // neither removes it nor runs the block.
    EXPECT_EQ(queue().size(), 2u);
    EXPECT_EQ(runs, 0);
    a->dismiss();
    drain();
    EXPECT_EQ(onScreen(), b);
    // The tap carries no block of its own, so the one stored while `b` was waiting is used.
    tapBackdrop();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_FALSE(b->dismissBlock());
}

TEST_F(PopupQueueTest, AGivenScreenPresentsElseTheScreenOnDisplayAtThePopupsTurn)
{
    auto elsewhere = screenElsewhere();
    auto a = popup();
    // With a screen given, the popup appears there although `root` is the one on display.
    a->showPopup(BasePopupView::Style::alert, elsewhere);
    drain();
    ASSERT_NE(controllerOf(*a), nullptr);
    EXPECT_EQ(controllerOf(*a)->presentingViewController(), elsewhere);
    a->dismiss();
    drain();

    auto b = popup(), c = popup();
    b->showPopup();
    c->showPopup(); // asked for while `root` is on display
    drain();
    auto next = make<UIViewController>();
    window->setRootViewController(next); // ends `b` like a dismissal
    drain();
    ASSERT_NE(controllerOf(*c), nullptr);
    // No screen was named for `c`, so the choice is made at its turn. Had it been made at the
    // request, the presenter would be `root`, which is no longer in the window.
    EXPECT_EQ(controllerOf(*c)->presentingViewController(), next);
}

TEST_F(PopupQueueTest, APopupAskedForOverAModalScreenAppearsAboveIt)
{
    auto modal = make<UIViewController>();
    root->present(modal, false);
    drain();
    auto a = popup();
    int runs = 0;
    a->showPopup(BasePopupView::Style::alert, root); // `root` already presents `modal`
    drain();
    ASSERT_NE(controllerOf(*a), nullptr);
    // A controller that already presents something cannot present again, so the popup goes to the
    // end of the chain, here `modal`, and no error is logged.
    EXPECT_EQ(controllerOf(*a)->presentingViewController(), modal);
    EXPECT_TRUE(errors().empty());
    a->dismiss([&] { ++runs; });
    drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(modal->presentedViewController(), nullptr);
    // Closing the popup must take away the popup alone and leave the modal screen below it
    // standing.
    EXPECT_EQ(root->presentedViewController(), modal);
}

TEST_F(PopupQueueTest, APopupThatFailsAtItsTurnLeavesTheQueueWithOneErrorLineAndIsReleased)
{
    // In turn: no screen given and none in the window, a controller that cannot be created, a
    // controller UIKit-style rules refuse because it already has a parent, and a given screen that
    // has left its stack.
    enum class Failure { noRootScreen, noController, refused, screenPopped };
    for (Failure failure : {Failure::noRootScreen, Failure::noController, Failure::refused, Failure::screenPopped}) {
        SCOPED_TRACE(static_cast<int>(failure));
        // `blocker` holds the screen while the failure is prepared, so that it strikes at the turn
        // of `failing`. `next` proves that the queue goes on afterwards.
        auto blocker = popup(), failing = popup(), next = popup();
        std::weak_ptr<BasePopupView> weakFailing = failing;
        auto screen = pushedScreen(); // the failing popup's presenter
        std::weak_ptr<UIViewController> weakScreen = screen;
        auto other = screenElsewhere(); // the next popup's
        auto parent = make<UIViewController>(); // adopts the controller, so its presentation is refused
        BasePopupView::Config config;
        if (failure == Failure::refused) {
            config = [parent](PopupPresentationController& controller) {
                parent->addChild(std::static_pointer_cast<UIViewController>(sharedOf(&controller)));
            };
        }
        blocker->showPopup();
        failing->showPopup(BasePopupView::Style::alert, failure == Failure::noRootScreen ? nullptr : screen, config);
        next->showPopup(BasePopupView::Style::alert, other);
        // The test lets go of its own references to the screen and the config, so that the expiry
        // checks below measure what the queue and the popup still hold.
        screen.reset();
        config = nullptr;
        drain();
        // Counted here so that the check below covers this turn alone and not the rounds before.
        auto errorsBefore = errors().size();
        if (failure == Failure::noRootScreen) {
            window->setRootViewController(nullptr); // ends `blocker` too
        }
        if (failure == Failure::noController) {
            // Armed after `blocker` has its controller; any earlier, and the failure would hit
            // `blocker` instead of `failing`.
            PopupPresentationController::failNextCreationForTesting();
        }
        if (failure == Failure::screenPopped) {
            stack->popViewController(false);
            drain();
        }
        blocker->dismiss();
        drain();

        // Exactly one more line: the failure is neither silent nor reported twice.
        ASSERT_EQ(errors().size(), errorsBefore + 1);
        EXPECT_NE(errors().back().find("popup not presented"), std::string::npos);
        EXPECT_NE(errors().back().find("Vorlix.BasePopupView"), std::string::npos);
        ASSERT_EQ(queue().size(), 1u);
        EXPECT_EQ(queue().front(), next);
        EXPECT_NE(controllerOf(*next), nullptr);
        next->dismiss();
        drain();
        EXPECT_TRUE(queue().empty());

        if (failure == Failure::screenPopped) {
            EXPECT_TRUE(weakScreen.expired()); // the failing popup let go of it at its turn
        }
        // Apart from the popped case, the window and the stack still own the screen, and `parent`
        // may own the refused controller. They are released first so that a pointer still alive
        // points to a real leak.
        window->setRootViewController(nullptr);
        stack.reset();
        failing.reset();
        parent.reset();
        EXPECT_TRUE(weakFailing.expired());
        EXPECT_TRUE(weakScreen.expired());
    }
}

TEST_F(PopupQueueTest, RemovingAPopupThatIsNotQueuedChangesNothing)
{
    auto a = popup(), b = popup(), stranger = popup();
    a->showPopup();
    b->showPopup();
    drain();
    // Removing a popup that was never queued must not end the turn of `a` or advance the queue.
    BasePopupViewGroup::remove(stranger);
    drain();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(queue().size(), 2u);
    EXPECT_EQ(onScreen(), a);
    int runs = 0;
    // A normal dismissal afterwards shows that the queue still works for the popups in it.
    a->dismiss([&] { ++runs; });
    drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(onScreen(), b);
}

TEST_F(PopupQueueTest, OneDismissalRunsAtMostOneBlock)
{
    auto a = popup(), b = popup();
    a->showPopup();
    b->showPopup();
    drain();
    int first = 0, second = 0;
    a->dismiss([&] { ++first; });
    // The flag is up as soon as `dismiss` returns, before the dismissal has finished. It is what
    // lets the calls below be ignored.
    EXPECT_TRUE(a->isDismissing());
    a->dismiss([&] { ++second; }); // a double tap
    synthetic_touches::tapAt(window, {10, 20}); // and a backdrop tap during the dismissal
    drain();
    EXPECT_EQ(first, 1);
    // The first caller's block wins. A second one is dropped, not stored for later.
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(a->isDismissing());
    EXPECT_EQ(onScreen(), b); // the backdrop tap did not reach `b`
}

TEST_F(PopupQueueTest, DismissWhileTheControllerIsBeingDismissedIsIgnored)
{
    // The state a backdrop tap leaves between its start and the hide (a synthetic tap runs the
    // whole dismissal before it returns, so the presenter's own dismiss starts it here).
    auto a = popup();
    int late = 0;
    a->showPopup();
    drain();
    // The dismissal starts from the presenter and not from the popup, yet the popup must report it
    // as its own.
    root->dismiss(true);
    EXPECT_TRUE(a->isDismissing());
    a->dismiss([&] { ++late; });
    drain();
    // The late block is thrown away: by then the dismissal is already settled.
    EXPECT_EQ(late, 0);
    EXPECT_FALSE(a->isDismissing());
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_TRUE(queue().empty());
}

TEST_F(PopupQueueTest, APopupShownAgainDoesNotRerunItsOldBlock)
{
    auto a = popup();
    int runs = 0;
    a->showPopup();
    drain();
    a->dismiss([&] { ++runs; });
    drain();
    EXPECT_EQ(runs, 1);
    a->showPopup();
    drain();
    ASSERT_EQ(onScreen(), a);
    // A tap adds no block, so one left over from the first showing would run here and make the
    // count 2.
    tapBackdrop();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_EQ(runs, 1);
}

TEST_F(PopupQueueTest, AHiddenPopupAndItsScreenAreReleased)
{
    auto screen = pushedScreen();
    std::weak_ptr<UIViewController> weakScreen = screen;
    auto a = popup();
    std::weak_ptr<BasePopupView> weakPopup = a;
    a->showPopup(BasePopupView::Style::actionSheet, screen);
    screen.reset();
    drain();
    ASSERT_NE(controllerOf(*a), nullptr);
    // A block is passed on purpose, so that the release is also checked for a dismissal that has
    // one to run.
    a->dismiss([] {});
    drain();
    stack->popViewController(false);
    drain();
    // `a` is still held at this point, so the popup itself must have let go of its screen once
    // hidden.
    EXPECT_TRUE(weakScreen.expired());
    a.reset();
    EXPECT_TRUE(weakPopup.expired());
}

} // namespace
