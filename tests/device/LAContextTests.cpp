/*
 * Checks biometric authentication: whether it is available, how scripted outcomes reach the reply,
 * which thread replies and what a reset forgets. Contexts are made on the spot and dropped, while
 * availability, script and logs are static and shared by them all. The fixture holds global work
 * back, so an evaluation only queues its reply and the test drains the queue to receive it. One
 * test turns this off to get a reply from a real worker thread.
 */
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Thread.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <atomic>
#include <gtest/gtest.h>

namespace {

constexpr auto biometricsOnly = LAPolicy::deviceOwnerAuthenticationWithBiometrics;
const std::string reason = "请使用Face ID进行身份验证";

// What one evaluation answered, with a count that shows a missing or doubled reply. It must
// outlive the draining of the queue, since the callback writes to it by reference.
struct Reply {
    int calls = 0;
    bool success = false;
    std::optional<NSError> error;
};

class LAContextTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
    }

    // Evaluates on a new context; the reply is only run by the manual global queue.
    static void evaluate(Reply& reply)
    {
        // The context is a temporary and is gone before the reply runs, so a reply has to arrive
        // without the caller keeping it.
        LAContext().evaluatePolicy(biometricsOnly, reason, [&reply](bool success, const std::optional<NSError>& error) {
            ++reply.calls;
            reply.success = success;
            reply.error = error;
        });
    }
};

TEST_F(LAContextTest, UnavailableByDefaultWithTheReasonAsAnError)
{
    std::optional<NSError> error;
    EXPECT_FALSE(LAContext().canEvaluatePolicy(biometricsOnly, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, LAErrorDomain);
    EXPECT_EQ(error->code, static_cast<std::int64_t>(LAError::biometryNotAvailable));
    EXPECT_EQ(error->localizedDescription(), "Biometry is not available on this device.");

    // Evaluating anyway shows no prompt and replies with the same refusal.
    Reply reply;
    evaluate(reply);
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_EQ(reply.calls, 1);
    EXPECT_FALSE(reply.success);
    EXPECT_EQ(reply.error, error);
    // Only prompts that were shown leave a reason here, whereas the call log below lists the
    // refused evaluation too.
    EXPECT_TRUE(LAContext::evaluatedReasons().empty());

    LAContext::setBiometryStateForTesting(LABiometryState::notEnrolled);
    EXPECT_FALSE(LAContext().canEvaluatePolicy(biometricsOnly, &error));
    EXPECT_EQ(error->code, static_cast<std::int64_t>(LAError::biometryNotEnrolled));
    EXPECT_EQ(LAContext::callLog(), (std::vector<std::string>{"canEvaluatePolicy 1 -> false", "evaluatePolicy 1 " + reason,
                                                              "canEvaluatePolicy 1 -> false"}));
}

TEST_F(LAContextTest, ScriptedOutcomesReplyOffTheCallInOrder)
{
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    // Starts out filled, so that the clearing can be seen.
    std::optional<NSError> error = makeLAError(LAError::userCancel);
    EXPECT_TRUE(LAContext().canEvaluatePolicy(biometricsOnly, &error));
    EXPECT_FALSE(error); // cleared on success

    struct Case {
        LAEvaluationOutcome outcome;
        bool success;
        std::int64_t code;
        std::string text;
    };
    // Shares its code, -1, with the standard failure but has its own text, which shows that the
    // text is carried through and not looked up from the code.
    const NSError custom{LAErrorDomain, static_cast<std::int64_t>(LAError::authenticationFailed), "Face not recognised."};
    const std::vector<Case> cases = {
        {LAEvaluationOutcome::pass(), true, 0, ""},
        {LAEvaluationOutcome::failure(LAError::authenticationFailed), false, -1, "Application retry limit exceeded."},
        {LAEvaluationOutcome::failure(LAError::userCancel), false, -2, "Canceled by user."},
        {LAEvaluationOutcome::failure(LAError::userFallback), false, -3, "Fallback authentication mechanism selected."},
        {LAEvaluationOutcome::failure(LAError::systemCancel), false, -4, "Canceled by system."},
        {LAEvaluationOutcome::failure(custom), false, -1, "Face not recognised."},
    };
    // Outcomes are used up in the order they were scripted, one for each evaluation.
    for (const auto& c : cases) {
        LAContext::scriptEvaluationForTesting(c.outcome);
    }
    // Sized before any evaluation, because the callbacks keep references to the elements and a
    // growing vector would move them.
    std::vector<Reply> replies(cases.size());
    for (auto& reply : replies) {
        evaluate(reply);
    }
    EXPECT_EQ(replies[0].calls, 0); // never inside the call
    // The return value is the number of work items run, one for each evaluation.
    EXPECT_EQ(DispatchQueue::runPendingGlobalWorkForTesting(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replies[i].calls, 1);
        EXPECT_EQ(replies[i].success, cases[i].success);
        EXPECT_EQ(replies[i].error.has_value(), !cases[i].success);
        if (replies[i].error) {
            EXPECT_EQ(replies[i].error->code, cases[i].code);
            EXPECT_EQ(replies[i].error->localizedDescription(), cases[i].text);
        }
    }
    EXPECT_EQ(LAContext::evaluatedReasons(), std::vector<std::string>(cases.size(), reason));

    // With nothing scripted the person passes.
    Reply unscripted;
    // The script is used up by now, so this evaluation gets the default.
    evaluate(unscripted);
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_TRUE(unscripted.success);
}

TEST_F(LAContextTest, TheReplyComesOnAWorkerThread)
{
    DispatchQueue::setManualGlobalExecutionForTesting(false);
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    // -1 stands for no reply yet. The reply turns it into 0 or 1, which ends the wait.
    std::atomic<int> onMain{-1};
    LAContext().evaluatePolicy(biometricsOnly, reason, [&](bool, const std::optional<NSError>&) { onMain = Thread::isMainThread(); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return onMain != -1; }, kRealTimeBound));
    EXPECT_EQ(onMain, 0);
}

TEST_F(LAContextTest, ResetForgetsAvailabilityScriptAndLog)
{
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    // Left unused before the reset, so if it survived, the evaluation at the end would be
    // cancelled.
    LAContext::scriptEvaluationForTesting(LAEvaluationOutcome::failure(LAError::userCancel));
    EXPECT_TRUE(LAContext().canEvaluatePolicy(biometricsOnly));

    resetProcessState();
    EXPECT_TRUE(LAContext::callLog().empty());
    EXPECT_FALSE(LAContext().canEvaluatePolicy(biometricsOnly));
    // The reset made biometry unavailable again, and without this the evaluation would fail for
    // that reason.
    LAContext::setBiometryStateForTesting(LABiometryState::available);
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    Reply reply;
    evaluate(reply);
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_TRUE(reply.success); // the scripted cancel went with the reset
}

} // namespace
