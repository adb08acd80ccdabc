// The app driven round after round through signing up, signing out, signing in and signing out
// again, against the local server peer. Every screen, view and timer a round showed is released
// once it has signed out and the main queue has drained, and the platform's live-object counts
// come back, round after round, to where they stood after the first round (which makes the
// process's keyboard and the app's shared services once). Three rounds unless
// VORLIX_SOAK_ROUNDS asks for more.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/router/RouterType.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/LiveObjects.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/support/SoakRounds.hpp"
#include "tests/support/ui/ReleaseWatch.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string kSoakPassword = "Soak#2024";

int rounds()
{
    return soakRounds(3);
}

struct LiveCounts {
    std::array<std::int64_t, 4> counts{};

    static LiveCounts now()
    {
        LiveCounts live;
        for (LiveKind kind : {LiveKind::object, LiveKind::view, LiveKind::viewController, LiveKind::timer}) {
            live.counts[static_cast<std::size_t>(kind)] = live_objects::count(kind);
        }
        return live;
    }
    bool operator==(const LiveCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LiveCounts& live)
{
    return out << live.counts[0] << " objects, " << live.counts[1] << " views, " << live.counts[2]
               << " screens, " << live.counts[3] << " timers";
}

class SoakJourney : public AccountJourney {
protected:
    void SetUp() override
    {
        AccountJourney::SetUp();
        journey->setTakesPictures(false); // hundreds of steps; the other journeys leave pictures
        journey->setAfterEachStep([this] { watch.look(*UIApplication::shared().keyWindow()); });
    }

    // One round from the welcome page back to it: a new account with the e-mail code, out
    // through the app's sign-in link (which signs out and shows the sign-in page), in again
    // with the password, and out when the server refuses the token, back to what a signed-out
    // launch shows.
    void round(int number)
    {
        const std::string email = "soak-" + std::to_string(number) + "@example.com";
        ASSERT_NO_FATAL_FAILURE(askForCode(email, kSoakPassword));
        ASSERT_TRUE(journey->typeIntoFocus(code(email)));
        ASSERT_TRUE(journey->tap("Verfiy"));
        ASSERT_NO_FATAL_FAILURE(visitEveryTab());

        Router::router(routerLink(RouterType::login));
        ASSERT_TRUE(journey->waitUntilIdle());
        ASSERT_NO_FATAL_FAILURE(signIn(email, kSoakPassword));
        ASSERT_TRUE(journey->shows("Wallet")) << journey->describe();
        ASSERT_NO_FATAL_FAILURE(visitEveryTab());

        // The server ends the session: the next answer (to the user record the app reloads) is
        // a refused token, on which the app signs out. No screen of the app follows a sign-out
        // yet, so the round then shows what a signed-out launch shows.
        server->sandbox().revokeToken(UserManager::manager().token());
        UserManager::updateUserInfo();
        ASSERT_TRUE(journey->waitUntilIdle());
        ASSERT_FALSE(UserManager::isLogin()) << "still signed in after the refused token";
        UIApplication::shared().keyWindow()->setRootViewController(
            make<BaseNavigationViewController>(make<SplashViewController>()));
        ASSERT_TRUE(journey->waitUntilIdle());
        ASSERT_TRUE(journey->shows("Create an account")) << journey->describe();
    }

    ReleaseWatch watch;
};

TEST_F(SoakJourney, RoundsOfSignUpSignInAndSignOutLeaveNothingBehind)
{
    const auto started = std::chrono::steady_clock::now();
    std::printf("start: %s live\n", ::testing::PrintToString(LiveCounts::now()).c_str());
    LiveCounts afterFirst;
    std::size_t watched = 0;
    for (int number = 1; number <= rounds(); ++number) {
        SCOPED_TRACE("round " + std::to_string(number));
        ASSERT_NO_FATAL_FAILURE(round(number));
        EXPECT_EQ(watch.survivors(*UIApplication::shared().keyWindow()), std::vector<std::string>{})
            << "screens, views and timers the round showed, still alive on the welcome page";
        watched += watch.size();
        watch.clear();

        const LiveCounts live = LiveCounts::now();
        std::printf("round %d: %s live\n", number, ::testing::PrintToString(live).c_str());
        if (number == 1) {
            afterFirst = live;
        } else {
            EXPECT_EQ(live, afterFirst) << "the live objects grow from round to round";
        }
    }
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d rounds in %.1f s; %zu screens, views and timers watched and released\n", rounds(), seconds,
                watched);
}

} // namespace
