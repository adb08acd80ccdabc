// A user who forgot the password sets a new one from the sign-in screen and signs in with it,
// over the real request road to the server peer.
#include "app/login/ForgetPwdViewController.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/login/ResetPwdViewController.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/login/FormDrivers.hpp"
#include "tests/app/shell/ShellTest.hpp"

#include <gtest/gtest.h>

using namespace form_drivers;

namespace {

// Walks the whole password recovery with typed text and synthetic touches, from a signed-out
// launch to a new sign-in. The helpers form a chain: openSignIn gives the sign-in screen,
// askForCode leads from it to the code page, verify from there to the new-password screen, and
// signInWith tries a password at the end. The screen-returning helpers cast whatever is on top of
// the navigation stack, so a step that did not arrive gives null and stops the test at its next
// ASSERT. Steps that ask the peer note the answer count before the tap, wait for one more, then
// drain before looking at the screens.
class RecoveryJourneyTest : public ShellTest {
protected:
    std::shared_ptr<UINavigationController> navigation() const
    {
        // Looked up afresh on each call, since a successful sign-in replaces the root with the tab
        // bar controller; the cast then gives null.
        return std::dynamic_pointer_cast<UINavigationController>(rootScreen());
    }
    std::shared_ptr<UIViewController> top() const { return navigation() ? navigation()->topViewController() : nullptr; }

    // Launched signed out, "Get Started", both fields typed in: the sign-in screen.
    std::shared_ptr<LoginViewController> openSignIn()
    {
        sandbox().addAccount("ann@example.com", "OldPass#1");
        launch();
        drain();
        synthetic_touches::tap(findButton(top()->view(), "Get Started"));
        drain();
        auto signIn = std::dynamic_pointer_cast<LoginViewController>(top());
        if (signIn) {
            field(*signIn, 0)->typeForTesting("ann@example.com");
            field(*signIn, 1)->typeForTesting("OldPass#1");
            signIn->view()->endEditing(true);
        }
        return signIn;
    }
    void tap(UIViewController& screen, const std::string& title)
    {
        // Ends editing first so the touch does not meet a focused field. It does not drain:
        // callers wait for the peer's answer or drain themselves.
        screen.view()->endEditing(true);
        synthetic_touches::tap(findButton(screen.view(), title));
    }
    // "Forget Password?", the address, "Continue": the code page once the code is sent.
    std::shared_ptr<VerificationCodeViewController> askForCode(LoginViewController& signIn, const std::string& typed)
    {
        tap(signIn, "Forget Password?");
        drain();
        auto forgotten = std::dynamic_pointer_cast<ForgetPwdViewController>(top());
        // ASSERT_TRUE returns void and cannot be used in a function with a result, so the failure
        // is recorded here and null returned by hand.
        EXPECT_TRUE(forgotten);
        if (!forgotten) {
            return nullptr;
        }
        field(*forgotten, 0)->typeForTesting(typed);
        // Read before the tap: an answer that came before a later reading would already be
        // counted, and the wait for one more would run out.
        const auto sent = answered("/user/vcode/send");
        tap(*forgotten, "Continue");
        EXPECT_TRUE(waitForAnswers("/user/vcode/send", sent + 1));
        drain();
        return std::dynamic_pointer_cast<VerificationCodeViewController>(top());
    }
    // The peer's code, "Verfiy": the new-password screen.
    std::shared_ptr<ResetPwdViewController> verify(VerificationCodeViewController& page)
    {
        codeBoxes(page)->insertText(sandbox().lastCode("ann@example.com"));
        const auto verified = answered("/user/vcode/verify");
        synthetic_touches::tap(findButton(page.view(), "Verfiy"));
        EXPECT_TRUE(waitForAnswers("/user/vcode/verify", verified + 1));
        drain();
        return std::dynamic_pointer_cast<ResetPwdViewController>(top());
    }
    bool signInWith(LoginViewController& signIn, const std::string& password)
    {
        auto passwordField = field(signIn, 1);
        // Typing adds to what the field holds, so the old password is deleted character by
        // character first. A missing text counts as empty and ends the loop.
        while (!passwordField->text().value_or("").empty()) {
            passwordField->deleteBackwardForTesting();
        }
        passwordField->typeForTesting(password);
        const auto before = answered("/user/auth/login");
        tap(signIn, "Sign In");
        EXPECT_TRUE(waitForAnswers("/user/auth/login", before + 1));
        drain();
        // Judged by the root alone: a refused password leaves the navigation controller there,
        // giving false.
        return std::dynamic_pointer_cast<BaseTabBarController>(rootScreen()) != nullptr;
    }
};

TEST_F(RecoveryJourneyTest, ANewPasswordFromTheSignInScreenAndBack)
{
    auto signIn = openSignIn();
    ASSERT_TRUE(signIn);
    // Held weakly so that the test does not keep the page alive; a null lock later then shows that
    // the app itself let it go.
    std::weak_ptr<VerificationCodeViewController> page = askForCode(*signIn, " ann@example.com ");
    ASSERT_TRUE(page.lock());
    EXPECT_EQ(page.lock()->type, VerificationCodeType::forgetpwd);
    EXPECT_EQ(page.lock()->email, "ann@example.com") << "the trimmed address";
    std::weak_ptr<ForgetPwdViewController> forgotten =
        std::dynamic_pointer_cast<ForgetPwdViewController>(navigation()->viewControllers()[2]);

    // The temporary from lock() keeps the page alive until verify returns, though the page leaves
    // the stack during the call.
    std::weak_ptr<ResetPwdViewController> reset = verify(*page.lock());
    ASSERT_TRUE(reset.lock());
    EXPECT_FALSE(page.lock()) << "the code page left the stack";
    ASSERT_EQ(navigation()->viewControllers().size(), 4u); // welcome, sign-in, forgotten, new password

    field(*reset.lock(), 0)->typeForTesting("NewPass#2");
    // Drops earlier toasts, so the count of one below covers the reset alone.
    ToastCenter::shared().clearRecords();
    tap(*reset.lock(), "Confirm");
    ASSERT_TRUE(waitForAnswers("/user/auth/password/reset", 1));
    drain();
    EXPECT_EQ(top(), signIn) << "the very sign-in screen";
    ASSERT_EQ(ToastCenter::shared().toasts().size(), 1u);
    EXPECT_EQ(ToastCenter::shared().toasts()[0].text, "Password changed: sign in with the new one");
    EXPECT_TRUE(ToastCenter::shared().toasts()[0].showing) << "still in sight on the sign-in screen";
    EXPECT_EQ(field(*signIn, 0)->text(), "ann@example.com") << "its fields as they were";
    EXPECT_EQ(field(*signIn, 1)->text(), "OldPass#1");
    EXPECT_FALSE(forgotten.lock());
    EXPECT_FALSE(reset.lock());
    const auto request = requestsTo("/user/auth/password/reset")[0];
    EXPECT_EQ(request.field("email"), "ann@example.com");
    EXPECT_EQ(request.field("password"), "NewPass#2");

    // The refused attempt must come first, because a successful one replaces the root and takes
    // the sign-in screen away.
    EXPECT_FALSE(signInWith(*signIn, "OldPass#1")) << "the old password is refused";
    EXPECT_TRUE(signInWith(*signIn, "NewPass#2"));
}

TEST_F(RecoveryJourneyTest, BackFromTheNewPasswordReturnsToTheAddress)
{
    auto signIn = openSignIn();
    ASSERT_TRUE(signIn);
    auto page = askForCode(*signIn, "ann@example.com");
    ASSERT_TRUE(page);
    auto reset = verify(*page);
    ASSERT_TRUE(reset);
    // One pop is enough to reach the address: the new-password screen took the code page's place
    // in the stack.
    navigation()->popViewController(true);
    drain();
    auto forgotten = std::dynamic_pointer_cast<ForgetPwdViewController>(top());
    ASSERT_TRUE(forgotten);
    EXPECT_EQ(field(*forgotten, 0)->text(), "ann@example.com");
    EXPECT_FALSE(ToastCenter::shared().toastActivityView(*forgotten->view())) << "no indicator";
}

} // namespace
