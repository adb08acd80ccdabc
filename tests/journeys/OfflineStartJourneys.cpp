// The demo account, signed in on an earlier run, starts the app while its server is down, in
// English and then in Chinese: every tab says once that the server cannot be reached and shows
// nothing made up; the server comes up and every tab fills in without a tap.
#include "app/account/UserManager.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/network/ServerReach.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class OfflineStartJourney : public AccountJourney {
protected:
    static std::size_t timesTold(const std::string& text)
    {
        const auto toasts = ToastCenter::shared().toasts();
        return static_cast<std::size_t>(
            std::count_if(toasts.begin(), toasts.end(), [&](const ToastRecord& toast) { return toast.text == text; }));
    }
};

TEST_F(OfflineStartJourney, TheAppStartsWithItsServerDownAndFillsInWhenItComesBack)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        relaunchWithTheServerDown([language] { Localized::manager().setLanguage(language); });
        ASSERT_TRUE(UserManager::isLogin());
        const std::string away = RS::server_Unreachable();

        // The card tab, first: an empty state that says why, and the notice once.
        EXPECT_TRUE(journey->shows(away)) << journey->describe();
        EXPECT_TRUE(journey->shows(RS::load_Btn_Retry())) << journey->describe();
        EXPECT_FALSE(journey->shows("error")) << journey->describe();
        ASSERT_TRUE(journey->tap(RS::wallet()));
        EXPECT_TRUE(journey->shows(away)) << "in place of the balances; " << journey->describe();
        ASSERT_TRUE(journey->tap(RS::me()));
        EXPECT_TRUE(journey->shows(away)) << journey->describe();
        EXPECT_FALSE(journey->shows("ID 0000")) << journey->describe();
        EXPECT_FALSE(journey->shows(RS::unsubmitted())) << journey->describe();
        EXPECT_TRUE(journey->shows(localServerDemoEmail())) << "the e-mail of the last sign-in; " << journey->describe();
        EXPECT_FALSE(journey->shows("USD")) << "no currency before the assets are known; " << journey->describe();
        EXPECT_EQ(timesTold(away), 1u) << "one notice for the launch and three tabs";

        // A while later the person asks again from the card tab: still away, and told again.
        ASSERT_TRUE(journey->tap(RS::card()));
        ASSERT_TRUE(journey->act("a while later", [] {
            RunLoop::main().advance(ServerReach::noticeInterval);
            return StepResult::done();
        }));
        ASSERT_TRUE(journey->tap(RS::load_Btn_Retry()));
        EXPECT_TRUE(journey->saw(away)) << journey->describe();
        EXPECT_EQ(timesTold(away), 2u);
        ASSERT_TRUE(journey->tap(RS::me()));

        ASSERT_TRUE(journey->act("the server comes up", [this] {
            if (!bringServerUp()) {
                return StepResult::failed("the peer did not start");
            }
            RunLoop::main().advance(ServerReach::retryInterval); // the app asks again by itself
            return StepResult::done();
        }));
        ASSERT_TRUE(journey->waitUntilIdle());
        ASSERT_TRUE(UserManager::manager().user());
        const std::string id = "ID " + std::to_string(UserManager::manager().user()->id);
        EXPECT_TRUE(journey->shows(id)) << journey->describe();
        EXPECT_FALSE(journey->shows(away)) << journey->describe();
        ASSERT_TRUE(journey->snapshot("the profile filled in"));
        ASSERT_TRUE(journey->tap(RS::wallet()));
        EXPECT_TRUE(journey->shows("USDT")) << "the balances; " << journey->describe();
        ASSERT_TRUE(journey->tap(RS::card()));
        EXPECT_FALSE(journey->shows(away)) << journey->describe();
        EXPECT_FALSE(journey->shows(RS::load_Btn_Retry())) << "the card tab handed over; " << journey->describe();
    }
    Localized::manager().setLanguage("en");
}

} // namespace
