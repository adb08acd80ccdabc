// User verification and account deletion against the server peer, on a plain screen in the
// window: the biometric stand-in scripted per case, the e-mail code sheet driven by typing and
// taps, and what the peer received.
#include "app/account/UserManager.hpp"
#include "app/card/security/CommonVerification.hpp"
#include "app/card/security/CvvCodeSheet.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/FaultTable.hpp"
#include "tests/app/support/AppLanguage.hpp"
#include "tests/app/support/HeldAddress.hpp"
#include "tests/app/support/PeerClock.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/app/support/ToastTexts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kCheckSend = "/user/vcode/sendToCurrentUser";
constexpr const char* kCheckVerify = "/user/vcode/verify";
constexpr const char* kDestruction = "/user/auth/destruction";

class UserVerificationTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
        ASSERT_NO_FATAL_FAILURE(signInAs(email));
        ToastCenter::shared().clearRecords();
    }
    // Runs the prompt's reply and the main queue.
    static void answer()
    {
        DispatchQueue::runPendingGlobalWorkForTesting();
        drain();
    }
    void settle()
    {
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }
    std::shared_ptr<CvvCodeSheet> sheetOnScreen() const
    {
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(root->presentedViewController());
        return controller ? std::dynamic_pointer_cast<CvvCodeSheet>(controller->popupView()) : nullptr;
    }
    // Types the text into the sheet on screen (its field emptied first) and taps Continue.
    void enter(const std::string& text, int taps = 1)
    {
        auto sheet = sheetOnScreen();
        ASSERT_TRUE(sheet);
        auto field = find<UITextField>(sheet);
        while (!field->text().value_or("").empty()) {
            field->deleteBackwardForTesting();
        }
        field->pasteForTesting(text);
        for (int i = 0; i < taps; ++i) {
            synthetic_touches::tap(findButton(sheet, "Continue"));
        }
        settle();
    }
    void tapBackdrop()
    {
        synthetic_touches::tapAt(window, {10, 20});
        drain();
    }
    static std::vector<std::string> toasts()
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }
    bool indicatorShows() const { return ToastCenter::shared().toastActivityView(*window) != nullptr; }
    std::string code() { return server.sandbox().lastCode(email); }
    std::string wrongCode() { return code() == "000000" ? "000001" : "000000"; }

    std::string email = "ann@example.com";
};

// After ten wrong codes the peer holds the address (631) and refuses every new code: the sheet
// of a card action and of the deletion tells the peer's words (in the app's language) when it
// shows and at each "Get Code", and starts no countdown for a code that was not sent.
TEST_F(UserVerificationTest, AHeldAddressIsToldInThePeersWordsAndStartsNoCountdown)
{
    HeldAddress held(server.sandbox(), email, SendCodeType::email);
    ASSERT_TRUE(held.hold());
    struct Place {
        const char* name;
        std::function<void()> open;
    };
    const Place places[] = {
        {"a card action", [] { Common::userVerification(true, [](const std::string&) {}); }},
        {"the deletion", [] { Common::desctruction([] {}); }},
    };
    for (const auto& place : places) {
        for (const char* language : {"en", "zh-Hans"}) {
            SCOPED_TRACE(std::string(place.name) + ", " + language);
            useAppLanguage(language);
            forgetToasts();
            const std::size_t sent = answered(kCheckSend);
            place.open();
            answer();
            ASSERT_TRUE(waitForAnswers(kCheckSend, sent + 1));
            drain();
            auto sheet = sheetOnScreen();
            ASSERT_TRUE(sheet);
            auto get = std::dynamic_pointer_cast<UIButton>(find<UITextField>(sheet)->rightView());
            ASSERT_TRUE(get);
            const auto told = [&] { return std::ranges::count(toastTexts(), HeldAddress::words(language)); };
            EXPECT_EQ(told(), 1) << "told when the sheet shows";
            for (int tap = 2; tap <= 3; ++tap) {
                RunLoop::main().advance(1);
                drain();
                EXPECT_TRUE(get->isEnabled()) << "no countdown";
                EXPECT_EQ(get->currentTitle(), RS::kyc_Get_Code());
                synthetic_touches::tap(get);
                ASSERT_TRUE(waitForAnswers(kCheckSend, sent + tap));
                drain();
                EXPECT_EQ(told(), tap) << "told at each Get Code";
            }
            EXPECT_TRUE(get->isEnabled());
            EXPECT_FALSE(indicatorShows());
            tapBackdrop();
            RunLoop::main().advance(1);
            drain();
            ASSERT_FALSE(sheetOnScreen());
        }
    }
    useAppLanguage("en");
}

// The completion table, row by row: how the biometric check ends, then what the person does with
// the code sheet.
TEST_F(UserVerificationTest, TheCompletionRunsOnlyForAPassOrACodeTheServerAccepted)
{
    enum class Sheet { none, acceptedCode, rejectedThenAccepted, closed };
    struct Case {
        const char* name;
        LABiometryState device;
        std::optional<LAEvaluationOutcome> person;
        const char* toast; // nullptr: none
        Sheet sheet;
    };
    const Case cases[] = {
        {"passes", LABiometryState::available, LAEvaluationOutcome::pass(), nullptr, Sheet::none},
        {"fails, right code", LABiometryState::available, LAEvaluationOutcome::failure(LAError::authenticationFailed),
         "Application retry limit exceeded.", Sheet::acceptedCode},
        {"user cancel, wrong code first", LABiometryState::available, LAEvaluationOutcome::failure(LAError::userCancel),
         "Canceled by user.", Sheet::rejectedThenAccepted},
        {"system cancel, closed", LABiometryState::available, LAEvaluationOutcome::failure(LAError::systemCancel),
         "Canceled by system.", Sheet::closed},
        {"fallback, right code", LABiometryState::available, LAEvaluationOutcome::failure(LAError::userFallback),
         "Fallback authentication mechanism selected.", Sheet::acceptedCode},
        {"cannot run, right code", LABiometryState::notAvailable, std::nullopt, "Face ID is not supported on this device", Sheet::acceptedCode},
        {"none enrolled, closed", LABiometryState::notEnrolled, std::nullopt, "Face ID is not supported on this device", Sheet::closed},
    };
    // Each row asks for a code of its own: the peer's one-code-a-minute rule is waited out
    // between rows (the peer keeps the app's clock), so no row meets the previous row's code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunLoop::main().advance(61);
        LAContext::setBiometryStateForTesting(c.device);
        if (c.person) {
            LAContext::scriptEvaluationForTesting(*c.person);
        }
        const auto toastsBefore = toasts().size();
        const auto sent = requestsTo(kCheckSend).size();
        const auto verified = requestsTo(kCheckVerify).size();
        std::vector<std::string> codes;
        int abandoned = 0;
        Common::userVerification(
            true,
            [&](const std::string& code) {
                codes.push_back(code);
                EXPECT_FALSE(sheetOnScreen()) << "the sheet has gone first";
            },
            [&] { ++abandoned; });
        answer();
        // Every answer of the row is in before its toasts are read, however slow the machine.
        settle();
        const auto all = toasts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + toastsBefore, all.end()),
                  c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        if (c.sheet == Sheet::none) {
            EXPECT_EQ(codes, std::vector<std::string>{""});
            EXPECT_FALSE(sheetOnScreen());
            settle();
            EXPECT_EQ(requestsTo(kCheckSend).size(), sent);
            EXPECT_EQ(abandoned, 0);
            continue;
        }
        ASSERT_TRUE(sheetOnScreen());
        settle();
        EXPECT_EQ(requestsTo(kCheckSend).size(), sent + 1);
        if (c.sheet == Sheet::rejectedThenAccepted) {
            enter(wrongCode());
            EXPECT_TRUE(sheetOnScreen()) << "a rejected code keeps the sheet";
            EXPECT_TRUE(codes.empty());
        }
        if (c.sheet == Sheet::closed) {
            tapBackdrop();
            drain();
            EXPECT_TRUE(codes.empty());
            EXPECT_EQ(abandoned, 1);
            continue;
        }
        const std::string right = code();
        enter(right);
        EXPECT_EQ(codes, std::vector<std::string>{right});
        EXPECT_EQ(requestsTo(kCheckVerify).size(), verified + (c.sheet == Sheet::rejectedThenAccepted ? 2 : 1));
        drain();
        EXPECT_EQ(abandoned, 0) << "a handed-on code is no abandonment";
    }
    for (const auto& reason : LAContext::evaluatedReasons()) {
        EXPECT_EQ(reason, "请使用Face ID进行身份验证");
    }
    const auto calls = LAContext::callLog();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& line) { return line.rfind("canEvaluatePolicy", 0) == 0; }),
              std::size(cases))
        << "a new context asked once per call";
}

TEST_F(UserVerificationTest, WithoutBiometricsTheSheetHandsOnEveryCodeUnchecked)
{
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    std::vector<std::string> codes;
    Common::userVerification(false, [&](const std::string& code) { codes.push_back(code); });
    drain();
    EXPECT_TRUE(LAContext::callLog().empty()) << "no biometric prompt at all";
    ASSERT_TRUE(sheetOnScreen());
    enter("123456", 2);
    EXPECT_EQ(codes, (std::vector<std::string>{"123456", "123456"}));
    EXPECT_TRUE(sheetOnScreen());
    EXPECT_TRUE(requestsTo(kCheckVerify).empty());
}

// When the check cannot run, the toast and the sheet come within the call; an available check
// answers from another thread, and nothing shows until the main queue has run its reply.
TEST_F(UserVerificationTest, TheCheckAnswersWithinTheCallOnlyWhenItCannotRun)
{
    // The app's own text, in the app's language.
    const std::pair<const char*, const char*> languages[] = {
        {"en", "Face ID is not supported on this device"},
        {"zh-Hans", "设备不支持Face ID"},
    };
    for (const auto& [language, text] : languages) {
        Localized::manager().setLanguage(language);
        std::vector<bool> replies;
        Common::authenticateWithFaceID([&, text = std::string(text)](bool success, const std::optional<NSError>& error) {
            replies.push_back(success);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain, "");
            EXPECT_EQ(error->code, 0);
            EXPECT_EQ(error->localizedDescription(), text);
        });
        EXPECT_EQ(replies, std::vector<bool>{false}) << "before any drain";
    }
    Localized::manager().setLanguage("en");

    LAContext::setBiometryStateForTesting(LABiometryState::available);
    LAContext::scriptEvaluationForTesting(LAEvaluationOutcome::failure(LAError::userCancel));
    Common::userVerification(true, [](const std::string&) {});
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_TRUE(toasts().empty()) << "the reply waits for the main queue";
    EXPECT_FALSE(sheetOnScreen());
    drain();
    EXPECT_EQ(toasts(), std::vector<std::string>{"Canceled by user."});
    EXPECT_TRUE(sheetOnScreen());
}

TEST_F(UserVerificationTest, NoCompletionNoUserAndTwoChecksInARow)
{
    // No completion: a pass shows nothing; an accepted code only closes the sheet.
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    Common::userVerification(true);
    answer();
    EXPECT_FALSE(sheetOnScreen());
    LAContext::setBiometryStateForTesting(LABiometryState::notAvailable);
    Common::userVerification(true);
    settle();
    enter(code());
    EXPECT_FALSE(sheetOnScreen());

    // Two checks in a row: the second sheet shows once the first has gone.
    std::vector<std::string> codes;
    int abandoned = 0;
    Common::userVerification(true, [&](const std::string& code) { codes.push_back("first " + code); });
    Common::userVerification(true, [&](const std::string& code) { codes.push_back("second " + code); }, [&] { ++abandoned; });
    settle();
    auto first = sheetOnScreen();
    ASSERT_TRUE(first);
    enter(code());
    auto second = sheetOnScreen();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(codes, std::vector<std::string>{"first " + code()});

    // With no user record, Continue sends nothing and the completion never runs.
    UserManager::manager().update(std::optional<UserModel>{});
    const auto verified = requestsTo(kCheckVerify).size();
    enter("123456");
    EXPECT_EQ(requestsTo(kCheckVerify).size(), verified);
    EXPECT_EQ(codes.size(), 1u);
    tapBackdrop();
    EXPECT_EQ(abandoned, 1);
}

// Account deletion: the e-mail code alone, sent with the deletion request; a refusal keeps the
// sheet, the accepted code closes it and then signs out, once.
TEST_F(UserVerificationTest, AccountDeletionSendsTheCodeOnceAndSignsOutAfterTheSheetHasGone)
{
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    int completions = 0;
    Common::desctruction([&] {
        ++completions;
        EXPECT_FALSE(sheetOnScreen()) << "the sheet has gone first";
        UserManager::manager().logout();
    });
    settle();
    EXPECT_TRUE(LAContext::callLog().empty()) << "no biometric prompt";
    ASSERT_TRUE(sheetOnScreen());
    ASSERT_EQ(requestsTo(kCheckSend).size(), 1u);

    enter("1&x=y");
    EXPECT_TRUE(requestsTo(kDestruction).empty()) << "no code, no request";

    enter(wrongCode());
    ASSERT_EQ(requestsTo(kDestruction).size(), 1u);
    EXPECT_EQ(requestsTo(kDestruction)[0].field("verificationCode"), wrongCode());
    EXPECT_EQ(toasts(), std::vector<std::string>{"Verification code error"});
    EXPECT_TRUE(sheetOnScreen());
    EXPECT_FALSE(indicatorShows());
    EXPECT_EQ(completions, 0);

    // The right code, tapped twice while the peer holds its answer: one request.
    server.script("PUT", kDestruction, Answer::envelope(200, "").held());
    auto sheet = sheetOnScreen();
    auto field = find<UITextField>(sheet);
    while (!field->text().value_or("").empty()) {
        field->deleteBackwardForTesting();
    }
    field->pasteForTesting(code());
    synthetic_touches::tap(findButton(sheet, "Continue"));
    ASSERT_TRUE(waitFor([&] { return requestsTo(kDestruction).size() == 2; }));
    drain();
    EXPECT_TRUE(indicatorShows());
    synthetic_touches::tap(findButton(sheet, "Continue"));
    server.releaseHeld();
    settle();
    EXPECT_EQ(requestsTo(kDestruction).size(), 2u);
    EXPECT_TRUE(requestsTo(kCheckVerify).empty()) << "the deletion request carries the code";
    EXPECT_FALSE(sheetOnScreen());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(UserManager::isLogin());
}

// The peer keeps an account that still holds money: its message, which says to withdraw first,
// is told once, and the sheet stays for a later try; nothing is signed out.
TEST_F(UserVerificationTest, ADeletionRefusedForTheMoneyStillHeldIsToldOnce)
{
    ASSERT_TRUE(server.sandbox().setAssets(email, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"1.00"}])"));
    int completions = 0;
    Common::desctruction([&] { ++completions; });
    settle();
    ASSERT_TRUE(sheetOnScreen());
    enter(code());
    ASSERT_EQ(requestsTo(kDestruction).size(), 1u);
    EXPECT_EQ(toasts(), std::vector<std::string>{
                            "Your account still holds money: withdraw it from your cards and wallet before deleting the account"});
    EXPECT_TRUE(sheetOnScreen());
    EXPECT_FALSE(indicatorShows());
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(UserManager::isLogin());
}

// The refusal is three lines long, and the code sheet's top edge runs through where it is shown:
// the toast is drawn whole, above the sheet, in both languages.
TEST_F(UserVerificationTest, TheRefusalIsDrawnWholeAboveTheCodeSheet)
{
    ASSERT_TRUE(server.sandbox().setAssets(email, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"1.00"}])"));
    PeerClock peerClock(server.sandbox());
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Localized::manager().setLanguage(language);
        Common::desctruction([] {});
        settle();
        const auto sheet = sheetOnScreen();
        ASSERT_TRUE(sheet);
        find<UITextField>(sheet)->pasteForTesting(code());
        synthetic_touches::tap(findButton(sheet, RS::btn_Continue()));
        settle();
        const auto toast = find<ToastView>(window);
        ASSERT_TRUE(toast) << testing::PrintToString(toasts());
        // The person taps into the field to try again: the keyboard lifts the sheet.
        ASSERT_TRUE(find<UITextField>(sheet)->becomeFirstResponder());
        RunLoop::main().advance(1);
        drain();
        const CGRect box = toast->convertRect(toast->bounds(), window.get());
        const CGRect sheetFrame = sheet->convertRect(sheet->bounds(), window.get());
        ASSERT_LT(sheetFrame.minY(), box.maxY()) << "the sheet reaches into the toast's place";

        window->layoutIfNeeded();
        const auto shot = graphics::renderView(*window, 1);
        // The box's bottom padding, under its text: the toast's near-black, not the sheet's white.
        const UIColor below = shot->colorAt(static_cast<int>(box.midX()), static_cast<int>(box.maxY()) - 4);
        EXPECT_LT(below.redComponent() + below.greenComponent() + below.blueComponent(), 1.0) << below;
        galleryPicture(*window, home(), std::string("deletion-refused-over-the-code-sheet-") + language);

        find<UITextField>(sheet)->resignFirstResponder();
        tapBackdrop();
        RunLoop::main().advance(60); // the toast goes, and a new code may be asked for
        peerClock.advance(60);
        drain();
    }
    Localized::manager().setLanguage("en");
}

class DeletionFaultTest : public FaultTest<UserVerificationTest> {};

TEST_P(DeletionFaultTest, ContinueEndsInAStateThePersonUnderstands)
{
    std::shared_ptr<CvvCodeSheet> sheet;
    int completions = 0;
    checkRule({.method = "PUT",
               .path = kDestruction,
               .good = [] { return Answer::envelope(200, "success"); },
               .setUp =
                   [&] {
                       Common::desctruction([&] { ++completions; });
                       settle();
                       sheet = sheetOnScreen();
                       ASSERT_TRUE(sheet);
                       find<UITextField>(sheet)->pasteForTesting("123456");
                   },
               .tap = [&] { synthetic_touches::tap(findButton(sheet, "Continue")); },
               .state = [&] {
                   EXPECT_LE(completions, 1);
                   EXPECT_EQ(completions == 1, !sheet->window()) << "the sheet goes with the deletion only";
                   return ScreenState{.usable = sheet->window() && findButton(sheet, "Continue")->isEnabled() &&
                                                find<UITextField>(sheet)->text() == "123456",
                                      .succeeded = completions == 1};
               }});
}
VORLIX_FAULT_TABLE(DeletionFaultTest);

} // namespace
