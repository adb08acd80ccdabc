// User verification against the server peer: a passed biometric check hands on the empty text on
// the main queue; a failed, cancelled or impossible one hands over to the e-mail code sheet,
// whose code the server checks before the completion gets it.
#include "app/account/UserManager.hpp"
#include "app/card/security/CommonVerification.hpp"
#include "app/card/security/CvvCodeSheet.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kSend = "/user/vcode/sendToCurrentUser";

class UserVerificationTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
        UserManager::manager().update(server.issueToken(email));
        ASSERT_TRUE(waitFor([] { return UserManager::manager().user().has_value(); }));
        drain();
    }
    // Runs the prompt's reply and the main queue.
    static void answer()
    {
        DispatchQueue::runPendingGlobalWorkForTesting();
        drain();
    }
    std::shared_ptr<CvvCodeSheet> sheetOnScreen() const
    {
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(root->presentedViewController());
        return controller ? std::dynamic_pointer_cast<CvvCodeSheet>(controller->popupView()) : nullptr;
    }

    std::string email = "ann@example.com";
};

TEST_F(UserVerificationTest, AFailedBiometricCheckHandsOverToTheEmailCode)
{
    struct Case {
        const char* name;
        LABiometryState device;
        std::optional<LAEvaluationOutcome> person;
        bool sheet;
    };
    const Case cases[] = {
        {"passes", LABiometryState::available, LAEvaluationOutcome::pass(), false},
        {"fails", LABiometryState::available, LAEvaluationOutcome::failure(LAError::authenticationFailed), true},
        {"cancels", LABiometryState::available, LAEvaluationOutcome::failure(LAError::userCancel), true},
        {"picks the fallback", LABiometryState::available, LAEvaluationOutcome::failure(LAError::userFallback), true},
        {"no biometrics", LABiometryState::notAvailable, std::nullopt, true},
        {"none enrolled", LABiometryState::notEnrolled, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LAContext::setBiometryStateForTesting(c.device);
        if (c.person) {
            LAContext::scriptEvaluationForTesting(*c.person);
        }
        const auto sent = answered(kSend);
        std::vector<std::string> codes;
        Common::userVerification(true, [&](const std::string& code) { codes.push_back(code); });
        EXPECT_TRUE(codes.empty()) << "never before the reply";
        answer();
        EXPECT_EQ(codes, c.sheet ? std::vector<std::string>{} : std::vector<std::string>{""});
        auto sheet = sheetOnScreen();
        EXPECT_EQ(sheet != nullptr, c.sheet);
        if (sheet) {
            ASSERT_TRUE(waitForAnswers(kSend, sent + 1));
            synthetic_touches::tapAt(window, {10, 20}); // given up: the completion never runs
            drain();
            EXPECT_FALSE(sheetOnScreen());
        }
    }
    EXPECT_EQ(LAContext::evaluatedReasons().front(), "请使用Face ID进行身份验证");
}

TEST_F(UserVerificationTest, TheServersCodeCompletesTheCheckAfterTheSheetHasGone)
{
    std::vector<std::string> codes;
    Common::userVerification(true, [&](const std::string& code) {
        codes.push_back(code);
        EXPECT_FALSE(sheetOnScreen());
    });
    answer();
    auto sheet = sheetOnScreen();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(waitForAnswers(kSend, 1));
    const std::string code = server.sandbox().lastCode(email);
    find<UITextField>(sheet)->pasteForTesting(code);
    synthetic_touches::tap(findButton(sheet, "Continue"));
    ASSERT_TRUE(waitForAnswers("/user/vcode/verify", 1));
    drain();
    EXPECT_EQ(codes, std::vector<std::string>{code});
}

TEST_F(UserVerificationTest, AFaceIDCheckThatCannotRunSaysTheDeviceDoesNotSupportIt)
{
    std::vector<std::pair<bool, std::optional<NSError>>> replies;
    Common::authenticateWithFaceID([&](bool success, const std::optional<NSError>& error) { replies.emplace_back(success, error); });
    answer();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].first);
    ASSERT_TRUE(replies[0].second);
    EXPECT_EQ(replies[0].second->domain, "");
    EXPECT_EQ(replies[0].second->code, 0);
    EXPECT_EQ(replies[0].second->localizedDescription(), "设备不支持Face ID");
}

} // namespace
