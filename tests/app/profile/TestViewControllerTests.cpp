// The developer screen: its two sections under 30-point headers, the face check's toasts
// (unavailable, passed, failed with and without a text) and the sample request, logged also
// after the screen has gone, with no indicator left behind.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/profile/developer/TestViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/LAContext.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// Pushes a developer screen above a plain first screen, so that a test can pop it and see whether
// it is released. SetUp() switches global queue work to manual, and tapFaceId() runs that work by
// hand between the tap and the drain, which makes the moment of the prompt's reply certain. The
// biometry state and the outcome have to be set before tapFaceId() is called. Toasts are read from
// the shared centre's records, which tapFaceId() clears first, so toasts() tells about the latest
// tap only.
class TestViewControllerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        DispatchQueue::setManualGlobalExecutionForTesting(true);
        ASSERT_NO_FATAL_FAILURE(signInAs("ann@example.com"));
        first = make<BaseViewController>();
        window->setRootViewController(make<BaseNavigationViewController>(first));
        drain();
        screen = make<TestViewController>();
        first->navigationController()->pushViewController(screen, false);
        drain();
        window->layoutIfNeeded();
        ToastCenter::shared().clearRecords();
    }
    void TearDown() override
    {
        // The switch is static and would outlast this fixture, leaving later tests with global
        // work that nobody runs.
        DispatchQueue::setManualGlobalExecutionForTesting(false);
        ScreenTest::TearDown();
    }
    // Taps "Face ID" once the earlier toasts are gone, and runs the prompt's reply.
    void tapFaceId()
    {
        // Moves the loop on far enough for earlier toasts to end, then clears the records.
        RunLoop::main().advance(10);
        drain();
        ToastCenter::shared().clearRecords();
        synthetic_touches::tap(findLabel(window, "Face ID"));
        // The order counts: the tap queues the work, this call runs it, and the drain after it
        // delivers what it sent to the main queue.
        DispatchQueue::runPendingGlobalWorkForTesting();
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

    std::shared_ptr<BaseViewController> first;
    std::shared_ptr<TestViewController> screen;
};

TEST_F(TestViewControllerTest, TwoSectionsUnderThirtyPointHeaders)
{
    const auto tool = findLabel(window, "TOOL");
    const auto api = findLabel(window, "API");
    ASSERT_TRUE(tool && api);
    // The two labels sit in different headers, so their own frames cannot be compared; a null
    // target converts both to window coordinates.
    EXPECT_LT(tool->convertRect(tool->bounds(), nullptr).origin.y, api->convertRect(api->bounds(), nullptr).origin.y);
    EXPECT_EQ(tool->superview()->frame().size.height, 30);
    EXPECT_TRUE(findLabel(window, "Face ID Login"));
    EXPECT_TRUE(findLabel(window, "平台支持的信用卡列表"));
}

TEST_F(TestViewControllerTest, TheFaceCheckTellsWhatHappened)
{
    tapFaceId();
    // No biometry state has been set yet, so this tap meets the unavailable case.
    EXPECT_EQ(toasts(), std::vector<std::string>{"Face ID is not supported on this device"});
    EXPECT_TRUE(LAContext::evaluatedReasons().empty()) << "no prompt";

    LAContext::setBiometryStateForTesting(LABiometryState::available);
    LAContext::scriptEvaluationForTesting(LAEvaluationOutcome::pass());
    tapFaceId();
    EXPECT_EQ(toasts(), std::vector<std::string>{"success"});
    // Exactly one reason after two taps: the first tap ended before any prompt was made.
    EXPECT_EQ(LAContext::evaluatedReasons(), std::vector<std::string>{"请使用Face ID进行身份验证"});

    LAContext::scriptEvaluationForTesting(LAEvaluationOutcome::failure(NSError{"", 0, "Face not recognised"}));
    tapFaceId();
    EXPECT_EQ(toasts(), std::vector<std::string>{"Face not recognised"});

    // The outcome is a failure with no error attached, so there is no text to show and the toast
    // list must stay empty.
    LAContext::scriptEvaluationForTesting(LAEvaluationOutcome{false, std::nullopt});
    tapFaceId();
    EXPECT_EQ(toasts(), std::vector<std::string>{}) << "a failure without an error says nothing";
}

TEST_F(TestViewControllerTest, TheSampleRequestIsLoggedAlsoAfterTheScreenHasGone)
{
    ASSERT_TRUE(server.sandbox().setCardProducts(R"([{"id":7,"name":"Vorlix Blue"}])"));
    // A held answer keeps the request open until releaseHeld(), which gives the test time to pop
    // the screen in between.
    server.script("GET", "/card/all/credit", Answer::envelope(200, "", R"([{"cardId":7,"name":"Vorlix Blue"}])").held());
    synthetic_touches::tap(findLabel(window, "平台支持的信用卡列表"));
    // Waits for the request to arrive at the server, not for it to finish; while the answer is
    // held, waiting for that would time out.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/card/all/credit").size() == 1; }));
    drain();
    EXPECT_TRUE(ToastCenter::shared().toastActivityView(*screen->view()));

    // A weak pointer watches the screen without keeping it alive. The navigation stack and the
    // fixture each hold a strong one, and both are let go next.
    std::weak_ptr<TestViewController> gone = screen;
    screen->navigationController()->popViewController(false);
    screen.reset();
    drain();
    server.releaseHeld();
    EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    // Checked after the answer has been handled, so a request that still held the screen on
    // completion would show here.
    EXPECT_TRUE(gone.expired());
    bool logged = false;
    // Only an info line with the product's name and without the "[ RESULT ]" mark counts, so a
    // marked line that carries the same answer cannot satisfy the test.
    for (const auto& [level, message] : appLog.lines()) {
        logged = logged || (level == LogLevel::info && message.find("\"Vorlix Blue\"") != std::string::npos &&
                            message.find("[ RESULT ]") == std::string::npos);
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(ToastCenter::shared().toastActivityView(*window), nullptr);
}

} // namespace
