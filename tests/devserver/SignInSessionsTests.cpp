// An account's sign-ins are its owner's: a password reset ends all of them and a password change
// all but its own (renewing its phone's secret); refreshing never grows the store; a sign-in's
// bytes under any "Authorization" header are one sign-in; a clock stepped back never ends the
// newest sign-in or forgets the newest device.
#include "devserver/service/Askers.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxSupport.hpp"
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
    // The token's refresh from the device (which a refresh gives no secret): the new token, or ""
    // when it is refused.
    std::string refresh(From from, const std::string& token)
    {
        const auto answer = call(from, "PUT", "/user/auth/token/refresh", token);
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
        refreshed = refresh(thief, stolen);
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
        EXPECT_EQ(refresh(phone, token), "");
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
        EXPECT_EQ(refresh(thief, token), "");
    }
    EXPECT_EQ(info(owners), 200) << "the change's own sign-in";
    EXPECT_EQ(refresh(jarCopy, owners), "") << "the sign-in is on the phone's new secret";
    const std::string next = refresh(phone, owners);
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
        const std::string next = refresh(phone, token);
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
// token and gets the successor it already has.
TEST_F(SignInSessions, ALostRefreshAnswerAskedAgainByItsDeviceGetsTheSameSuccessor)
{
    const std::string token = signIn(phone);
    const auto first = call(phone, "PUT", "/user/auth/token/refresh", token);
    ASSERT_EQ(first["code"], 200) << first.dump();
    EXPECT_EQ(call(phone, "PUT", "/user/auth/token/refresh", token), first) << "the device that asked first";
    EXPECT_EQ(info(first["data"].get<std::string>()), 200);
}

// Refresh-token rotation with reuse detection. A copy of a sign-in's token is refreshed by whoever
// comes first (a thief needs a copy of the phone's jar for that); the other then shows the
// replaced token from the sign-in's device. The peer cannot tell the owner from the thief, so the
// whole chain ends: the thief's token and its refresh, and the owner's; the owner signs in again.
// (Within the replaced token's grace a copy of the jar is the phone itself, whose lost answer
// gets the same successor.)
TEST_F(SignInSessions, AReplacedTokenShownAgainEndsItsWholeChain)
{
    struct Case {
        const char* name;
        bool thiefFirst;
        std::int64_t later; // how long after the first refresh the second comes
    };
    const Case cases[] = {
        {"the thief first, the owner after the grace", true, AccountStore::kTokenGraceMilliseconds + 1},
        {"the owner first, the thief after the grace", false, 10 * 60'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        From owner{"PHONE", "192.0.2.10"};
        const std::string token = signIn(owner);
        From copy{"THIEF", "203.0.113.9", owner.secret}; // a copy of the phone's jar
        From& first = c.thiefFirst ? copy : owner;
        From& second = c.thiefFirst ? owner : copy;

        const std::string newest = refresh(first, token);
        ASSERT_FALSE(newest.empty());
        now += c.later;
        const auto reused = call(second, "PUT", "/user/auth/token/refresh", token);
        EXPECT_EQ(reused["code"], 402);
        EXPECT_EQ(reused["data"], nullptr);
        EXPECT_EQ(reused["msg"], "This token was refreshed before: the sign-in has ended, sign in again");
        EXPECT_EQ(info(newest), 402) << "the newest token of the chain ends too";
        EXPECT_EQ(refresh(first, newest), "") << "whoever held it";
        EXPECT_EQ(refresh(owner, token), "");
        EXPECT_EQ(refresh(copy, token), "");
        EXPECT_EQ(info(signIn(owner)), 200) << "the owner signs in again";
        now += 60'000;
    }
}

// A copy of the token alone, shown after the owner refreshed it, from a device that is not the
// sign-in's (no secret, or another account's): refused as another device's, however often, within
// the replaced token's grace and after it, and nothing ends: the owner's newest token serves and
// refreshes on the phone.
TEST_F(SignInSessions, AReplacedTokenShownFromAnotherDeviceEndsNothing)
{
    const std::string replaced = signIn(phone);
    const std::string newest = refresh(phone, replaced);
    ASSERT_FALSE(newest.empty());
    From bobsPhone{"BOB", "192.0.2.20"};
    signIn(bobsPhone, "bob-pass1", kBob);
    From cookieless{"", "203.0.113.9"};
    for (int attempt = 0; attempt < 40; ++attempt) {
        SCOPED_TRACE(attempt);
        if (attempt == 20) {
            now += AccountStore::kTokenGraceMilliseconds; // the replaced token retired
        }
        const auto refused = call(attempt % 4 == 3 ? bobsPhone : cookieless, "PUT", "/user/auth/token/refresh", replaced);
        EXPECT_EQ(refused["code"], 402);
        EXPECT_EQ(refused["msg"], "Only the device that signed in refreshes its token");
    }
    EXPECT_EQ(info(newest), 200) << "the owner's sign-in goes on";
    const std::string next = refresh(phone, newest);
    ASSERT_FALSE(next.empty()) << "and refreshes on the phone";
    EXPECT_EQ(info(next), 200);
}

// A copy of the token alone (no copy of the phone's secret) refreshes nothing, and its refusal
// leaves the owner's sign-in as it was: only the device a sign-in was made on refreshes it.
TEST_F(SignInSessions, ARefreshFromADeviceOtherThanTheSignInsIsRefused)
{
    const std::string token = signIn(phone);
    From bobsPhone{"BOB", "192.0.2.20"};
    signIn(bobsPhone, "bob-pass1", kBob);
    From cookieless{"", "203.0.113.9"};
    for (From* other : {&thief, &bobsPhone, &cookieless}) {
        SCOPED_TRACE(other->device);
        const auto refused = call(*other, "PUT", "/user/auth/token/refresh", token);
        EXPECT_EQ(refused["code"], 402);
        EXPECT_EQ(refused["msg"], "Only the device that signed in refreshes its token");
        EXPECT_EQ(refused["data"], nullptr);
    }
    EXPECT_EQ(info(token), 200) << "the owner's sign-in goes on";
    const std::string next = refresh(phone, token);
    ASSERT_FALSE(next.empty()) << "and refreshes on the phone";
    EXPECT_EQ(info(next), 200);
}

// A sign-in's answer is lost on the way and the phone sends the same sign-in again: the repeat
// gets the first answer with its device cookie, so the phone holds the secret its sign-in names.
// Past every grace it refreshes its token and is a known device (not held with strangers).
TEST_F(SignInSessions, ALostSignInAnswerRepeatedGivesTheDeviceCookieAgain)
{
    const std::string sent = stamp();
    const ReceivedRequest::Pairs fields{{"email", kAnn}, {"password", "pass-one1"}};
    From lost = phone;
    const auto first = callSandboxKeeping(sandbox, lost, "PUT", "/user/auth/login", "", fields, sent);
    ASSERT_EQ(first["code"], 200);
    ASSERT_FALSE(lost.secret.empty());
    const auto again = callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/login", "", fields, sent);
    EXPECT_EQ(again, first);
    EXPECT_EQ(phone.secret, lost.secret) << "the repeat gives the same device secret";

    now += kReplacedSecretGraceMilliseconds + AccountStore::kTokenGraceMilliseconds;
    const std::string token = first["data"]["token"];
    EXPECT_FALSE(refresh(phone, token).empty());
    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(phone, "pass-one1"), 200) << "a device the account knows";
}

// Someone with a copy of the owner's token (and no secret of the phone's) tries wrong e-mail codes
// until they are held: the owner's phone, signed in with the same token, still gets its code and
// proves its operation with it. Each device of a sign-in counts its own wrong codes.
TEST_F(SignInSessions, AThiefsWrongCodesUnderTheOwnersTokenLeaveTheOwnersProofs)
{
    const std::string token = signIn(phone);
    From copy{"", "203.0.113.9"};
    const ReceivedRequest::Pairs wrong{{"dest", kAnn}, {"type", "EMAIL"}, {"verificationCode", "000000"}};
    ASSERT_EQ(call(copy, "POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}})["code"], 200);
    for (int i = 0; i < CodeStore::kWrongTriesPerHour; ++i) {
        if (i % CodeStore::kWrongTriesAllowed == 0 && i > 0) {
            now += CodeStore::kResendMilliseconds;
            ASSERT_EQ(call(copy, "POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}})["code"], 200);
        }
        call(copy, "PUT", "/user/vcode/verify", token, wrong);
    }
    EXPECT_EQ(call(copy, "PUT", "/user/vcode/verify", token, wrong)["code"], sandbox::kVerifyCodeLimit) << "the copy is held";

    now += CodeStore::kResendMilliseconds;
    ASSERT_EQ(call(phone, "POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}})["code"], 200);
    const auto verified = call(phone, "PUT", "/user/vcode/verify", token,
                               {{"dest", kAnn}, {"type", "EMAIL"}, {"verificationCode", sandbox.lastCode(kAnn)}});
    EXPECT_EQ(verified["code"], 200) << verified.dump();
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
