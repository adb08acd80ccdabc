// A stranger cannot lock the owner out: the app's device identifier travels in clear in every
// request, but the peer knows the owner's phone by the secret it gave the app at its sign-in,
// which the app's HTTP client keeps as a cookie. A stranger who sends the identifier with wrong
// passwords is held; the app signs in again with the right one.
#include "app/account/UserManager.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "devserver/service/Askers.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/SandboxState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

class StrangerJourney : public AccountJourney {
protected:
    bool opensPeerPort() const override { return true; } // the stranger's client is another
    // A sign-in the stranger sends from a client of its own, with the app's device facts (its
    // identifier among them) and no cookie, or a copy of a device secret the app was given: the
    // answer's result code.
    int strangerSignsIn(const std::string& password, const std::string& copiedSecret = "")
    {
        test_http::Request request = test_http::formRequest(
            "PUT", "/user/auth/login", std::string("email=") + localServerDemoEmail() + "&password=" + password, "",
            std::to_string(devserver::appClockMilliseconds()));
        request.headers = {{"GeneralParam", DeviceInfo::sharedInfo().infoJSON()}, {"Authorization", ""}};
        if (!copiedSecret.empty()) {
            request.headers.emplace_back("Cookie", std::string(devserver::kDeviceCookie) + "=" + copiedSecret);
        }
        const auto reply = test_http::roundTrip(server->port(), request);
        const auto body = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        return body.is_object() ? body.value("code", 0) : 0;
    }
    // From the profile tab's settings, as a person signs out.
    void logOut()
    {
        ASSERT_TRUE(journey->tap("Me"));
        ASSERT_TRUE(journey->tapImage("icon_profile_setting")) << journey->describe();
        ASSERT_TRUE(journey->tap("Log Out"));
        ASSERT_TRUE(journey->tap("Confirm"));
        ASSERT_FALSE(UserManager::isLogin());
    }
    // Signs in again from the welcome page: the device secret the sign-in carried.
    std::string signInAgain()
    {
        server->clearReceived();
        EXPECT_TRUE(journey->tap("Get Started"));
        signIn(localServerDemoEmail(), localServerDemoPassword());
        EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
        const auto signIns = requestsTo("/user/auth/login");
        if (signIns.size() != 1 || signIns.front().cookies(devserver::kDeviceCookie).size() != 1) {
            ADD_FAILURE() << signIns.size() << " sign-ins, the last without one device secret";
            return "";
        }
        return signIns.front().cookies(devserver::kDeviceCookie).front();
    }
};

TEST_F(StrangerJourney, AStrangerWithTheAppsDeviceIdCannotLockTheOwnerOut)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->shows("Wallet")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(logOut());

    for (int guess = 1; guess <= devserver::kWrongPasswordsPerQuarter; ++guess) {
        ASSERT_EQ(strangerSignsIn("guess-" + std::to_string(guess)), 603) << guess;
    }
    ASSERT_EQ(strangerSignsIn("guess-11"), devserver::kPasswordTriesLimit) << "the stranger is held";

    server->clearReceived();
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
    EXPECT_TRUE(UserManager::isLogin());
    const auto signIns = requestsTo("/user/auth/login");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns.front().cookies(devserver::kDeviceCookie).size(), 1u) << "the app sends the secret it was given";
}

// Each sign-in gives the app a new secret, which its cookie jar takes in place of the last: signed
// in, out and in again on one data folder, the app carries the newest, and while a stranger is
// held it signs in as the known phone. A copy of a secret it carried before (a backup of the jar)
// is a stranger's at once: the app has shown its new one with the requests it made since.
TEST_F(StrangerJourney, TheAppStaysKnownThroughItsSecretsRenewalsWhileAStrangerIsHeld)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->shows("Wallet")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(logOut());
    const std::string first = signInAgain();
    ASSERT_FALSE(first.empty());
    ASSERT_NO_FATAL_FAILURE(logOut());

    for (int guess = 1; guess <= devserver::kWrongPasswordsPerQuarter; ++guess) {
        ASSERT_EQ(strangerSignsIn("guess-" + std::to_string(guess)), 603) << guess;
    }
    ASSERT_EQ(strangerSignsIn("guess-11"), devserver::kPasswordTriesLimit) << "the stranger is held";
    EXPECT_EQ(strangerSignsIn(localServerDemoPassword(), first), devserver::kPasswordTriesLimit)
        << "a copy of a secret renewed since is a stranger's";

    const std::string second = signInAgain();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first) << "the app carries the secret its last sign-in gave it";
    EXPECT_TRUE(UserManager::isLogin());
    ASSERT_NO_FATAL_FAILURE(logOut());
    EXPECT_FALSE(signInAgain().empty()) << "and again";
}

} // namespace
