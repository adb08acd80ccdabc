// An account's sign-ins are its owner's: a password reset ends all of them and a password change
// all but its own (renewing its phone's secret); refreshing never grows the store; a sign-in's
// bytes under any "Authorization" header are one sign-in; a clock stepped back never ends the
// newest sign-in or forgets the newest device.
#include "devserver/service/Askers.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/AccountStore.hpp"
#include "devserver/store/CodeStore.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace devserver {
namespace {

class SignInSessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        sandbox.addAccount(kAnn, "pass-one1");
        sandbox.addAccount(kBob, "bob-pass1");
    }

    // Each request a new one, as the app stamps each: a stamp of its own, near the clock.
    std::string stamp() { return std::to_string(now + stamps_++); }
    nlohmann::json call(From& from, const std::string& method, const std::string& path, const std::string& bearer,
                        ReceivedRequest::Pairs fields = {})
    {
        return callSandboxKeeping(sandbox, from, method, path, bearer, std::move(fields), stamp());
    }
    // A sign-in of the device, which keeps the secret it is given: the token.
    std::string signIn(From& from, const std::string& password = "pass-one1", const std::string& email = kAnn)
    {
        const auto answer = call(from, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}});
        EXPECT_EQ(answer["code"], 200) << answer.dump();
        return answer["data"]["token"].is_string() ? answer["data"]["token"].get<std::string>() : "";
    }
    int info(const std::string& token)
    {
        From anywhere{"", "192.0.2.50"};
        return call(anywhere, "GET", "/user/info", token)["code"];
    }
    // The token's refresh: the new token, or "" when it is refused.
    std::string refresh(const std::string& token)
    {
        From anywhere{"", "192.0.2.50"};
        const auto answer = call(anywhere, "PUT", "/user/auth/token/refresh", token);
        return answer["code"] == 200 ? answer["data"].get<std::string>() : "";
    }
    // Strangers' wrong passwords reach ann's bound: from then on only devices she knows sign in.
    void holdStrangers()
    {
        From stranger{"", "203.0.113.9"};
        for (int guess = 0; guess < kWrongPasswordsPerQuarter; ++guess) {
            ASSERT_EQ(call(stranger, "PUT", "/user/auth/login", "", {{"email", kAnn}, {"password", "guess"}})["code"], 603);
        }
    }
    // A right sign-in of a device that keeps nothing of the answer: its code.
    int signsInWithout(From from, const std::string& password)
    {
        return call(from, "PUT", "/user/auth/login", "", {{"email", kAnn}, {"password", password}})["code"];
    }
    std::int64_t rows(const std::string& sql)
    {
        Statement count(sandbox.storeForTesting().handle(), sql);
        return count.step() == SQLITE_ROW ? count.integer(0) : -1;
    }

    // A thief who knows the password signs in elsewhere and refreshes; then the owner's phone
    // signs in.
    void thiefAndOwnerSignIn()
    {
        stolen = signIn(thief);
        refreshed = refresh(stolen);
        ASSERT_FALSE(refreshed.empty());
        owners = signIn(phone);
    }

    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    From thief{"THIEF", "203.0.113.9"};
    From phone{"PHONE", "192.0.2.10"};
    std::string stolen, refreshed, owners;

private:
    int stamps_ = 0;
};

// A thief who knows the password signs in elsewhere and refreshes; the owner resets the password
// with an e-mail code: every sign-in of the account ends, the thief's refreshed token and its
// refresh included, and the owner's own earlier one. Another account's sign-in stays.
TEST_F(SignInSessions, AResetEndsEverySignInOfTheAccount)
{
    ASSERT_NO_FATAL_FAILURE(thiefAndOwnerSignIn());
    From bobsPhone{"BOB", "192.0.2.20"};
    const std::string bobs = signIn(bobsPhone, "bob-pass1", kBob);

    ASSERT_EQ(call(phone, "POST", "/user/vcode/send", "", {{"dest", kAnn}, {"type", "EMAIL"}})["code"], 200);
    ASSERT_EQ(call(phone, "PUT", "/user/auth/password/reset", "",
                   {{"email", kAnn}, {"password", "pass-two2"}, {"verificationCode", sandbox.lastCode(kAnn)}})["code"],
              200);

    for (const std::string& token : {stolen, refreshed, owners}) {
        EXPECT_EQ(info(token), 402);
        EXPECT_EQ(refresh(token), "");
    }
    EXPECT_EQ(info(bobs), 200) << "another account's sign-in";
    EXPECT_EQ(info(signIn(phone, "pass-two2")), 200);
}

// The owner changes the password from a signed-in phone: the thief's sign-in (and its refreshed
// token) ends, the phone's goes on serving and refreshing, and its answer gives the phone a new
// device secret: a copy of the phone's jar taken before is a stranger's at once, since a change
// leaves no grace.
TEST_F(SignInSessions, AChangeEndsEveryOtherSignInAndRenewsTheChangingPhonesSecret)
{
    ASSERT_NO_FATAL_FAILURE(thiefAndOwnerSignIn());
    const From jarCopy = phone;

    ASSERT_EQ(call(phone, "PUT", "/user/auth/password/modify", owners,
                   {{"oldPassword", "pass-one1"}, {"newPassword", "pass-two2"}})["code"],
              200);
    EXPECT_NE(phone.secret, jarCopy.secret) << "the change's answer renews the phone's secret";
    for (const std::string& token : {stolen, refreshed}) {
        EXPECT_EQ(info(token), 402);
        EXPECT_EQ(refresh(token), "");
    }
    EXPECT_EQ(info(owners), 200) << "the change's own sign-in";
    const std::string next = refresh(owners);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(info(next), 200);

    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(jarCopy, "pass-two2"), kPasswordTriesLimit) << "the jar's copy, at once";
    EXPECT_EQ(signsInWithout(thief, "pass-two2"), kPasswordTriesLimit) << "the thief's device";
    EXPECT_EQ(signsInWithout(phone, "pass-two2"), 200);
}

// One sign-in refreshed again and again keeps its newest token and the one that token replaced
// (in its grace): the store holds no more for it however long it runs.
TEST_F(SignInSessions, RefreshingAgainAndAgainLeavesTheNewestTokenAndTheOneItReplaced)
{
    std::string token = signIn(phone);
    std::string replaced;
    for (int i = 0; i < 2000; ++i) {
        now += 1000;
        const std::string next = refresh(token);
        ASSERT_FALSE(next.empty()) << i;
        replaced = std::exchange(token, next);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tokens"), 2);
    EXPECT_EQ(info(token), 200);
    EXPECT_EQ(info(replaced), 200) << "in its grace";
    now += AccountStore::kTokenGraceMilliseconds;
    EXPECT_EQ(info(replaced), 402);
    EXPECT_EQ(info(token), 200);
}

// A sign-in's answer is lost on the way (the phone keeps the secret it had), then strangers are
// held: the phone is still known, by the secret it carries, until it shows the new one, or
// the grace ends a few minutes later. A copy of the old secret is a stranger's once the phone has
// shown its new one.
TEST_F(SignInSessions, ALostSignInAnswerLeavesThePhoneKnown)
{
    signIn(phone);
    EXPECT_EQ(signsInWithout(phone, "pass-one1"), 200) << "the answer, and the secret in it, lost";
    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(phone, "pass-one1"), 200) << "known by the secret it still carries";

    const From copy = phone; // a backup of the phone's jar
    signIn(phone);
    ASSERT_EQ(call(phone, "POST", "/user/vcode/send", "", {{"dest", kAnn}, {"type", "EMAIL"}})["code"], 200);
    EXPECT_EQ(signsInWithout(copy, "pass-one1"), kPasswordTriesLimit) << "the phone has shown its new secret";

    const From older = phone;
    signIn(phone);
    now += kReplacedSecretGraceMilliseconds - 1;
    EXPECT_EQ(signsInWithout(older, "wrong-one1"), 603) << "within the grace, the phone silent since";
    now += 1;
    EXPECT_EQ(signsInWithout(older, "pass-one1"), kPasswordTriesLimit) << "past the grace: minutes, not an hour";
    EXPECT_EQ(signsInWithout(phone, "pass-one1"), 200);
}

// A password reset leaves no grace (it is how an owner expels a copy of the phone's jar), so a
// phone whose reset answer was lost on the way is held with the strangers; another reset, with a
// new code (which no hold of passwords stops), makes it known again.
TEST_F(SignInSessions, APhoneThatLostItsResetAnswerIsKnownAgainAfterAnotherReset)
{
    signIn(phone);
    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    ASSERT_EQ(call(phone, "POST", "/user/vcode/send", "", {{"dest", kAnn}, {"type", "EMAIL"}})["code"], 200);
    From lost = phone;
    ASSERT_EQ(call(lost, "PUT", "/user/auth/password/reset", "",
                   {{"email", kAnn}, {"password", "pass-two2"}, {"verificationCode", sandbox.lastCode(kAnn)}})["code"],
              200);
    EXPECT_EQ(signsInWithout(phone, "pass-two2"), kPasswordTriesLimit) << "no grace after a reset";
    now += CodeStore::kResendMilliseconds;
    ASSERT_EQ(call(phone, "POST", "/user/vcode/send", "", {{"dest", kAnn}, {"type", "EMAIL"}})["code"], 200);
    ASSERT_EQ(call(phone, "PUT", "/user/auth/password/reset", "",
                   {{"email", kAnn}, {"password", "pass-three3"}, {"verificationCode", sandbox.lastCode(kAnn)}})["code"],
              200);
    EXPECT_EQ(signsInWithout(phone, "pass-three3"), 200);
}

// A refresh's answer is lost on the way: the device that asked asks again with the replaced
// token and gets the successor it already has; anyone else holding a copy of that token (with no
// device secret, or another device's) is refused, and the live token stays the phone's alone.
TEST_F(SignInSessions, AReplacedTokenRepeatedFromAnotherDeviceIsRefused)
{
    const std::string token = signIn(phone);
    const auto first = call(phone, "PUT", "/user/auth/token/refresh", token);
    ASSERT_EQ(first["code"], 200) << first.dump();
    From bobsPhone{"BOB", "192.0.2.20"};
    signIn(bobsPhone, "bob-pass1", kBob);
    for (From* other : {&thief, &bobsPhone}) {
        SCOPED_TRACE(other->device);
        const auto refused = call(*other, "PUT", "/user/auth/token/refresh", token);
        EXPECT_EQ(refused["code"], 402);
        EXPECT_EQ(refused["data"], nullptr);
    }
    EXPECT_EQ(call(phone, "PUT", "/user/auth/token/refresh", token), first) << "the device that asked first";
}

// The bytes of one sign-in sent again under made-up bearers are that sign-in: its first answer,
// no new session and no new device, so the owner's phones stay known.
TEST_F(SignInSessions, ASignInsBytesUnderOtherAuthorizationHeadersMakeNoSession)
{
    const std::string sent = stamp();
    const ReceivedRequest::Pairs fields{{"email", kAnn}, {"password", "pass-one1"}};
    const auto first = sandbox.answer(sandboxRequestFrom(phone, "PUT", "/user/auth/login", "", fields, sent));
    ASSERT_TRUE(first);
    for (const std::string bearer : {"made-up", "another", "0123456789abcdef0123456789abcdef"}) {
        const auto again = sandbox.answer(sandboxRequestFrom(From{"", "203.0.113.9"}, "PUT", "/user/auth/login", bearer,
                                                             fields, sent));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->body, first->body) << bearer;
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM tokens"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM device_secrets"), 1);
}

// The clock is stepped back an hour while the account holds all the sign-ins and devices it
// keeps: the new sign-in is live and its device known, and the oldest sign-in is the one ended.
TEST_F(SignInSessions, AClockSteppedBackLeavesTheNewestSignInLiveAndItsDeviceKnown)
{
    std::vector<std::string> tokens;
    for (int i = 0; i < AccountStore::kSessionsPerAccount; ++i) {
        From device{"DEVICE-" + std::to_string(i), "192.0.2.10"};
        tokens.push_back(signIn(device));
        now += 1000;
    }
    now -= 60 * 60'000;
    const std::string newest = signIn(phone);
    EXPECT_EQ(info(newest), 200);
    EXPECT_EQ(info(tokens.front()), 402) << "the oldest sign-in";
    EXPECT_EQ(info(tokens.back()), 200);

    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(phone, "pass-one1"), 200) << "the newest device is known";
}

} // namespace
} // namespace devserver
