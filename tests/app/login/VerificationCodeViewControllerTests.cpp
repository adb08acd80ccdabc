// The e-mail code page: the countdown on the virtual clock, resending, the Verfiy button, and
// both flows after a correct code.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/login/ResetPwdViewController.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/resources/R.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UILabel.hpp"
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

class CodePageTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The service always offers card products: a user signed in here without a card is
        // offered them in the card tab (with neither, that tab would show its empty state).
        ASSERT_TRUE(server.sandbox().setCardProducts(R"([{"id":1,"name":"Vorlix Blue"}])"));
    }
    // The page for `email` on top of `below`, in a navigation controller at the window's root.
    std::shared_ptr<VerificationCodeViewController> show(const std::string& email, VerificationCodeType type,
                                                         std::vector<std::shared_ptr<UIViewController>> below = {})
    {
        auto page = make<VerificationCodeViewController>();
        page->type = type;
        page->email = email;
        page->pwd = "Secret#2024";
        below.push_back(page);
        navigation = make<BaseNavigationViewController>(below.front());
        navigation->setViewControllers(below);
        window->setRootViewController(navigation);
        drain();
        return page;
    }
    // Has the server send a code to the address, as the screen before the page did.
    std::string codeSentTo(const std::string& email)
    {
        bool done = false;
        API::vcodeSend(email, SendCodeType::email)
            .apiRequest<CommonResponse>([&](const APIModel<CommonResponse>&, std::int64_t, const std::string&) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return server.sandbox().lastCode(email);
    }
    void typeCode(VerificationCodeViewController& page, const std::string& code)
    {
        auto boxes = codeBoxes(page);
        while (boxes->hasText()) {
            boxes->deleteBackward();
        }
        boxes->insertText(code);
    }
    void tapVerify(VerificationCodeViewController& page) { synthetic_touches::tap(findButton(page.view(), "Verfiy")); }
    static bool isLoading(VerificationCodeViewController& page)
    {
        return ToastCenter::shared().toastActivityView(*page.view()) != nullptr;
    }
    static std::shared_ptr<UILabel> countdown(VerificationCodeViewController& page)
    {
        return find<UILabel>(page.view(), [](const UILabel& label) {
            return label.text().value_or("").rfind("Resend code in ", 0) == 0;
        });
    }
    static std::string countdownText(VerificationCodeViewController& page)
    {
        auto label = countdown(page);
        return label ? label->text().value_or("") : "";
    }
    static bool showsResend(VerificationCodeViewController& page)
    {
        return findButton(page.view(), "Resend") != nullptr && !countdown(page);
    }

    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(CodePageTest, TheCountdownRunsOncePerSecondThenOffersResend)
{
    auto page = show("ann@example.com", VerificationCodeType::register_);
    EXPECT_EQ(countdownText(*page), "Resend code in 59s") << "the first tick comes at once";
    EXPECT_FALSE(findButton(page->view(), "Resend"));
    RunLoop::main().advance(1);
    EXPECT_EQ(countdownText(*page), "Resend code in 58s");
    RunLoop::main().advance(58);
    EXPECT_EQ(countdownText(*page), "Resend code in 0s");

    // While a scroll is tracked the default-mode timer waits.
    RunLoop::main().setTracking(true);
    RunLoop::main().advance(5);
    EXPECT_EQ(countdownText(*page), "Resend code in 0s");
    RunLoop::main().setTracking(false);
    drain();
    EXPECT_TRUE(showsResend(*page)) << "the 61st tick";
    RunLoop::main().advance(10);
    EXPECT_TRUE(showsResend(*page)) << "paused";
    EXPECT_TRUE(receivedPaths().empty()) << "entering sends no request";

    // Resend: one new code to the page's address, then the count starts again.
    synthetic_touches::tap(findButton(page->view(), "Resend"));
    ASSERT_TRUE(waitForAnswers("/user/vcode/send", 1));
    drain();
    EXPECT_FALSE(isLoading(*page));
    const auto sent = requestsTo("/user/vcode/send");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("dest"), "ann@example.com");
    EXPECT_EQ(sent[0].field("type"), "EMAIL");
    EXPECT_EQ(countdownText(*page), "Resend code in 59s");
    EXPECT_FALSE(findButton(page->view(), "Resend"));

    // A page that is gone ticks no more.
    std::weak_ptr<VerificationCodeViewController> gone = page;
    page.reset();
    window->setRootViewController(make<UIViewController>());
    navigation.reset();
    drain();
    EXPECT_FALSE(gone.lock());
    RunLoop::main().advance(5);
}

TEST_F(CodePageTest, ARefusedResendLeavesResendShowing)
{
    auto page = show("ann@example.com", VerificationCodeType::register_);
    RunLoop::main().advance(60);
    ASSERT_TRUE(showsResend(*page));
    server.script("POST", "/user/vcode/send", Answer::envelope(630, "wait a minute"));
    synthetic_touches::tap(findButton(page->view(), "Resend"));
    ASSERT_TRUE(waitForAnswers("/user/vcode/send", 1));
    drain();
    EXPECT_FALSE(isLoading(*page));
    EXPECT_TRUE(showsResend(*page));
}

// Resend within a minute of the code the peer sent: it refuses a new one (632) while that code
// still works. The page says so once and counts down the seconds the peer named, then offers
// Resend again. The peer's clock stands still unless the test moves it.
TEST_F(CodePageTest, AResendRefusedWithinAMinuteCountsDownThePeersWaitAndSaysTheCodeStillWorks)
{
    auto peerNow = std::make_shared<std::atomic<std::int64_t>>(1'767'225'600'000);
    server.sandbox().setClockForTesting([peerNow] { return peerNow->load(); });
    const std::string sent = codeSentTo("ann@example.com");
    auto page = show("ann@example.com", VerificationCodeType::register_);
    RunLoop::main().advance(60);
    ASSERT_TRUE(showsResend(*page));
    *peerNow += 35'000;
    forgetToasts();
    synthetic_touches::tap(findButton(page->view(), "Resend"));
    ASSERT_TRUE(waitForAnswers("/user/vcode/send", 2));
    drain();
    EXPECT_EQ(server.sandbox().lastCode("ann@example.com"), sent) << "no new code";
    const std::vector<std::string> told = {RS::verify_Code_Still_Valid()};
    EXPECT_EQ(toastTexts(), told);
    EXPECT_EQ(countdownText(*page), "Resend code in 24s");
    RunLoop::main().advance(24);
    EXPECT_EQ(countdownText(*page), "Resend code in 0s");
    RunLoop::main().advance(1);
    EXPECT_TRUE(showsResend(*page));
    EXPECT_EQ(toastTexts(), told) << "told once";
    server.sandbox().setClockForTesting(nullptr);
}

TEST_F(CodePageTest, VerfiyFollowsTheSixthDigit)
{
    auto page = show("ann@example.com", VerificationCodeType::register_);
    auto verify = findButton(page->view(), "Verfiy");
    auto boxes = codeBoxes(*page);
    EXPECT_FALSE(verify->isEnabled());
    boxes->insertText("12345");
    EXPECT_FALSE(verify->isEnabled());
    boxes->insertText("6");
    EXPECT_TRUE(verify->isEnabled());
    boxes->deleteBackward();
    EXPECT_FALSE(verify->isEnabled());
}

TEST_F(CodePageTest, ARefusedSignUpKeepsThePageAndVerfiyTriesBothAgain)
{
    server.issueToken("taken@example.com"); // the account exists: the sign-up is refused
    const std::string code = codeSentTo("taken@example.com");
    auto page = show("taken@example.com", VerificationCodeType::register_);
    typeCode(*page, code);
    tapVerify(*page);
    ASSERT_TRUE(waitForAnswers("/user/auth/register", 1));
    drain();
    EXPECT_FALSE(isLoading(*page));
    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(window->rootViewController(), navigation);

    tapVerify(*page);
    ASSERT_TRUE(waitForAnswers("/user/auth/register", 2));
    EXPECT_EQ(requestsTo("/user/vcode/verify").size(), 2u);
    const auto registered = requestsTo("/user/auth/register").back();
    EXPECT_EQ(registered.field("email"), "taken@example.com");
    EXPECT_EQ(registered.field("password"), "Secret#2024");
    EXPECT_EQ(registered.field("verificationCode"), code);
}

TEST_F(CodePageTest, ASignUpAnswerWithoutATokenSignsNobodyIn)
{
    const std::string code = codeSentTo("ann@example.com");
    server.script("POST", "/user/auth/register", Answer::envelope(200, "", R"({"token":"","userId":7})"));
    auto page = show("ann@example.com", VerificationCodeType::register_);
    typeCode(*page, code);
    tapVerify(*page);
    ASSERT_TRUE(waitForAnswers("/user/auth/register", 1));
    drain();
    EXPECT_FALSE(isLoading(*page));
    EXPECT_EQ(window->rootViewController(), navigation) << "the root stays";
    EXPECT_FALSE(UserManager::isLogin());
}

TEST_F(CodePageTest, APageGoneBeforeTheVerifyAnswerDoesNothingMore)
{
    const std::string code = codeSentTo("ann@example.com");
    auto below = make<UIViewController>();
    std::weak_ptr<VerificationCodeViewController> page = show("ann@example.com", VerificationCodeType::register_, {below});
    typeCode(*page.lock(), code);
    auto held = Answer::envelope(200);
    held.hold = true;
    server.script("PUT", "/user/vcode/verify", held);
    const auto before = server.received().size();
    tapVerify(*page.lock());
    ASSERT_TRUE(server.waitForReceived(before + 1, kRealTimeBoundDuration));
    EXPECT_TRUE(isLoading(*page.lock())) << "while the code is checked";
    navigation->popViewController(false);
    drain();
    EXPECT_FALSE(page.lock());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/user/vcode/verify", 1));
    drain();
    EXPECT_TRUE(requestsTo("/user/auth/register").empty());
    EXPECT_EQ(window->rootViewController(), navigation);
}

TEST_F(CodePageTest, ASignUpFinishesEvenWhenThePageLeftDuringIt)
{
    const std::string code = codeSentTo("ann@example.com");
    std::weak_ptr<VerificationCodeViewController> page =
        show("ann@example.com", VerificationCodeType::register_, {make<UIViewController>()});
    typeCode(*page.lock(), code);
    const std::string token = server.issueToken("ann@example.com");
    auto held = Answer::envelope(200, "", R"({"token":")" + token + R"(","userId":7})");
    held.hold = true;
    server.script("POST", "/user/auth/register", held);
    tapVerify(*page.lock());
    ASSERT_TRUE(waitFor([&] { return !requestsTo("/user/auth/register").empty(); }));
    navigation->popViewController(false);
    drain();
    EXPECT_FALSE(page.lock());
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/user/auth/register", 1));
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseTabBarController>(window->rootViewController()));
    EXPECT_EQ(UserManager::manager().token(), token);
}

TEST_F(CodePageTest, ARecoveryCodeLeadsToTheNewPasswordInThePagesPlace)
{
    const std::string code = codeSentTo("ann@example.com");
    auto signIn = make<UIViewController>();
    auto forgotten = make<UIViewController>();
    std::weak_ptr<VerificationCodeViewController> page =
        show("ann@example.com", VerificationCodeType::forgetpwd, {signIn, forgotten});
    typeCode(*page.lock(), code);
    tapVerify(*page.lock());
    ASSERT_TRUE(waitForAnswers("/user/vcode/verify", 1));
    // The push and the removal of the page land in one turn.
    const auto stack = navigation->viewControllers();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0], signIn);
    EXPECT_EQ(stack[1], forgotten);
    auto next = std::dynamic_pointer_cast<ResetPwdViewController>(stack[2]);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->email, "ann@example.com");
    EXPECT_EQ(next->code, code);
    drain();
    EXPECT_EQ(navigation->topViewController(), next);
    EXPECT_FALSE(page.lock()) << "released";
    EXPECT_EQ(requestsTo("/user/vcode/verify")[0].field("type"), "EMAIL");
    EXPECT_TRUE(requestsTo("/user/auth/register").empty());
}

// The code page under the fault table: filled with the last code sent, one tap on "Verfiy", and
// signed in only when the whole exchange was confirmed. `method`, `path` and `good` name the
// request that the fault hits.
class CodePageFaultBase : public FaultTest<CodePageTest> {
protected:
    FaultScreen codePage(std::string method, std::string path, std::function<Answer()> good)
    {
        return {
            .method = std::move(method),
            .path = std::move(path),
            .good = std::move(good),
            .setUp =
                [this] {
                    code_ = codeSentTo("ann@example.com");
                    page_ = show("ann@example.com", VerificationCodeType::register_);
                    typeCode(*page_, code_);
                },
            .tap = [this] { tapVerify(*page_); },
            .state =
                [this] {
                    return ScreenState{.usable = codeBoxes(*page_)->textValue() == code_ &&
                                                 findButton(page_->view(), "Verfiy")->isEnabled(),
                                       .succeeded = UserManager::isLogin()};
                },
        };
    }

private:
    std::shared_ptr<VerificationCodeViewController> page_;
    std::string code_;
};

// Whatever the server or the network does to the code check, the page ends in a state the person
// understands (a good check goes on to the sign-up, which signs the person in).
class CodePageFaultTest : public CodePageFaultBase {};

TEST_P(CodePageFaultTest, EndsInAStateThePersonUnderstands)
{
    checkRule(codePage("PUT", "/user/vcode/verify", [] { return Answer::envelope(200, "success"); }));
}
VORLIX_FAULT_TABLE(CodePageFaultTest);

// The same for the sign-up request that a good check sends: only a readable answer with a token
// signs the person in; otherwise the page stays, with its digits, for another try.
class CodePageSignUpFaultTest : public CodePageFaultBase {};

TEST_P(CodePageSignUpFaultTest, EndsInAStateThePersonUnderstands)
{
    checkRule(codePage("POST", "/user/auth/register", [this] {
        const std::string token = server.sandbox().issueToken("ann@example.com");
        return Answer::envelope(200, "success", R"({"token":")" + token + R"(","userId":7})");
    }));
}
VORLIX_FAULT_TABLE(CodePageSignUpFaultTest);

} // namespace
