// A device is known to an account by the secret the peer gave it at a sign-in, carried in a
// cookie, never by the identifier every request states in clear: a stranger who sends the
// owner's identifier is a stranger, held while the owner's device signs in and gets its codes.
#include "devserver/service/Askers.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/CodeStore.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace devserver {
namespace {

class KnownDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        sandbox.addAccount(ann, "pass-one1");
    }

    // Each sign-in of a test is a new one (a stamp of its own, within the span of the clock).
    std::string stamp() { return std::to_string(now + stamps_++); }
    nlohmann::json signIn(From& from, const std::string& password, const std::string& email = "ann@example.com")
    {
        return callSandboxKeeping(sandbox, from, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}},
                                  stamp());
    }
    // A right sign-in of a device that keeps no cookie of the answer (a copy of a jar): the code.
    int signsInWithout(const From& from, const std::string& password)
    {
        return callSandboxFrom(sandbox, from, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", password}},
                               stamp())["code"];
    }
    // Strangers' wrong passwords reach the account's bound: from now on only its known devices
    // (and sessions) are compared.
    void holdStrangers()
    {
        const From stranger{"", "203.0.113.9"};
        for (int guess = 0; guess < kWrongPasswordsPerQuarter; ++guess) {
            ASSERT_EQ(callSandboxFrom(sandbox, stranger, "PUT", "/user/auth/login", "",
                                      {{"email", ann}, {"password", "guess-" + std::to_string(guess)}}, stamp())["code"],
                      603);
        }
    }
    // The Set-Cookie lines of an answer.
    static std::vector<std::string> cookiesOf(const std::optional<Answer>& answer)
    {
        std::vector<std::string> cookies;
        for (const auto& [name, value] : answer ? answer->headers : decltype(answer->headers){}) {
            if (name == "Set-Cookie") {
                cookies.push_back(value);
            }
        }
        return cookies;
    }
    // The Set-Cookie lines of a sign-in's answer.
    std::vector<std::string> cookiesOfSignIn(const From& from, const std::string& password)
    {
        return cookiesOf(sandbox.answer(sandboxRequestFrom(from, "PUT", "/user/auth/login", "",
                                                           {{"email", ann}, {"password", password}}, stamp())));
    }

    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    const std::string ann = "ann@example.com";

private:
    int stamps_ = 0;
};

// The owner signs in on its phone and out again; a stranger sends the phone's identifier (it
// travels in clear) with eleven wrong passwords and holds the address's codes with wrong tries.
// The stranger is held; the owner's phone, which carries its secret, signs in with the right
// password, gets a code and resets the password with it.
TEST_F(KnownDevices, AStrangerSendingTheOwnersDeviceIdIsHeldWhileTheOwnersDeviceSignsIn)
{
    From phone{"2F1C6E0A-7B8D-4C3E-9A5F-0123456789AB", "192.0.2.10"};
    const auto first = signIn(phone, "pass-one1");
    ASSERT_EQ(first["code"], 200);
    ASSERT_FALSE(phone.secret.empty());
    ASSERT_EQ(callSandbox(sandbox, "PUT", "/user/auth/logout", first["data"]["token"])["code"], 200);

    const From stranger{phone.device, "203.0.113.9"};
    for (int guess = 1; guess <= kWrongPasswordsPerQuarter; ++guess) {
        ASSERT_EQ(callSandboxFrom(sandbox, stranger, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "guess-" + std::to_string(guess)}})["code"],
                  603)
            << guess;
    }
    EXPECT_EQ(callSandboxFrom(sandbox, stranger, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "guess-11"}})["code"],
              kPasswordTriesLimit);
    // A secret of the right form that the peer never gave is no way in either.
    const From forger{phone.device, "203.0.113.9", std::string(2 * kDeviceSecretBytes, 'a')};
    EXPECT_EQ(callSandboxFrom(sandbox, forger, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pass-one1"}})["code"],
              kPasswordTriesLimit);
    for (int round = 0; round < 2; ++round, now += CodeStore::kResendMilliseconds) {
        ASSERT_EQ(callSandboxFrom(sandbox, stranger, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
        for (int i = 0; i < CodeStore::kWrongTriesAllowed; ++i) {
            ASSERT_EQ(callSandboxFrom(sandbox, stranger, "PUT", "/user/vcode/verify", "",
                                      {{"dest", ann}, {"type", "EMAIL"}, {"verificationCode", "00000" + std::to_string(i)}})["code"],
                      630);
        }
    }
    EXPECT_EQ(callSandboxFrom(sandbox, stranger, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 631);

    EXPECT_EQ(signIn(phone, "pass-one1")["code"], 200) << "the owner's phone";
    ASSERT_EQ(callSandboxFrom(sandbox, phone, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
    EXPECT_EQ(callSandboxFrom(sandbox, phone, "PUT", "/user/auth/password/reset", "",
                              {{"email", ann}, {"password", "pass-two2"}, {"verificationCode", sandbox.lastCode(ann)}})["code"],
              200);
    EXPECT_EQ(callSandboxFrom(sandbox, stranger, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pass-two2"}})["code"],
              kPasswordTriesLimit)
        << "the stranger stays held";
}

// The secret goes out only on a successful sign-in, in a cookie the platform keeps from the
// script of a page (HttpOnly), for this host alone and every route of it (so the app shows it
// with its first request after the sign-in); the cookies of the sign-in and code routes, where
// earlier builds set it, are taken away first.
TEST_F(KnownDevices, TheSecretIsACookieOfEveryRoute)
{
    From phone{"PHONE"};
    EXPECT_TRUE(cookiesOfSignIn(phone, "wrong-one1").empty()) << "a wrong password earns nothing";
    const auto cookies = cookiesOfSignIn(phone, "pass-one1");
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_EQ(cookies[0], "vorlix_device=; Path=/user/auth; Max-Age=0; HttpOnly; SameSite=Strict");
    EXPECT_EQ(cookies[1], "vorlix_device=; Path=/user/vcode; Max-Age=0; HttpOnly; SameSite=Strict");
    const std::string secret = cookies[2].substr(std::string("vorlix_device=").size(), 2 * kDeviceSecretBytes);
    EXPECT_EQ(cookies[2], "vorlix_device=" + secret + "; Path=/; Max-Age=31536000; HttpOnly; SameSite=Strict");
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos) << secret;
}

// Every sign-in gives the device a new secret, and the one it carried is forgotten as soon as
// the phone shows the new one, with whatever request it makes next: a copy of an old one (a
// backup of the phone's jar) is a stranger's from then on, well within the grace a lost answer
// has. A secret is one account's: an account signed in on a device that carries another's gets
// its own (a victim on an attacker's phone never adopts the attacker's secret), and neither
// account knows the other's.
TEST_F(KnownDevices, EachSignInGivesASecretOfTheAccountsOwnAndTheOldOneIsAStrangersOnceThePhoneIsSeen)
{
    From phone{"PHONE"};
    ASSERT_EQ(signIn(phone, "pass-one1")["code"], 200);
    const From copyOfFirst = phone;
    const auto second = signIn(phone, "pass-one1");
    ASSERT_EQ(second["code"], 200);
    EXPECT_NE(phone.secret, copyOfFirst.secret) << "renewed";

    sandbox.addAccount("bob@example.com", "pass-two2");
    From attackersPhone{"ATTACKER"};
    ASSERT_EQ(signIn(attackersPhone, "pass-two2", "bob@example.com")["code"], 200);
    const From attackersCopy = attackersPhone;
    ASSERT_EQ(signIn(attackersPhone, "pass-one1")["code"], 200) << "Ann signs in on Bob's phone";
    EXPECT_NE(attackersPhone.secret, attackersCopy.secret) << "a secret of Ann's own";

    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(copyOfFirst, "wrong-one1"), 603)
        << "known until the phone shows its new secret: the answer that gave it may have been lost";
    now += kReplacedSecretGraceMilliseconds / 2;
    ASSERT_EQ(callSandboxFrom(sandbox, phone, "GET", "/user/info", second["data"]["token"])["code"], 200)
        << "the phone's next request, within the grace";
    EXPECT_EQ(signsInWithout(copyOfFirst, "pass-one1"), kPasswordTriesLimit) << "a secret renewed since";
    EXPECT_EQ(signsInWithout(attackersCopy, "pass-one1"), kPasswordTriesLimit) << "Bob's secret is nothing of Ann's";
    EXPECT_EQ(signIn(phone, "pass-one1")["code"], 200) << "the phone's newest secret";
    EXPECT_EQ(signIn(attackersPhone, "pass-one1")["code"], 200) << "Ann's own secret on Bob's phone";
}

// A password reset is how an owner expels a copy of the phone's jar: the copy is a stranger's at
// once, though the phone has made no request since (the reset's answer lost, the phone is a
// stranger too until it signs in).
TEST_F(KnownDevices, AResetMakesACopyOfThePhonesSecretAStrangersAtOnce)
{
    From phone{"PHONE"};
    ASSERT_EQ(signIn(phone, "pass-one1")["code"], 200);
    const From copy = phone;
    ASSERT_EQ(callSandboxFrom(sandbox, phone, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
    ASSERT_EQ(callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/password/reset", "",
                                 {{"email", ann}, {"password", "pass-two2"}, {"verificationCode", sandbox.lastCode(ann)}},
                                 stamp())["code"],
              200);
    ASSERT_NE(phone.secret, copy.secret);
    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(copy, "pass-two2"), kPasswordTriesLimit) << "no grace after a reset";
    EXPECT_EQ(signsInWithout(phone, "pass-two2"), 200);
}

// A thief with a copy of the phone's jar sends wrong passwords under the secret it holds. Once the
// owner has signed in since, they are a stranger's: the owner's phone signs in all the same.
TEST_F(KnownDevices, AThiefsWrongPasswordsUnderAnOldSecretLeaveTheOwnerSigningIn)
{
    From phone{"PHONE", "192.0.2.10"};
    ASSERT_EQ(signIn(phone, "pass-one1")["code"], 200);
    From thief = phone;
    thief.address = "203.0.113.9";
    ASSERT_EQ(signIn(phone, "pass-one1")["code"], 200);
    for (int guess = 0; guess <= kWrongPasswordsPerQuarter; ++guess) {
        signsInWithout(thief, "guess-" + std::to_string(guess));
    }
    EXPECT_EQ(signsInWithout(thief, "pass-one1"), kPasswordTriesLimit) << "the thief is held with the strangers";
    EXPECT_EQ(signIn(phone, "pass-one1")["code"], 200) << "the owner's phone";
}

// A reset by code renews the device's secret, forgets the account's other devices and ends the
// wrong passwords the device had made (a thief holding a copy of its current secret made them):
// the owner signs in with the new password, and the copy, like the other devices' secrets, is a
// stranger's from then on.
TEST_F(KnownDevices, AResetRenewsTheSecretForgetsTheOtherDevicesAndEndsTheDevicesWrongPasswords)
{
    From phone{"PHONE", "192.0.2.10"};
    From tablet{"TABLET", "192.0.2.11"};
    ASSERT_EQ(signIn(tablet, "pass-one1")["code"], 200);
    ASSERT_EQ(signIn(phone, "pass-one1")["code"], 200);
    const From thief{"THIEF", "203.0.113.9", phone.secret};
    for (int guess = 0; guess < kWrongPasswordsPerQuarter; ++guess) {
        ASSERT_EQ(signsInWithout(thief, "guess-" + std::to_string(guess)), 603);
    }
    ASSERT_EQ(signsInWithout(phone, "pass-one1"), kPasswordTriesLimit) << "to the peer, the thief was the phone";

    ASSERT_EQ(callSandboxFrom(sandbox, phone, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
    const std::string carried = phone.secret;
    ASSERT_EQ(callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/password/reset", "",
                                 {{"email", ann}, {"password", "pass-two2"}, {"verificationCode", sandbox.lastCode(ann)}})["code"],
              200);
    EXPECT_NE(phone.secret, carried) << "renewed";
    EXPECT_EQ(signIn(phone, "pass-two2")["code"], 200) << "its wrong passwords ended";

    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(thief, "pass-two2"), kPasswordTriesLimit) << "the thief's copy";
    EXPECT_EQ(signsInWithout(tablet, "pass-two2"), kPasswordTriesLimit) << "the other device";
    EXPECT_EQ(signIn(phone, "pass-two2")["code"], 200);
}

// A sign-out forgets its device's secret (and takes the cookie away); a password change forgets
// every device but the one that made it, whose secret it renews.
TEST_F(KnownDevices, ASignOutForgetsItsDeviceAndAPasswordChangeTheOthers)
{
    From phone{"PHONE"};
    From tablet{"TABLET"};
    From laptop{"LAPTOP"};
    ASSERT_EQ(signIn(laptop, "pass-one1")["code"], 200);
    ASSERT_EQ(signIn(tablet, "pass-one1")["code"], 200);
    const auto signedIn = signIn(phone, "pass-one1");
    ASSERT_EQ(signedIn["code"], 200);
    const From phoneBeforeSignOut = phone;
    const auto signOut = sandbox.answer(sandboxRequestFrom(phone, "PUT", "/user/auth/logout", signedIn["data"]["token"], {}));
    ASSERT_TRUE(signOut);
    EXPECT_EQ(cookiesOf(signOut),
              (std::vector<std::string>{"vorlix_device=; Path=/user/auth; Max-Age=0; HttpOnly; SameSite=Strict",
                                        "vorlix_device=; Path=/user/vcode; Max-Age=0; HttpOnly; SameSite=Strict",
                                        "vorlix_device=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict"}));

    const std::string token = sandbox.issueToken(ann);
    const std::string carried = tablet.secret;
    ASSERT_EQ(callSandboxKeeping(sandbox, tablet, "PUT", "/user/auth/password/modify", token,
                                 {{"oldPassword", "pass-one1"}, {"newPassword", "pass-two2"}})["code"],
              200);
    EXPECT_NE(tablet.secret, carried) << "the change renews the secret of the device that made it";
    ASSERT_NO_FATAL_FAILURE(holdStrangers());
    EXPECT_EQ(signsInWithout(phoneBeforeSignOut, "pass-two2"), kPasswordTriesLimit) << "signed out";
    EXPECT_EQ(signsInWithout(laptop, "pass-two2"), kPasswordTriesLimit) << "another device, forgotten at the change";
    EXPECT_EQ(signIn(tablet, "pass-two2")["code"], 200) << "the device that changed it";
}

} // namespace
} // namespace devserver
