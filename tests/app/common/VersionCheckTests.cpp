/*
 * Checks how the app compares versions and what a version check then puts on screen. The fixture
 * fixes the running version at 1.0.0, the sandbox or a scripted answer supplies the server's
 * versions, and check() follows one request from the loading indicator to its answer. The outcome
 * is read from the presented popup, the toast centre and the opened addresses. These last beyond a
 * single check, so the looping tests close popups, clear toast records or count from a starting
 * value before each new case.
 */
#include "app/common/VersionUpdateManager.hpp"
#include "app/popup/BasePopupView.hpp"
#include "app/tools/VersionUpdateAlert.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "tests/app/support/StoreTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CompareVerisonTest, ComponentsCompareAsIntegers)
{
    struct Case {
        const char *local, *remote;
        bool older;
    };
    // True means the local version is older. Parts are compared as numbers, so 9 is below 10, and
    // a missing or empty part counts as 0: "1.2" equals "1.2.0" and "1..2" equals "1.0.2". The
    // leading space in " 1.3" must not turn its 1 into 0, or it would come out older than "1.2".
    const Case cases[] = {
        {"1.2", "1.2.0", false}, {"1.9", "1.10", true},   {"1.2.3", "1.3", true},   {"2.0", "1.9.9", false},
        {"1.0.0", "", false},    {"0", "1.0", true},      {"1.2", "1.2a", false},   {"1..2", "1.0.2", false},
        {" 1.3", "1.2", false},  {"1.0.0", "1.0.1", true}, {"1.0.1", "1.0.0", false}, {"1.2", "1.2", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionUpdateManager::compareVerison(c.local, c.remote), c.older) << c.local << " / " << c.remote;
    }
}

class VersionCheckTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The app's own texts; the running version is 1.0.0.
        auto resources = make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources");
        resources->setInfoValue("CFBundleShortVersionString", PlistValue("1.0.0"));
        Bundle::setMain(resources);
    }

    // Runs one check to its answer.
    void check(bool showNoneUpdateMessage)
    {
        // Earlier checks in the same test have been answered too, so the wait below is for one
        // more than the count so far.
        const std::size_t answers = answered("/front/common/update");
        VersionUpdateManager::sharedManager().checkVerisonUpdate(showNoneUpdateMessage);
        // The flag that asks for an "up to date" message also decides whether loading shows; a
        // check without it runs unseen until it has something to offer.
        EXPECT_EQ(showsLoading(screen->view()), showNoneUpdateMessage);
        ASSERT_TRUE(waitForAnswers("/front/common/update", answers + 1));
        // The answer's arrival is not yet its handling; running the loop until idle lets the popup
        // or toast appear and the loading indicator go.
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(showsLoading(screen->view()));
    }

    std::shared_ptr<PopupPresentationController> presented() const
    {
        // Null when nothing is presented and also when the presented controller is not a popup.
        return std::dynamic_pointer_cast<PopupPresentationController>(navigation->presentedViewController());
    }
};

TEST_F(VersionCheckTest, ForcedOptionalOrUpToDate)
{
    enum class Outcome { forced, optional, toast, nothing };
    struct Case {
        const char *minVersion, *currentVersion;
        bool showNoneUpdateMessage;
        Outcome outcome;
    };
    // Against the running 1.0.0, a higher minVersion forces the update (1.0.1), and otherwise a
    // higher currentVersion makes it optional. With neither higher, the flag chooses between a
    // toast and silence; empty versions count as not higher.
    const Case cases[] = {
        {"1.0.1", "1.0.1", false, Outcome::forced},  {"1.0.0", "1.0.1", true, Outcome::optional},
        {"1.0.0", "1.0.0", true, Outcome::toast},    {"1.0.0", "1.0.0", false, Outcome::nothing},
        {"", "", true, Outcome::toast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minVersion) + " " + c.currentVersion);
        RunLoop::main().advance(ToastCenter::defaultDuration); // the last case's toast has gone
        ToastCenter::shared().clearRecords();
        ASSERT_TRUE(sandbox().setVersion(std::string(R"({"currentVersion":")") + c.currentVersion +
                                         R"(","info":"Faster cards","minVersion":")" + c.minVersion +
                                         R"(","url":"https://example.com/app"})"));
        check(c.showNoneUpdateMessage);

        auto controller = presented();
        if (c.outcome == Outcome::toast || c.outcome == Outcome::nothing) {
            EXPECT_EQ(controller, nullptr);
            auto toasts = ToastCenter::shared().showingToastTexts();
            EXPECT_EQ(toasts, c.outcome == Outcome::toast ? std::vector<std::string>{"Already latest version"}
                                                          : std::vector<std::string>{});
            if (c.outcome == Outcome::toast) {
                // The toast hangs on the window itself, not on the view of the current screen.
                EXPECT_EQ(ToastCenter::shared().toasts().back().view.lock(), window);
            }
            continue;
        }
        ASSERT_NE(controller, nullptr);
        auto alert = std::dynamic_pointer_cast<VersionUpdateAlert>(controller->popupView());
        ASSERT_NE(alert, nullptr);
        const bool forced = c.outcome == Outcome::forced;
        // A forced update shows no close button (the one button without a title).
        auto close = find<UIButton>(alert, [](const UIButton& button) { return !button.currentTitle(); });
        EXPECT_EQ(close == nullptr, forced);
        EXPECT_EQ(controller->dismissesOnBackdropTap, !forced);
        EXPECT_TRUE(ToastCenter::shared().showingToastTexts().empty());

        // A tap outside the alert closes an optional update but leaves a forced one up.
        synthetic_touches::tapAt(window, {10, 20}); // the dimmed background
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(presented() != nullptr, forced);
        if (forced) {
            alert->dismiss(); // only the test can close it
            RunLoop::main().runUntilIdle();
            ASSERT_EQ(presented(), nullptr);
        }
    }
}

TEST_F(VersionCheckTest, UpdateHandsOverTheServersAddressAndAPopupBehindWaits)
{
    for (const bool forced : {true, false}) {
        SCOPED_TRACE(forced ? "forced" : "optional");
        // Addresses opened in the first round stay in the record, so each round checks for exactly
        // one more.
        const std::size_t opened = SystemOpener::shared().openedURLs().size();
        ASSERT_TRUE(sandbox().setVersion(std::string(R"({"currentVersion":"2.1","info":"New","minVersion":")") +
                                         (forced ? "2.0" : "1.0.0") + R"(","url":"https://example.com/store?id=7"})"));
        check(false);
        auto controller = presented();
        ASSERT_NE(controller, nullptr);
        auto alert = std::dynamic_pointer_cast<VersionUpdateAlert>(controller->popupView());
        ASSERT_NE(alert, nullptr);
        auto behind = make<BasePopupView>(CGRect{0, 0, 0, 120});
        behind->showPopup();
        RunLoop::main().runUntilIdle();
        // The second popup has no window yet: it waits while the alert is up rather than covering
        // it.
        EXPECT_EQ(behind->window(), nullptr);

        synthetic_touches::tap(findButton(alert, "Update"));
        RunLoop::main().runUntilIdle();
        const auto urls = SystemOpener::shared().openedURLs();
        ASSERT_EQ(urls.size(), opened + 1);
        EXPECT_EQ(urls.back(), "https://example.com/store?id=7");
        // Tapping "Update" opens the address but leaves the alert in place, for an optional update
        // as well, so both rounds still have to close it.
        EXPECT_EQ(presented(), controller);

        if (forced) {
            alert->dismiss(); // only the test can close it; the popup behind shows then
        } else {
            synthetic_touches::tap(find<UIButton>(alert, [](const UIButton& button) { return !button.currentTitle(); }));
        }
        RunLoop::main().runUntilIdle();
        EXPECT_NE(behind->window(), nullptr);
        behind->dismiss();
        RunLoop::main().runUntilIdle();
        ASSERT_EQ(presented(), nullptr);
    }
}

TEST_F(VersionCheckTest, NoScreenNoRequest)
{
    // Without a root controller there is no screen to present on, so even a check that would show
    // loading sends no request and starts no activity.
    window->setRootViewController(nullptr);
    VersionUpdateManager::sharedManager().checkVerisonUpdate(true);
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(requestsTo("/front/common/update").empty());
    EXPECT_TRUE(ToastCenter::shared().activities().empty());
}

TEST_F(VersionCheckTest, AScreenGoneBeforeTheAnswerGetsNothing)
{
    ASSERT_TRUE(sandbox().setVersion(R"({"currentVersion":"2.0","minVersion":"2.0","url":"https://example.com/app"})"));
    // This answer would force an update, so a popup or toast is certain to show if the handling
    // still finds a screen.
    Answer held = Answer::envelope(200, "", R"({"currentVersion":"2.0","minVersion":"2.0"})");
    held.hold = true;
    server.script("GET", "/front/common/update", held);
    VersionUpdateManager::sharedManager().checkVerisonUpdate(true);
    ASSERT_TRUE(waitFor([&] { return requestsTo("/front/common/update").size() == 1; }));

    std::weak_ptr<UIViewController> gone = screen;
    auto next = make<UIViewController>();
    window->setRootViewController(next);
    navigation.reset();
    screen.reset();
    // The window, `navigation` and `screen` have let go by now, so this also proves that the
    // waiting check does not keep the screen alive.
    ASSERT_TRUE(gone.expired());

    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/front/common/update", 1));
    RunLoop::main().runUntilIdle();
    // The result is dropped with its screen and not shown on the controller that took its place.
    EXPECT_EQ(next->presentedViewController(), nullptr);
    EXPECT_TRUE(ToastCenter::shared().showingToastTexts().empty());
}

} // namespace
