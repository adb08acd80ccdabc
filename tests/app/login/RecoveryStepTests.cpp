// The two steps of password recovery: one layout and one button rule, each step's check and
// request, and what their answers do.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/login/ForgetPwdViewController.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/login/ResetPwdViewController.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/login/FormDrivers.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/app/support/ToastTexts.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace form_drivers;

namespace {

// Tests the address step and the new-password step one at a time, each placed by `show` in a
// hand-built navigation stack, so neither needs a launch or the step before it. The server answers
// from its sandbox or with an answer scripted for a path, and the tests then look at the recorded
// request, the stack, the toasts and the loading indicator. A request's effects can be checked
// only after `press`, waitForAnswers and a further drain, in that order. The fault tests at the
// end describe the same two steps as FaultScreen values and pass them to one common rule.
class RecoveryStepTest : public ScreenTest {
protected:
    // `screen` on top of `below`, in a navigation controller at the window's root.
    template <class T>
    std::shared_ptr<T> show(std::shared_ptr<T> screen, std::vector<std::shared_ptr<UIViewController>> below = {})
    {
        // `below` is the test's own copy, listed from the bottom up. With nothing below, the
        // screen itself becomes front() and the root of the stack.
        below.push_back(screen);
        // Each call replaces the navigation controller, so a loop over cases starts every case
        // with a new stack.
        navigation = make<BaseNavigationViewController>(below.front());
        navigation->setViewControllers(below);
        window->setRootViewController(navigation);
        drain();
        return screen;
    }
    // Sets by hand the address and code that go out beside the typed password. An empty code is
    // allowed and is used to test a request without one.
    std::shared_ptr<ResetPwdViewController> resetScreen(const std::string& code = "123456")
    {
        auto reset = make<ResetPwdViewController>();
        reset->email = "ann@example.com";
        reset->code = code;
        return reset;
    }
    void press(UIViewController& screen, const std::string& title)
    {
        screen.view()->endEditing(true);
        synthetic_touches::tap(findButton(screen.view(), title));
        // Runs what the tap set off, such as the error text or the start of a request. The
        // server's answer needs its own wait and another drain.
        drain();
    }
    // The indicator belongs to the screen's own view, so this also works for a screen that lies
    // covered in the stack.
    static bool isLoading(UIViewController& screen) { return ToastCenter::shared().toastActivityView(*screen.view()) != nullptr; }
    // Window coordinates let views nested at different depths be compared with each other and with
    // the window's edges.
    CGRect frameOf(const std::shared_ptr<UIView>& view) const { return view->convertRect(view->bounds(), window.get()); }

    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(RecoveryStepTest, BothStepsShareOneLayoutAndOneButtonRule)
{
    struct Step {
        std::shared_ptr<UIViewController> screen;
        std::string title;
        std::string placeholder;
        std::string button;
    };
    for (const auto& step : {Step{make<ForgetPwdViewController>(), "Forget Password", "Email address", "Continue"},
                             Step{resetScreen(), "Reset Password", "New password", "Confirm"}}) {
        SCOPED_TRACE(step.title);
        show(step.screen);
        auto& screen = *step.screen;
        // The picture's distance is taken from the top of the screen's own view, wherever the
        // navigation controller puts it; the button is measured from the bottom of the window.
        auto top = screen.view()->convertRect(screen.view()->bounds(), window.get()).minY();
        auto picture = find<UIImageView>(screen.view());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->bounds().size, (CGSize{156, 166}));
        ASSERT_TRUE(picture->image());
        const CGSize shape = picture->image()->size();
        // The view's bounds are the box, not the picture, so the rectangle actually drawn is
        // worked out from the content mode. A picture stretched to the box would have the ratio
        // 156 / 166, about 0.94, whatever its own shape.
        const CGRect drawn = contentModeRect(picture->contentMode, shape, picture->bounds());
        EXPECT_NEAR(drawn.width() / drawn.height(), shape.width / shape.height, 0.001) << "not stretched to the box";
        EXPECT_DOUBLE_EQ(frameOf(picture).minY() - top, 40);
        EXPECT_DOUBLE_EQ(frameOf(picture).midX(), screenWidth() / 2);
        EXPECT_TRUE(findLabel(screen.view(), step.title));
        auto textField = field(screen, 0);
        ASSERT_TRUE(textField);
        EXPECT_EQ(textField->placeholder(), step.placeholder);
        EXPECT_DOUBLE_EQ(frameOf(textField).minX(), 24);
        // A margin of 24 on both sides: in a window 390 wide the field runs from 24 to 366 and is
        // 342 wide.
        EXPECT_DOUBLE_EQ(frameOf(textField).width(), screenWidth() - 48);
        auto button = findButton(screen.view(), step.button);
        ASSERT_TRUE(button);
        EXPECT_DOUBLE_EQ(frameOf(button).minX(), 24);
        EXPECT_DOUBLE_EQ(frameOf(button).maxX(), screenWidth() - 24);
        // The button ends 16 above the bottom safe area: with a height of 844 and a safe area of
        // 34, at 794.
        EXPECT_DOUBLE_EQ(frameOf(button).maxY(), window->bounds().height() - bottomSafeAreaHeight() - 16);

        // The button follows the raw text and asks only whether there is any. Trimming and format
        // checks wait until it is pressed, which is why a lone space enables it.
        EXPECT_FALSE(button->isEnabled());
        textField->typeForTesting(" ");
        EXPECT_TRUE(button->isEnabled()) << "a space counts";
        textField->deleteBackwardForTesting();
        EXPECT_FALSE(button->isEnabled());
    }
}

TEST_F(RecoveryStepTest, TheAddressIsTrimmedThenCheckedWhole)
{
    struct Case {
        std::string typed;
        // No value means the screen itself must refuse the text and show its error.
        std::optional<std::string> sent;
    };
    const Case cases[] = {
        {"Ann@Example.COM", "Ann@Example.COM"},
        {" a@b.co \n", "a@b.co"},
        {"John a@b.co", std::nullopt},
        {"   ", std::nullopt},
    };
    // Counts accepted cases only, as the server's answers add up over the loop: the first case
    // waits for 1, the second for 2.
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto screen = show(make<ForgetPwdViewController>());
        field(*screen, 0)->typeForTesting(c.typed);
        press(*screen, "Continue");
        EXPECT_EQ(showsError(*field(*screen, 0), "Format error!"), !c.sent);
        if (!c.sent) {
            EXPECT_FALSE(isLoading(*screen)) << "nothing sent";
            continue;
        }
        ASSERT_TRUE(waitForAnswers("/user/vcode/send", ++sent));
        drain();
        EXPECT_EQ(requestsTo("/user/vcode/send").back().field("dest"), *c.sent);
        EXPECT_EQ(requestsTo("/user/vcode/send").back().field("type"), "EMAIL");
        auto page = std::dynamic_pointer_cast<VerificationCodeViewController>(navigation->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->email, *c.sent);
        EXPECT_EQ(page->type, VerificationCodeType::forgetpwd);
        // The step now lies under the code page; an indicator left on it would meet the user on
        // the way back.
        EXPECT_FALSE(isLoading(*screen));
    }
}

// Continue again within a minute (back from the code page): the peer refuses a new code (632)
// while the one it sent still works. The code page comes all the same, its Resend waiting the
// seconds the peer named, and the person is told once.
TEST_F(RecoveryStepTest, ContinueAgainWithinAMinuteOpensTheCodePageWithThePeersWait)
{
    // The clock function holds its own reference to this value, so adding to it moves the peer's
    // time. It is atomic because the peer may read it while the test changes it.
    auto peerNow = std::make_shared<std::atomic<std::int64_t>>(1'767'225'600'000);
    server.sandbox().setClockForTesting([peerNow] { return peerNow->load(); });
    auto screen = show(make<ForgetPwdViewController>());
    field(*screen, 0)->typeForTesting("ann@example.com");
    press(*screen, "Continue");
    ASSERT_TRUE(waitForAnswers("/user/vcode/send", 1));
    drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<VerificationCodeViewController>(navigation->topViewController()));
    navigation->popViewController(false);
    drain();

    *peerNow += 30'000;
    // Forgets what the first Continue may have shown, so the list compared below belongs to the
    // second one.
    forgetToasts();
    press(*screen, "Continue");
    ASSERT_TRUE(waitForAnswers("/user/vcode/send", 2));
    drain();
    auto page = std::dynamic_pointer_cast<VerificationCodeViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->type, VerificationCodeType::forgetpwd);
    // The clock moved on by 30'000 ms, so 30 of the 60 seconds are left.
    EXPECT_EQ(page->resendIn, 30);
    // Comparing the whole list checks the wording and also that nothing else was shown beside it.
    EXPECT_EQ(toastTexts(), std::vector<std::string>{RS::verify_Code_Still_Valid()});
    server.sandbox().setClockForTesting(nullptr);
}

TEST_F(RecoveryStepTest, ARefusedOrLateAnswerLeavesTheStackAlone)
{
    // Refused: the screen stays as it was and says why, once (the request layer leaves 630 to it).
    auto screen = show(make<ForgetPwdViewController>());
    field(*screen, 0)->typeForTesting("ann@example.com");
    server.script("POST", "/user/vcode/send", Answer::envelope(630, "too many codes"));
    press(*screen, "Continue");
    ASSERT_TRUE(waitForAnswers("/user/vcode/send", 1));
    drain();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(isLoading(*screen));
    ASSERT_EQ(ToastCenter::shared().toasts().size(), 1u);
    EXPECT_EQ(ToastCenter::shared().toasts().front().text, "too many codes");

    // Closed before the answer: nothing is pushed, and the new-password step pops nothing.
    auto below = make<UIViewController>();
    using Step = std::function<std::shared_ptr<UIViewController>()>;
    // The list holds functions, not screens: a screen kept here would have a second owner and
    // could not go away when popped.
    const std::vector<std::pair<std::string, Step>> steps = {
        {"/user/vcode/send", [] { return make<ForgetPwdViewController>(); }},
        {"/user/auth/password/reset", [&] { return resetScreen(); }},
    };
    for (const auto& [path, step] : steps) {
        SCOPED_TRACE(path);
        // Only the navigation stack owns the step, since the result of `show` is kept weakly. The
        // sign-in screen at the bottom matters for the reset: if a late success still went back to
        // it, `below` would be popped and one screen would remain instead of two.
        std::weak_ptr<UIViewController> gone = show(step(), {make<LoginViewController>(), below});
        field(*gone.lock(), 0)->typeForTesting(path == "/user/vcode/send" ? "ann@example.com" : "NewPass#2");
        auto held = Answer::envelope(200);
        // A held answer stays at the server until releaseHeld, which leaves time to close the
        // screen while its request is open.
        held.hold = true;
        server.script(path == "/user/vcode/send" ? "POST" : "PUT", path, held);
        // Taken as a difference because the refused request above has already been answered: the
        // address step starts from 1, the reset from 0.
        const auto answers = answered(path);
        const auto before = server.received().size();
        press(*gone.lock(), path == "/user/vcode/send" ? "Continue" : "Confirm");
        // Waits for the request to arrive, not for its answer, which is being held. Without this
        // the pop could come before the request had reached the server.
        ASSERT_TRUE(server.waitForReceived(before + 1, kRealTimeBoundDuration));
        EXPECT_TRUE(isLoading(*gone.lock()));
        navigation->popViewController(false);
        drain();
        // Checked before the answer is released: an open request must not keep a closed screen
        // alive.
        EXPECT_FALSE(gone.lock());
        server.releaseHeld();
        ASSERT_TRUE(waitForAnswers(path, answers + 1));
        drain();
        EXPECT_EQ(navigation->topViewController(), below) << "the stack as the user made it";
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
    }
}

TEST_F(RecoveryStepTest, NewPasswordsOf8To24AllowedCharactersAreSentAsTyped)
{
    struct Case {
        std::string password;
        bool accepted;
    };
    // Lengths 7, 8, 24 and 25 test both sides of each limit. The last two are of allowed length, 9
    // characters each, so they fail for the space and the euro sign alone; "Abcdef12" without the
    // sign is accepted.
    const Case cases[] = {
        {"Abcdef1", false},
        {"Abcdef12", true},
        {std::string(24, 'z'), true},
        {std::string(25, 'z'), false},
        {"Abcd ef12", false},
        {"Abcdef12\xE2\x82\xAC", false}, // a euro sign
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        auto reset = show(resetScreen());
        field(*reset, 0)->typeForTesting(c.password);
        press(*reset, "Confirm");
        // The error must show exactly when the password is refused, so one comparison covers both
        // kinds of case.
        EXPECT_EQ(showsError(*field(*reset, 0), "8-24 characters"), !c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(isLoading(*reset));
            continue;
        }
        // Only the request is checked in this loop, so the peer's verdict on the made-up code
        // plays no part.
        ASSERT_TRUE(waitForAnswers("/user/auth/password/reset", ++sent));
        // Requests from earlier cases stay in the record; the last one belongs to this case.
        const auto request = requestsTo("/user/auth/password/reset").back();
        EXPECT_EQ(request.field("email"), "ann@example.com");
        EXPECT_EQ(request.field("password"), c.password);
        EXPECT_EQ(request.field("verificationCode"), "123456");
    }

    // An empty code sends no key; the server decides (here: no code, refused) and the screen stays.
    auto reset = show(resetScreen(""));
    field(*reset, 0)->typeForTesting("Abcdef12");
    press(*reset, "Confirm");
    ASSERT_TRUE(waitForAnswers("/user/auth/password/reset", ++sent));
    drain();
    EXPECT_FALSE(requestsTo("/user/auth/password/reset").back().field("verificationCode"));
    EXPECT_EQ(navigation->topViewController(), reset);
    // The refused password stays in the field, so the person can press Confirm again without
    // typing it anew.
    EXPECT_EQ(field(*reset, 0)->text(), "Abcdef12");
    EXPECT_FALSE(isLoading(*reset));
}

TEST_F(RecoveryStepTest, ASuccessfulResetGoesBackToTheSignInScreen)
{
    // No code was asked for in this test, so the sandbox has none to match "123456"; success is
    // therefore scripted, once for each Confirm.
    auto reset = [&] {
        auto screen = resetScreen();
        server.script("PUT", "/user/auth/password/reset", Answer::envelope(200));
        return screen;
    };
    auto signIn = make<LoginViewController>();
    // The stack is sign-in, address, new password. Going back must remove the upper two at once
    // and leave the very object made above, which the comparison of pointers checks.
    auto screen = show(reset(), {signIn, make<ForgetPwdViewController>()});
    field(*screen, 0)->typeForTesting("NewPass#2");
    press(*screen, "Confirm");
    ASSERT_TRUE(waitForAnswers("/user/auth/password/reset", 1));
    drain();
    EXPECT_EQ(navigation->viewControllers(), std::vector<std::shared_ptr<UIViewController>>{signIn}) << "the same instance";

    // Without a sign-in screen below, a new one is pushed.
    auto other = make<UIViewController>();
    screen = show(reset(), {other});
    field(*screen, 0)->typeForTesting("NewPass#2");
    press(*screen, "Confirm");
    // The count runs on from the first half of the test, so this second reset is answer 2.
    ASSERT_TRUE(waitForAnswers("/user/auth/password/reset", 2));
    drain();
    // The three are `other`, the new-password screen and the new sign-in screen: with nothing to
    // go back to, the push removes nothing.
    ASSERT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController()));
}

// Whatever the server or the network does to a step's request, the step ends in a state the
// person understands.
class RecoveryFaultTest : public FaultTest<RecoveryStepTest> {
protected:
    // A step shown with its field filled; success is a `Next` screen on top of the stack.
    template <class Step, class Next>
    FaultScreen step(std::function<std::shared_ptr<Step>()> makeStep, std::string method, std::string path,
                     std::string typed, std::string button, std::string doneToast = "")
    {
        // A shared slot, empty for now. The functions below are built before the screen exists and
        // copy what they capture, so a plain pointer would stay null in them; through the slot,
        // tap and state see the screen that setUp stores.
        auto screen = std::make_shared<std::shared_ptr<Step>>();
        return {
            .method = std::move(method),
            .path = std::move(path),
            .good = [] { return Answer::envelope(200, "success"); },
            .setUp =
                [=, this] {
                    *screen = show(makeStep(), {make<UIViewController>()});
                    // The text must be in place before the tap, as an empty field leaves the
                    // button disabled. The screen below is a plain one, so a successful reset
                    // pushes a new sign-in screen, and both steps can be judged by the top of the
                    // stack.
                    field(**screen, 0)->typeForTesting(typed);
                    (*screen)->view()->endEditing(true);
                },
            .tap = [=] { synthetic_touches::tap(findButton((*screen)->view(), button)); },
            .state =
                [=, this] {
                    // Usable means that the person can simply try again: the typed text is still
                    // there and the button enabled. The slot keeps the step alive, so this can be
                    // read even when the next screen covers it or the step has left the stack.
                    return ScreenState{.usable = field(**screen, 0)->text() == typed && findButton((*screen)->view(), button)->isEnabled(),
                                       .succeeded = std::dynamic_pointer_cast<Next>(navigation->topViewController()) != nullptr};
                },
            .doneToast = std::move(doneToast),
        };
    }
};

TEST_P(RecoveryFaultTest, TheAddressStepEndsInAStateThePersonUnderstands)
{
    // No toast is named for success here; the code page on top is the whole sign of it.
    checkRule(step<ForgetPwdViewController, VerificationCodeViewController>(
        [] { return make<ForgetPwdViewController>(); }, "POST", "/user/vcode/send", "ann@example.com", "Continue"));
}

TEST_P(RecoveryFaultTest, TheNewPasswordStepEndsInAStateThePersonUnderstands)
{
    // Unlike the address step, this one names a toast, since the sign-in screen alone would not
    // tell the person that the password was changed.
    checkRule(step<ResetPwdViewController, LoginViewController>([this] { return resetScreen(); }, "PUT",
                                                                 "/user/auth/password/reset", "NewPass#2", "Confirm",
                                                                 "Password changed: sign in with the new one"));
}
// TEST_P bodies run only for a suite that is given parameter values; the two above get theirs
// here.
VORLIX_FAULT_TABLE(RecoveryFaultTest);

} // namespace
