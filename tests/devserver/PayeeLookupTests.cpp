// Looking up a payee (GET "/user/info/profile") answers what the transfer screens show of a user,
// and no more, and is bounded per account over any hour, never by what other accounts of its
// address did; past the bound a look-up is held, found or not, and so is a transfer to a payee
// the account has neither paid nor found, so transfers tell no ids apart either.
#include "devserver/service/LookupBounds.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>

#include <set>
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

TEST_F(PayeeLookup, APayeeIsAnsweredWithWhatTheTransferScreensShowAndNoMore)
{
    sandbox.setRegion(kBob, "GB");
    const auto answer = lookUp(kBob, sandbox.issueToken(kAnn));
    ASSERT_EQ(answer["code"], 200);
    std::set<std::string> keys;
    for (const auto& [key, value] : answer["data"].items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"email", "id", "mobile", "nickname", "profilePhoto"}))
        << "no region, nor any key the transfer screens do not read";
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

// Every local client comes from the app's own address: two accounts there that use up their
// look-ups hold no third account's, and the app's user can still look a payee up.
TEST_F(PayeeLookup, TwoAccountsLookUpsFromOneAddressDoNotHoldAThirds)
{
    const std::string address = "127.0.0.1";
    for (const char* email : {"one@example.com", "two@example.com"}) {
        const std::string token = sandbox.issueToken(email);
        for (int i = 0; i < kLookupsPerAccountPerHour; ++i) {
            ASSERT_EQ(lookUp("nobody" + std::to_string(i) + "@example.com", token, address)["code"], 602)
                << email << " " << i;
        }
        ASSERT_EQ(lookUp(kBob, token, address)["code"], 401) << email << " is held";
    }
    EXPECT_EQ(lookUp(kBob, sandbox.issueToken("three@example.com"), address)["code"], 200);
}

class TransferLookups : public PayeeLookup {
protected:
    void SetUp() override
    {
        PayeeLookup::SetUp();
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"10.00"}])"));
        ann = sandbox.issueToken(kAnn);
    }
    nlohmann::json transfer(const std::string& account, const std::string& amount)
    {
        ++sends; // each a request of its own
        sandbox.proveSession(ann); // the e-mail code the app's sheet verifies first
        return sandboxAnswer(sandbox, sandboxRequestFrom(From{"", "127.0.0.1"}, "POST", "/transfers/user", ann,
                                                         {{"fromAssetId", "1"}, {"account", account}, {"fromAmount", amount}},
                                                         std::to_string(now + sends)));
    }
    // Ann's look-ups of the hour, `made` already.
    void useUpLookups(int made)
    {
        for (int i = made; i < kLookupsPerAccountPerHour; ++i) {
            ASSERT_NE(lookUp("nobody" + std::to_string(i) + "@example.com", ann)["code"], 401) << i;
        }
    }

    std::string ann;
    int sends = 0;
};

// Transfers of amount 0 to one id after another told a real id ("Invalid amount") from an
// absent one ("User does not exist") past the look-up bound. The amount is checked first, and a
// payee the account has neither paid nor found counts as a look-up: past the bound, a real id and
// an absent one get the same hold. A payee already paid, or found, is no look-up.
TEST_F(TransferLookups, TransfersTellNoRealIdFromAnAbsentOnePastTheLookUpBound)
{
    const std::string bob = std::to_string(sandbox.accountId(kBob));
    const std::string carol = std::to_string(sandbox.accountId("carol@example.com"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "dan@example.com", 1, "1.00"));
    const std::string dan = std::to_string(sandbox.accountId("dan@example.com"));
    ASSERT_EQ(lookUp("carol@example.com", ann)["code"], 200);
    const std::string absent = "99999";
    EXPECT_EQ(transfer(bob, "0")["msg"], "Invalid amount");
    EXPECT_EQ(transfer(absent, "0")["msg"], "Invalid amount") << "the amount, before the payee";

    useUpLookups(1); // Carol's
    const auto real = transfer(bob, "1.00");
    const auto none = transfer(absent, "1.00");
    EXPECT_EQ(real["code"], 401);
    EXPECT_EQ(real["msg"], "Too many look-ups by this account; try again in 1 hour");
    EXPECT_EQ(none, real);
    EXPECT_EQ(transfer(dan, "1.00")["code"], 200) << "a payee paid before";
    EXPECT_EQ(transfer(carol, "1.00")["code"], 200) << "a payee found before";
    EXPECT_EQ(sandbox.assetBalance(kBob, "USD"), std::nullopt) << "nothing moved to the held payee";
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

} // namespace
} // namespace devserver
