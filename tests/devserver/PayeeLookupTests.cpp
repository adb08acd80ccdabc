// Looking up a payee (GET "/user/info/profile") answers what the transfer screens show of a user,
// never the mobile, and is bounded per account and per network over any hour; past a bound a
// look-up is held, found or not, and others are served.
#include "devserver/service/LookupBounds.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace devserver {
namespace {

class PayeeLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        sandbox.setNickname(kBob, "Bob");
        sandbox.setMobile(kBob, "+44-7400900123");
        sandbox.setProfilePhoto(kBob, "https://example.com/bob.png");
    }
    nlohmann::json lookUp(const std::string& key, const std::string& bearer, const std::string& address = "192.0.2.10")
    {
        ReceivedRequest request = sandboxRequestFrom(From{"", address}, "GET", "/user/info/profile", bearer, {});
        request.query = {{"userIdOrEmail", key}};
        return sandboxAnswer(sandbox, request);
    }

    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
};

TEST_F(PayeeLookup, APayeeIsAnsweredWithWhatTheTransferScreensShowAndNoMobile)
{
    const auto answer = lookUp(kBob, sandbox.issueToken(kAnn));
    ASSERT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["data"]["id"], sandbox.accountId(kBob));
    EXPECT_EQ(answer["data"]["email"], kBob);
    EXPECT_EQ(answer["data"]["nickname"], "Bob");
    EXPECT_EQ(answer["data"]["profilePhoto"], "https://example.com/bob.png");
    EXPECT_EQ(answer["data"]["mobile"], "");
    EXPECT_EQ(nlohmann::json::parse(sandbox.userInfo(kBob))["mobile"], "+44-7400900123") << "the user's own record keeps it";
}

// An account's look-ups, found or not and over all its sign-ins, are held past the hour's bound
// until the oldest is an hour old; another account's are served meanwhile.
TEST_F(PayeeLookup, AnAccountsLookUpsAreHeldPastTheHoursBound)
{
    const std::string first = sandbox.issueToken(kAnn);
    const std::string second = sandbox.issueToken(kAnn);
    for (int i = 0; i < kLookupsPerAccountPerHour; ++i) {
        const std::string key = i % 2 ? kBob : "nobody" + std::to_string(i) + "@example.com";
        ASSERT_NE(lookUp(key, i % 3 ? first : second)["code"], 401) << i;
        now += 1000;
    }
    for (const std::string& token : {first, second}) {
        const auto held = lookUp(kBob, token);
        EXPECT_EQ(held["code"], 401);
        EXPECT_EQ(held["msg"], "Too many look-ups by this account; try again in 59 minutes");
        EXPECT_FALSE(held["data"].is_object()) << "nothing found is told";
    }
    EXPECT_EQ(lookUp(kBob, sandbox.issueToken("carol@example.com"))["code"], 200) << "another account";
    now += 60 * 60'000 - kLookupsPerAccountPerHour * 1000 + 1;
    EXPECT_EQ(lookUp(kBob, first)["code"], 200) << "the oldest has left the hour";
}

// A network's look-ups are bounded over all its accounts, at twice an account's: accounts made
// one after another do not multiply one client's look-ups, and another network is served.
TEST_F(PayeeLookup, ANetworksLookUpsAreHeldWhateverAccountMakesThem)
{
    const std::string address = "198.51.100.7";
    for (const char* email : {"one@example.com", "two@example.com"}) {
        const std::string token = sandbox.issueToken(email);
        for (int i = 0; i < kLookupsPerAccountPerHour; ++i) {
            ASSERT_EQ(lookUp(kBob, token, address)["code"], 200) << email << " " << i;
        }
    }
    const std::string third = sandbox.issueToken("three@example.com");
    const auto held = lookUp(kBob, third, address);
    EXPECT_EQ(held["code"], 401);
    EXPECT_EQ(held["msg"], "Too many look-ups from this network address; try again in 1 hour");
    EXPECT_EQ(lookUp(kBob, third, "203.0.113.9")["code"], 200) << "another network";
}

} // namespace
} // namespace devserver
