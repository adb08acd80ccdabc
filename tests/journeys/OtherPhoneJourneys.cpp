// A password is reset because a phone or the password was lost: a reset made on another phone
// signs this one out. The other phone's requests are built by hand, with device facts of its own.
#include "app/account/UserManager.hpp"
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/SandboxState.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

class OtherPhoneJourney : public AccountJourney {
protected:
    bool opensPeerPort() const override { return true; } // the other phone reaches the peer there
    // A request of the other phone (signed out, a device of its own): the answer's result code.
    int otherPhoneSends(const std::string& method, const std::string& path, const std::string& plain)
    {
        test_http::Request request =
            test_http::formRequest(method, path, plain, "", std::to_string(devserver::appClockMilliseconds() + sent_++));
        auto facts = nlohmann::json::parse(test_http::generalParam());
        facts["deviceId"] = facts["aliasId"] = "OTHER-PHONE";
        request.headers = {{"GeneralParam", facts.dump()}, {"Authorization", ""}};
        const auto reply = test_http::roundTrip(server->port(), request);
        const auto body = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("code")) << path << ": " << (reply ? reply->body : "no answer");
        return body.is_object() ? body.value("code", 0) : 0;
    }

private:
    int sent_ = 0;
};

TEST_F(OtherPhoneJourney, AResetOnAnotherPhoneSignsThisOneOut)
{
    const std::string email = localServerDemoEmail();
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->shows("Wallet")) << journey->describe();

    ASSERT_EQ(otherPhoneSends("POST", "/user/vcode/send", "dest=" + email + "&type=EMAIL"), 200);
    ASSERT_EQ(otherPhoneSends("PUT", "/user/auth/password/reset",
                              "email=" + email + "&password=NewPass#2&verificationCode=" + code(email)),
              200);

    // The app's next request meets its ended sign-in: it is signed out, on the welcome page.
    ASSERT_TRUE(journey->tap("Me"));
    EXPECT_TRUE(journey->shows("Get Started")) << journey->describe();
    EXPECT_FALSE(UserManager::isLogin());

    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, "NewPass#2"));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
}

} // namespace
