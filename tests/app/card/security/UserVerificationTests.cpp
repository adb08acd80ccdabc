// User verification: the biometric check alone so far. A pass hands on the empty text on the
// main queue; a failure, a cancelled prompt or a device without biometrics hands on nothing.
#include "app/card/security/CommonVerification.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class UserVerificationTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
    }
    // Runs the prompt's reply and the main queue.
    static void answer()
    {
        DispatchQueue::runPendingGlobalWorkForTesting();
        RunLoop::main().runUntilIdle();
    }
};

TEST_F(UserVerificationTest, OnlyAPassedBiometricCheckRunsTheCompletionWithTheEmptyText)
{
    struct Case {
        const char* name;
        LABiometryState device;
        std::optional<LAEvaluationOutcome> person;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"passes", LABiometryState::available, LAEvaluationOutcome::pass(), {""}},
        {"fails", LABiometryState::available, LAEvaluationOutcome::failure(LAError::authenticationFailed), {}},
        {"cancels", LABiometryState::available, LAEvaluationOutcome::failure(LAError::userCancel), {}},
        {"picks the fallback", LABiometryState::available, LAEvaluationOutcome::failure(LAError::userFallback), {}},
        {"no biometrics", LABiometryState::notAvailable, std::nullopt, {}},
        {"none enrolled", LABiometryState::notEnrolled, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LAContext::setBiometryStateForTesting(c.device);
        if (c.person) {
            LAContext::scriptEvaluationForTesting(*c.person);
        }
        std::vector<std::string> codes;
        Common::userVerification(true, [&](const std::string& code) { codes.push_back(code); });
        EXPECT_TRUE(codes.empty()) << "never before the reply";
        answer();
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_EQ(LAContext::evaluatedReasons().front(), "请使用Face ID进行身份验证");
}

TEST_F(UserVerificationTest, AFaceIDCheckThatCannotRunSaysTheDeviceDoesNotSupportIt)
{
    std::vector<std::pair<bool, std::optional<NSError>>> replies;
    Common::authenticateWithFaceID([&](bool success, const std::optional<NSError>& error) { replies.emplace_back(success, error); });
    EXPECT_TRUE(replies.empty());
    answer();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].first);
    ASSERT_TRUE(replies[0].second);
    EXPECT_EQ(replies[0].second->domain, "");
    EXPECT_EQ(replies[0].second->code, 0);
    EXPECT_EQ(replies[0].second->localizedDescription(), "设备不支持Face ID");
}

} // namespace
