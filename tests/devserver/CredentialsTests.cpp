// The peer's changes of a signed-in account's password and e-mail address: what each refuses
// (changing nothing), and what the account keeps when its address changes.
#include "devserver/catalogue/PeerTexts.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/CodeStore.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace devserver {
namespace {

const std::string kNew = "ann.new@example.com";

class CredentialsTest : public testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        sandbox.addAccount(kAnn, "old-pass1");
        sandbox.addAccount(kBob, "bob-pass1");
        token = sandbox.issueToken(kAnn);
    }

    // Each request a new one, as the app stamps each (the repeat guard answers a sign-in's bytes
    // once): a stamp of its own, near the clock.
    std::string stamp() { return std::to_string(now + stamps_++); }
    nlohmann::json call(const std::string& method, const std::string& path, const std::string& bearer,
                        ReceivedRequest::Pairs fields = {})
    {
        return callSandbox(sandbox, method, path, bearer, std::move(fields), {}, stamp());
    }
    int signIn(const std::string& email, const std::string& password)
    {
        return call("PUT", "/user/auth/login", "", {{"email", email}, {"password", password}})["code"];
    }

    Sandbox sandbox;
    std::string token;
    std::int64_t now = 1'700'000'000'000;

private:
    int stamps_ = 0;
};

TEST_F(CredentialsTest, ThePasswordChangesOnlyWithTheOldOne)
{
    const struct {
        ReceivedRequest::Pairs fields;
        int code;
    } refusals[] = {
        {{{"newPassword", "new-pass1"}}, 401},
        {{{"oldPassword", "old-pass1"}, {"newPassword", ""}}, 401},
        {{{"oldPassword", "wrong-pass1"}, {"newPassword", "new-pass1"}}, 603},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(call("PUT", "/user/auth/password/modify", token, refusal.fields)["code"], refusal.code);
        EXPECT_EQ(signIn(kAnn, "old-pass1"), 200) << "nothing changed";
    }
    EXPECT_EQ(call("PUT", "/user/auth/password/modify", "", {{"oldPassword", "old-pass1"}, {"newPassword", "x1"}})["code"],
              402);

    EXPECT_EQ(call("PUT", "/user/auth/password/modify", token, {{"oldPassword", "old-pass1"}, {"newPassword", "new-pass1"}})["code"],
              200);
    EXPECT_EQ(signIn(kAnn, "old-pass1"), 603);
    EXPECT_EQ(signIn(kAnn, "new-pass1"), 200);
    EXPECT_EQ(signIn(kBob, "bob-pass1"), 200) << "another account is untouched";
    EXPECT_EQ(call("GET", "/user/info", token)["code"], 200) << "the token stays";
}

TEST_F(CredentialsTest, TheAddressChangesWithBothCodesAndTheAccountKeepsWhatItHolds)
{
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"12.50"}])"));
    const auto id = sandbox.accountId(kAnn);
    ASSERT_EQ(call("POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}})["code"], 200);
    ASSERT_EQ(call("POST", "/user/vcode/send", "", {{"dest", kNew}, {"type", "EMAIL"}})["code"], 200);
    ASSERT_EQ(call("POST", "/user/vcode/send", "", {{"dest", kBob}, {"type", "EMAIL"}})["code"], 200);
    const std::string oldCode = sandbox.lastCode(kAnn);
    const std::string newCode = sandbox.lastCode(kNew);
    const std::string wrong = oldCode == "000000" ? "111111" : "000000";

    const struct {
        std::string email, oldCode, newCode;
        int code;
    } refusals[] = {
        {"", oldCode, newCode, 401},
        {kNew, "", newCode, 401},
        {"not an address", oldCode, newCode, 401},
        {kAnn, oldCode, oldCode, 401},
        {kBob, oldCode, sandbox.lastCode(kBob), 601},
        {kBob, wrong, wrong, 630}, // whether an account has the address is told only with its code
        {kNew, wrong, newCode, 630},
        {kNew, oldCode, wrong, 630},
        {kNew, newCode, oldCode, 630},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.email + " " + refusal.oldCode + " " + refusal.newCode);
        EXPECT_EQ(call("PUT", "/user/info/update/email", token,
                       {{"email", refusal.email}, {"oldCode", refusal.oldCode}, {"newCode", refusal.newCode}})["code"],
                  refusal.code);
        EXPECT_TRUE(sandbox.hasAccount(kAnn)) << "nothing changed";
        EXPECT_FALSE(sandbox.hasAccount(kNew));
    }

    EXPECT_EQ(call("PUT", "/user/info/update/email", token, {{"email", kNew}, {"oldCode", oldCode}, {"newCode", newCode}})["code"],
              200);
    EXPECT_FALSE(sandbox.hasAccount(kAnn));
    EXPECT_EQ(sandbox.accountId(kNew), id);
    EXPECT_EQ(call("GET", "/user/info", token)["data"]["email"], kNew) << "the token goes on working";
    EXPECT_EQ(sandbox.assetBalance(kNew, "USD"), "12.50");
    EXPECT_EQ(signIn(kNew, "old-pass1"), 200);
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

// Whatever sets a password holds it to the app's rule (8 to 24 characters of digits, letters and
// the listed signs), refused in the app's own words and nothing changed; the app's limits pass.
TEST_F(CredentialsTest, EveryRouteThatSetsAPasswordHoldsItToTheAppsRule)
{
    const std::string tooLong(5000, 'a');
    const std::string refused[] = {"a", "1", " ", "seven77", std::string(25, 'b'), tooLong, "eight 88", "eight\n88", "pässwörd"};
    const std::string passed[] = {"eight888", std::string(24, 'c'), "~!/@#$%^&*()-_=+|[{}];:'", "\",<.>?ab", "٣٣٣٣pass"};
    const auto setBy = [this](int route, const std::string& password) {
        switch (route) {
        case 0:
            now += CodeStore::kResendMilliseconds;
            EXPECT_EQ(call("POST", "/user/vcode/send", "", {{"dest", "cat@example.com"}, {"type", "EMAIL"}})["code"], 200);
            return call("POST", "/user/auth/register", "",
                        {{"email", "cat@example.com"}, {"password", password}, {"verificationCode", sandbox.lastCode("cat@example.com")}});
        case 1:
            now += CodeStore::kResendMilliseconds;
            EXPECT_EQ(call("POST", "/user/vcode/send", "", {{"dest", kBob}, {"type", "EMAIL"}})["code"], 200);
            return call("PUT", "/user/auth/password/reset", "",
                        {{"email", kBob}, {"password", password}, {"verificationCode", sandbox.lastCode(kBob)}});
        default:
            return call("PUT", "/user/auth/password/modify", token, {{"oldPassword", "old-pass1"}, {"newPassword", password}});
        }
    };
    for (int route = 0; route < 3; ++route) {
        SCOPED_TRACE(route);
        for (const auto& password : refused) {
            SCOPED_TRACE(password.substr(0, 30));
            const auto answer = setBy(route, password);
            EXPECT_EQ(answer["code"], 401);
            EXPECT_EQ(answer["msg"], "8-24 characters");
        }
        EXPECT_FALSE(sandbox.hasAccount("cat@example.com"));
        EXPECT_EQ(signIn(kBob, "bob-pass1"), 200);
        EXPECT_EQ(signIn(kAnn, "old-pass1"), 200);
    }
    EXPECT_EQ(chineseText("8-24 characters"), "8-24 个字符");
    for (const auto& password : passed) {
        SCOPED_TRACE(password);
        EXPECT_EQ(setBy(2, password)["code"], 200);
        EXPECT_EQ(signIn(kAnn, password), 200);
        sandbox.addAccount(kAnn, "old-pass1");
    }
}

// Wrong passwords are bounded per account before any is compared: ten in a quarter of an hour,
// twenty in an hour and forty in a day, each told as a wait that grows with them; the right
// password waits too, an unknown account and a wrong password keep their answers, and another
// account is not held.
TEST_F(CredentialsTest, WrongPasswordsAreBoundedPerAccountWithAWaitThatGrows)
{
    EXPECT_EQ(call("PUT", "/user/auth/login", "", {{"email", "nobody@example.com"}, {"password", "x"}})["msg"], "Account does not exist");
    const auto guess = [this](int times) {
        for (int i = 0; i < times; ++i) {
            const auto answer = call("PUT", "/user/auth/login", "", {{"email", kAnn}, {"password", "guess-" + std::to_string(i)}});
            ASSERT_EQ(answer["code"], 603) << i;
            ASSERT_EQ(answer["msg"], "Incorrect account or password");
        }
    };
    const auto heldMessage = [this] {
        const auto answer = call("PUT", "/user/auth/login", "", {{"email", kAnn}, {"password", "old-pass1"}});
        EXPECT_EQ(answer["code"], kPasswordTriesLimit);
        return answer["msg"].get<std::string>();
    };
    const std::int64_t minute = 60'000;
    const std::int64_t start = now;
    ASSERT_NO_FATAL_FAILURE(guess(kWrongPasswordsPerQuarter));
    EXPECT_EQ(heldMessage(), "Too many wrong passwords for this account; try again in 15 minutes");
    EXPECT_EQ(signIn(kBob, "bob-pass1"), 200) << "another account";
    EXPECT_EQ(call("PUT", "/user/auth/password/modify", token, {{"oldPassword", "not-mine1"}, {"newPassword", "new-pass1"}})["msg"],
              "Incorrect password")
        << "the signed-in owner's session keeps its own count";
    now = start + 15 * minute - 1;
    EXPECT_EQ(heldMessage(), "Too many wrong passwords for this account; try again in 1 minute");

    now = start + 15 * minute;
    ASSERT_NO_FATAL_FAILURE(guess(kWrongPasswordsPerHour - kWrongPasswordsPerQuarter));
    EXPECT_EQ(heldMessage(), "Too many wrong passwords for this account; try again in 45 minutes") << "the hour's bound";

    for (int hour = 1; hour * kWrongPasswordsPerHour < kWrongPasswordsPerDay; ++hour) {
        now = start + hour * CodeStore::kHourMilliseconds;
        ASSERT_NO_FATAL_FAILURE(guess(kWrongPasswordsPerQuarter));
        now += 15 * minute;
        ASSERT_NO_FATAL_FAILURE(guess(kWrongPasswordsPerQuarter));
    }
    EXPECT_EQ(heldMessage(), "Too many wrong passwords for this account; try again in 23 hours") << "the day's bound";
    now = start + CodeStore::kDayMilliseconds;
    EXPECT_EQ(signIn(kAnn, "old-pass1"), 200);
    EXPECT_EQ(chineseText("Too many wrong passwords for this account; try again in 23 hours"), "该账户密码错误次数过多，请 23 小时后再试");
}

// One client spraying passwords: a wrong one on each of 60 accounts. Its network address is held
// after 50 (all accounts together), told as a wait; another address of its /24 until the /24's
// 100; an owner on its known device and a stranger on another network are not held.
TEST_F(CredentialsTest, PasswordSprayingIsBoundedPerNetwork)
{
    From owner{"OWNER", "198.51.100.99"};
    sandbox.addAccount("owner@example.com", "owner-pass1");
    ASSERT_EQ(callSandboxKeeping(sandbox, owner, "PUT", "/user/auth/login", "", {{"email", "owner@example.com"}, {"password", "owner-pass1"}},
                                 stamp())["code"],
              200);
    const auto tryOn = [&](const std::string& address, int account, const std::string& password = "spray-pass1") {
        const std::string email = "user" + std::to_string(account) + "@example.com";
        return callSandboxFrom(sandbox, {"SPRAYER", address}, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}},
                               stamp());
    };
    constexpr int kAccounts = 60;
    for (int account = 0; account < kAccounts; ++account) {
        sandbox.addAccount("user" + std::to_string(account) + "@example.com", "right-pass1");
    }
    int compared = 0;
    for (int account = 0; account < kAccounts; ++account) {
        compared += tryOn("198.51.100.5", account)["code"] == 603;
    }
    EXPECT_EQ(compared, kWrongPasswordsPerAddressPerHour);
    now += 60'000;
    const auto held = tryOn("198.51.100.5", 0, "right-pass1");
    EXPECT_EQ(held["code"], kPasswordTriesLimit) << "not compared, the right one neither";
    EXPECT_EQ(held["msg"], "Too many wrong passwords from this network address; try again in 59 minutes");
    for (int account = 0; account < kWrongPasswordsPerNetworkPerHour - kWrongPasswordsPerAddressPerHour; ++account) {
        ASSERT_EQ(tryOn("198.51.100.6", account)["code"], 603) << account;
    }
    EXPECT_EQ(tryOn("198.51.100.7", 0)["msg"], "Too many wrong passwords from this network; try again in 59 minutes");

    EXPECT_EQ(callSandboxFrom(sandbox, owner, "PUT", "/user/auth/login", "", {{"email", "owner@example.com"}, {"password", "owner-pass1"}},
                              stamp())["code"],
              200)
        << "the owner on its known device, on the held network";
    EXPECT_EQ(tryOn("203.0.113.7", 1, "right-pass1")["code"], 200) << "another network";
    now += CodeStore::kHourMilliseconds;
    EXPECT_EQ(tryOn("198.51.100.5", 2, "right-pass1")["code"], 200) << "an hour on";
}

// Sign-ins to addresses no account has keep their answer (602, which the app shows apart from a
// wrong password) and count in the network's bound of wrong passwords as a stranger's wrong
// password does: trying addresses to learn which hold accounts is bounded alike, and mixed with
// wrong passwords too. Another network is not held.
TEST_F(CredentialsTest, SignInsToNoAccountCountInTheNetworksWrongPasswords)
{
    const auto tryFrom = [&](const std::string& address, const std::string& email, const std::string& password) {
        return callSandboxFrom(sandbox, {"PROBER", address}, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}},
                               stamp());
    };
    for (int i = 0; i + 1 < kWrongPasswordsPerAddressPerHour; ++i) {
        const auto answer = tryFrom("198.51.100.5", "nobody" + std::to_string(i) + "@example.com", "pass-one1");
        ASSERT_EQ(answer["code"], 602) << i;
        ASSERT_EQ(answer["msg"], "Account does not exist");
    }
    ASSERT_EQ(tryFrom("198.51.100.5", kBob, "not-bobs1")["code"], 603) << "the fiftieth, a wrong password";
    now += 60'000;
    EXPECT_EQ(tryFrom("198.51.100.5", "nobody-more@example.com", "pass-one1")["msg"],
              "Too many wrong passwords from this network address; try again in 59 minutes");
    EXPECT_EQ(tryFrom("198.51.100.5", kAnn, "old-pass1")["code"], kPasswordTriesLimit) << "a stranger there is held";
    EXPECT_EQ(tryFrom("203.0.113.7", "nobody-else@example.com", "pass-one1")["code"], 602) << "another network";
}

} // namespace
} // namespace devserver
