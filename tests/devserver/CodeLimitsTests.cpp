// The six-digit codes cannot be guessed: a code is void after five wrong tries and after ten
// minutes, an address gets a new code at most once a minute (whatever the channel, the case of
// an e-mail address or the separators of a number), its wrong tries are bounded over an hour and
// a day, each refusal says which it is, for e-mail and SMS codes alike and on every route that
// takes one, and a code serves one operation. Time is the peer's clock.
#include "devserver/store/AttemptLog.hpp"
#include "devserver/store/CodeStore.hpp"
#include "devserver/service/CodeChecks.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "devserver/service/PasswordChecks.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace devserver {
namespace {

struct Channel {
    const char* dest;
    const char* type;
};

class CodeLimits : public ::testing::TestWithParam<Channel> {
protected:
    void SetUp() override { sandbox_.setClockForTesting([this] { return now_; }); }

    nlohmann::json send() { return callSandbox(sandbox_, "POST", "/user/vcode/send", "", {{"dest", dest()}, {"type", type()}}); }
    nlohmann::json verify(const std::string& code)
    {
        return callSandbox(sandbox_, "PUT", "/user/vcode/verify", "",
                           {{"dest", dest()}, {"type", type()}, {"verificationCode", code}});
    }
    std::string code() { return sandbox_.lastCode(dest(), type()); }
    // A six-digit code other than the last one.
    std::string wrongCode() { return code() == "000000" ? "000001" : "000000"; }
    // A new code, and `tries` wrong tries of it.
    void wearDown(int tries)
    {
        ASSERT_EQ(send()["code"], 200);
        for (int wrong = 1; wrong <= tries; ++wrong) {
            ASSERT_EQ(verify(wrongCode())["code"], 630) << wrong;
        }
    }
    std::string dest() const { return GetParam().dest; }
    std::string type() const { return GetParam().type; }

    Sandbox sandbox_;
    std::int64_t now_ = 1'700'000'000'000;
};

TEST_P(CodeLimits, FiveWrongTriesVoidTheCode)
{
    ASSERT_EQ(send()["code"], 200);
    const std::string right = code();
    for (int wrong = 1; wrong <= CodeStore::kWrongTriesAllowed; ++wrong) {
        SCOPED_TRACE(wrong);
        const auto answer = verify(wrongCode());
        EXPECT_EQ(answer["code"], 630);
        EXPECT_EQ(answer["msg"], "Verification code error");
    }
    const auto refused = verify(right);
    EXPECT_EQ(refused["code"], 631) << "the right code after five wrong tries";
    EXPECT_EQ(refused["msg"], "Too many wrong tries; ask for a new verification code");

    // A new code (a minute on) starts again with five tries.
    now_ += CodeStore::kResendMilliseconds;
    ASSERT_EQ(send()["code"], 200);
    for (int wrong = 1; wrong < CodeStore::kWrongTriesAllowed; ++wrong) {
        verify(wrongCode());
    }
    EXPECT_EQ(verify(code())["code"], 200) << "four wrong tries leave the code good";
    EXPECT_EQ(verify(code())["code"], 200) << "a right check is no wrong try";
}

TEST_P(CodeLimits, ACodeIsVoidTenMinutesAfterItWasSent)
{
    EXPECT_EQ(verify("123456")["msg"], "No verification code was sent to this address");
    ASSERT_EQ(send()["code"], 200);
    now_ += CodeStore::kLifeMilliseconds - 1;
    EXPECT_EQ(verify(code())["code"], 200);
    now_ += 1;
    const auto refused = verify(code());
    EXPECT_EQ(refused["code"], 630);
    EXPECT_EQ(refused["msg"], "The verification code has expired; ask for a new one");
    ASSERT_EQ(send()["code"], 200);
    EXPECT_EQ(verify(code())["code"], 200);
}

TEST_P(CodeLimits, ANewCodeAtMostOnceAMinuteAndTheRefusalSaysWhen)
{
    ASSERT_EQ(send()["code"], 200);
    const std::string first = code();
    struct Step {
        std::int64_t after; // milliseconds since the code was sent
        const char* msg;    // the refusal, or nullptr for a new code
    };
    const Step steps[] = {
        {0, "Wait 60 seconds before asking for a new code"},
        {30'500, "Wait 30 seconds before asking for a new code"},
        {59'001, "Wait 1 second before asking for a new code"},
        {60'000, nullptr},
    };
    const std::int64_t sent = now_;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        now_ = sent + step.after;
        const auto answer = send();
        if (step.msg) {
            EXPECT_EQ(answer["code"], 632);
            EXPECT_EQ(answer["msg"], step.msg);
            EXPECT_EQ(code(), first) << "the code sent stays the one";
        } else {
            EXPECT_EQ(answer["code"], 200);
        }
    }
    // Another address is not held up.
    EXPECT_EQ(callSandbox(sandbox_, "POST", "/user/vcode/send", "", {{"dest", "cat@example.com"}, {"type", "EMAIL"}})["code"],
              200);
}

// Codes one after another are no way around the five tries: ten wrong tries within an hour hold
// the address, and no code of it is checked, the right one included, nor a new one sent, until
// the oldest of them is an hour old; the refusal tells the wait.
TEST_P(CodeLimits, TenWrongTriesInAnHourHoldTheAddressForTheRestOfTheHour)
{
    const std::int64_t start = now_;
    wearDown(5);
    now_ += CodeStore::kResendMilliseconds;
    wearDown(4);
    now_ += CodeStore::kResendMilliseconds;
    wearDown(1); // the tenth; this code is live
    const std::string held = "Too many wrong codes for this address; try again in 58 minutes";
    for (const auto& answer : {verify(code()), send()}) {
        EXPECT_EQ(answer["code"], 631);
        EXPECT_EQ(answer["msg"], held);
    }
    now_ = start + CodeStore::kHourMilliseconds - 1;
    EXPECT_EQ(verify(code())["msg"], "Too many wrong codes for this address; try again in 1 minute");
    now_ = start + CodeStore::kHourMilliseconds; // the first five are an hour old
    ASSERT_EQ(send()["code"], 200);
    EXPECT_EQ(verify(code())["code"], 200);
}

// Twenty wrong tries in a day hold the address until the oldest is a day old, however far apart
// they were.
TEST_P(CodeLimits, TwentyWrongTriesInADayHoldTheAddressForTheRestOfTheDay)
{
    const std::int64_t start = now_;
    for (int hour = 0; hour < 4; ++hour) {
        SCOPED_TRACE(hour);
        now_ = start + hour * CodeStore::kHourMilliseconds;
        wearDown(5);
    }
    now_ += CodeStore::kResendMilliseconds;
    EXPECT_EQ(send()["msg"], "Too many wrong codes for this address; try again in 21 hours");
    now_ = start + CodeStore::kDayMilliseconds - 1;
    EXPECT_EQ(send()["msg"], "Too many wrong codes for this address; try again in 1 minute");
    now_ = start + CodeStore::kDayMilliseconds;
    ASSERT_EQ(send()["code"], 200);
    EXPECT_EQ(verify(code())["code"], 200);
}

INSTANTIATE_TEST_SUITE_P(EmailAndSms, CodeLimits,
                         ::testing::Values(Channel{"ann@example.com", "EMAIL"}, Channel{"+44-7400900123", "PHONE"}));

// The routes that take a code count wrong tries against the same code and refuse a void one
// with the same message: a guesser gains nothing by changing routes.
TEST(CodeLimitsOnRoutes, EveryRouteCountsWrongTriesAgainstTheOneCode)
{
    Sandbox sandbox;
    const char* const ann = "ann@example.com";
    sandbox.addAccount(ann, "pass-one1");
    ASSERT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
    const std::string right = sandbox.lastCode(ann);
    const std::string wrong = right == "000000" ? "000001" : "000000";
    const auto reset = [&](const std::string& code) {
        return callSandbox(sandbox, "PUT", "/user/auth/password/reset", "",
                           {{"email", ann}, {"password", "pass-two2"}, {"verificationCode", code}});
    };
    const std::string token = sandbox.issueToken(ann);
    const ReceivedRequest::Pairs tries[] = {
        {{"email", ann}, {"password", "pass-word1"}, {"verificationCode", wrong}},
        {{"verificationCode", wrong}},
        {{"email", "new@example.com"}, {"oldCode", wrong}, {"newCode", wrong}},
        {{"dest", ann}, {"type", "EMAIL"}, {"verificationCode", wrong}},
    };
    const char* const routes[][2] = {{"PUT", "/user/auth/password/reset"},
                                     {"PUT", "/user/auth/destruction"},
                                     {"PUT", "/user/info/update/email"},
                                     {"PUT", "/user/vcode/verify"}};
    for (std::size_t i = 0; i < std::size(tries); ++i) {
        EXPECT_EQ(callSandbox(sandbox, routes[i][0], routes[i][1], token, tries[i])["code"], 630) << routes[i][1];
    }
    EXPECT_EQ(reset(wrong)["code"], 630) << "the fifth wrong try";
    const auto refused = reset(right);
    EXPECT_EQ(refused["code"], 631);
    EXPECT_EQ(refused["msg"], "Too many wrong tries; ask for a new verification code");
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pass-one1"}})["code"], 200)
        << "the password stayed";
}

// A stranger who wears down the codes of someone's address (no token, no account) holds its codes
// for a while and nothing more: the owner is told the wait, signs in with the password meanwhile,
// and resets it with a code once the hour has passed.
TEST(CodeLimitsOnRoutes, AStrangersWrongTriesAreAWaitForTheOwnerNeverALostAccount)
{
    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    const std::int64_t start = now;
    sandbox.setClockForTesting([&now] { return now; });
    const char* const ann = "ann@example.com";
    sandbox.addAccount(ann, "pass-one1");
    const auto send = [&] { return callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}}); };
    const auto reset = [&](const std::string& code) {
        return callSandbox(sandbox, "PUT", "/user/auth/password/reset", "",
                           {{"email", ann}, {"password", "pass-two2"}, {"verificationCode", code}});
    };
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(send()["code"], 200);
        const std::string wrong = sandbox.lastCode(ann) == "000000" ? "000001" : "000000";
        for (int i = 0; i < CodeStore::kWrongTriesAllowed; ++i) {
            ASSERT_EQ(callSandbox(sandbox, "PUT", "/user/vcode/verify", "",
                                  {{"dest", ann}, {"type", "EMAIL"}, {"verificationCode", wrong}})["code"],
                      630);
        }
        now += CodeStore::kResendMilliseconds;
    }

    const std::string wait = "Too many wrong codes for this address; try again in 58 minutes";
    EXPECT_EQ(send()["msg"], wait);
    EXPECT_EQ(reset(sandbox.lastCode(ann))["msg"], wait);
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pass-one1"}})["code"], 200)
        << "the password still signs in";

    now = start + CodeStore::kHourMilliseconds;
    ASSERT_EQ(send()["code"], 200);
    EXPECT_EQ(reset(sandbox.lastCode(ann))["code"], 200);
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pass-two2"}})["code"], 200);
}

// Nobody floods an address with codes: the channel is one the API names and fits the address,
// and the minute between codes holds for the address however it is written (a number with or
// without the trunk prefix its region drops after the country code too).
TEST(CodeFlood, AnAddressGetsOneCodeAMinuteWhateverTheChannelCaseOrSeparators)
{
    Sandbox sandbox;
    std::vector<std::string> sent;
    sandbox.onCodeSent([&sent](const std::string& address, const std::string&) { sent.push_back(address); });
    const auto send = [&](const std::string& dest, const std::string& type) {
        return callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", dest}, {"type", type}});
    };
    ASSERT_EQ(send("ann@example.com", "EMAIL")["code"], 200);
    ASSERT_EQ(send("+44-7400900123", "PHONE")["code"], 200);
    for (int kind = 0; kind < 200; ++kind) {
        ASSERT_EQ(send("ann@example.com", "T" + std::to_string(kind))["code"], 401) << kind;
    }
    struct Case {
        const char* dest;
        const char* type;
        int code;
    };
    const Case cases[] = {
        {"ann@example.com", "email", 401},
        {"ann@example.com", "PHONE", 401},
        {"ann@example.com", "", 401},
        {"+44-7400900123", "EMAIL", 401},
        {"ANN@Example.COM", "EMAIL", 632},
        {"Ann@example.com", "EMAIL", 632},
        {"+4-47400900123", "PHONE", 632},
        {"+447-400900123", "PHONE", 632},
        {"+44-07400900123", "PHONE", 632},
        {"+440-7400900123", "PHONE", 632},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dest) + " " + c.type);
        const auto answer = send(c.dest, c.type);
        EXPECT_EQ(answer["code"], c.code);
        if (c.code == 401) {
            EXPECT_EQ(answer["msg"], "Type must be EMAIL for an e-mail address or PHONE for a phone number");
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"ann@example.com", "+44-7400900123"})) << "two codes, no more";

    // The code verifies however the address is written; an unnamed channel is refused there too.
    const auto verify = [&](const std::string& dest, const std::string& type, const std::string& code) {
        return callSandbox(sandbox, "PUT", "/user/vcode/verify", "", {{"dest", dest}, {"type", type}, {"verificationCode", code}});
    };
    EXPECT_EQ(verify("ANN@EXAMPLE.COM", "EMAIL", sandbox.lastCode("ann@example.com"))["code"], 200);
    EXPECT_EQ(verify("+4474-00900123", "PHONE", sandbox.lastCode("+44-7400900123", "PHONE"))["code"], 200);
    EXPECT_EQ(verify("+44-07400900123", "PHONE", sandbox.lastCode("+44-7400900123", "PHONE"))["code"], 200);
    EXPECT_EQ(verify("ann@example.com", "email", sandbox.lastCode("ann@example.com"))["code"], 401);
}

// A code serves one operation. Checking it (the app's verify-then-act) spends nothing, nor does
// an operation refused after the check; the operation that succeeds spends it, and the same
// code is refused from then on, on every route.
TEST(CodeReuse, EveryRouteThatTakesACodeSpendsItWhenItSucceedsAndOnlyThen)
{
    const std::string ann = "ann@example.com";
    const std::string usedMessage = "The verification code has already been used; ask for a new one";
    struct Route {
        const char* name;
        std::string dest; // where the code goes
        // The operation with the code, and (may be empty) one refused after the code's check.
        std::function<nlohmann::json(Sandbox&, const std::string& code)> act;
        std::function<nlohmann::json(Sandbox&, const std::string& code)> refused;
        bool repeatable; // the same operation can be sent again (the account is still there as it was)
    };
    const std::vector<Route> routes = {
        {"sign-up", "cat@example.com",
         [](Sandbox& sandbox, const std::string& code) {
             return callSandbox(sandbox, "POST", "/user/auth/register", "",
                                {{"email", "cat@example.com"}, {"password", "pass-one1"}, {"verificationCode", code}});
         },
         nullptr, true},
        {"password reset", ann,
         [&](Sandbox& sandbox, const std::string& code) {
             return callSandbox(sandbox, "PUT", "/user/auth/password/reset", "",
                                {{"email", ann}, {"password", "pass-two2"}, {"verificationCode", code}});
         },
         nullptr, true},
        {"account deletion", ann,
         [&](Sandbox& sandbox, const std::string& code) {
             EXPECT_TRUE(sandbox.setAssets(ann, R"([{"assetId":1,"balance":"0","currency":"USD","decimalPlaces":2}])"));
             return callSandbox(sandbox, "PUT", "/user/auth/destruction", sandbox.issueToken(ann), {{"verificationCode", code}});
         },
         [&](Sandbox& sandbox, const std::string& code) {
             EXPECT_TRUE(sandbox.setAssets(ann, R"([{"assetId":1,"balance":"5","currency":"USD","decimalPlaces":2}])"));
             // A send of its own (the tap after withdrawing is another), by its stamp.
             return callSandbox(sandbox, "PUT", "/user/auth/destruction", sandbox.issueToken(ann), {{"verificationCode", code}},
                                {}, "1700000000000");
         },
         false},
        {"e-mail change", ann,
         [&](Sandbox& sandbox, const std::string& code) {
             EXPECT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", "new@example.com"}, {"type", "EMAIL"}})["code"],
                       200);
             return callSandbox(sandbox, "PUT", "/user/info/update/email", sandbox.issueToken(ann),
                                {{"email", "new@example.com"}, {"oldCode", code}, {"newCode", sandbox.lastCode("new@example.com")}});
         },
         [&](Sandbox& sandbox, const std::string& code) {
             return callSandbox(sandbox, "PUT", "/user/info/update/email", sandbox.issueToken(ann),
                                {{"email", "dan@example.com"}, {"oldCode", code}, {"newCode", "000000"}});
         },
         false},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        Sandbox sandbox;
        std::int64_t now = 1'700'000'000'000;
        sandbox.setClockForTesting([&now] { return now; });
        sandbox.addAccount(ann, "pass-one1");
        ASSERT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", route.dest}, {"type", "EMAIL"}})["code"], 200);
        const std::string code = sandbox.lastCode(route.dest);
        const auto verify = [&] {
            return callSandbox(sandbox, "PUT", "/user/vcode/verify", "",
                               {{"dest", route.dest}, {"type", "EMAIL"}, {"verificationCode", code}});
        };
        EXPECT_EQ(verify()["code"], 200);
        EXPECT_EQ(verify()["code"], 200) << "a check spends nothing";
        if (route.refused) {
            EXPECT_NE(route.refused(sandbox, code)["code"], 200);
            EXPECT_EQ(verify()["code"], 200) << "a refused operation keeps the code";
        }
        EXPECT_EQ(route.act(sandbox, code)["code"], 200);
        EXPECT_EQ(verify()["code"], 630) << "spent (the deleted account's codes are gone with it)";
        if (route.repeatable) {
            // Sent again after the repeat window (within it, the same request gets its first answer).
            now += Sandbox::kRepeatWindowMilliseconds + 1;
            const auto twice = route.act(sandbox, code);
            EXPECT_EQ(twice["code"], 630);
            EXPECT_EQ(twice["msg"], usedMessage);
        }
    }
}

// Twice the same reset: the first sets the password, the second is refused and changes nothing;
// a new code serves again, and the spent one holds it up for no minute.
TEST(CodeReuse, ACodeResetsThePasswordOnce)
{
    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    sandbox.setClockForTesting([&now] { return now; });
    const char* const ann = "ann@example.com";
    sandbox.addAccount(ann, "pass-one1");
    const auto reset = [&](const std::string& password, const std::string& code) {
        return callSandbox(sandbox, "PUT", "/user/auth/password/reset", "",
                           {{"email", ann}, {"password", password}, {"verificationCode", code}})["code"];
    };
    // Each sign-in a new one (a stamp of its own): the same fields twice are not one request.
    std::int64_t stamp = now;
    const auto signsInWith = [&](const std::string& password) {
        return callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", password}}, {},
                           std::to_string(++stamp))["code"] == 200;
    };
    ASSERT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
    const std::string first = sandbox.lastCode(ann);
    EXPECT_EQ(reset("pass-two2", first), 200);
    EXPECT_EQ(reset("pass-three3", first), 630);
    EXPECT_TRUE(signsInWith("pass-two2"));
    EXPECT_FALSE(signsInWith("pass-three3"));

    ASSERT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
    EXPECT_EQ(reset("pass-three3", sandbox.lastCode(ann)), 200);
    EXPECT_TRUE(signsInWith("pass-three3"));
}

// The wait a refusal tells, in milliseconds: "Wait N seconds …" or "… try again in N minutes"
// ("hours"); 0 for an answer that tells none.
std::int64_t toldWait(const nlohmann::json& answer)
{
    const std::string msg = answer.value("msg", "");
    std::smatch found;
    if (!std::regex_search(msg, found, std::regex(R"((\d+) (second|minute|hour)s?)"))) {
        return 0;
    }
    const std::int64_t unit = found[2] == "second" ? 1'000 : found[2] == "minute" ? 60'000 : 3'600'000;
    return std::stoll(found[1]) * unit;
}

// Ann's account (password "pass-one1") on the peer's clock, which the test moves.
class OwnersAndStrangers : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        sandbox.addAccount(ann, "pass-one1");
    }

    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    const std::int64_t start = now;
    const std::string ann = "ann@example.com";
};

// The probe's stranger, on a moved clock, for days: whenever it may, it asks a code for the
// owner's address and makes five wrong tries with it, and guesses passwords, else it waits for
// the time the refusal names. Each day the owner, on the phone it signed in on before, asks a code
// (sent at once), resets the forgotten password with it and signs in; signed in, its own code
// requests are answered too. The stranger is held all the while and never gets in.
TEST_F(OwnersAndStrangers, AStrangerHoldingTheAddressForDaysNeverHoldsTheOwner)
{
    sandbox.addAccount(ann, "owner-day-0");
    From phone{"OWNER-PHONE", "192.0.2.10"};
    const From stranger{"STRANGER", "203.0.113.9"};
    const auto call = [&](const From& from, const char* method, const char* path, const std::string& token,
                          ReceivedRequest::Pairs fields) { return callSandboxFrom(sandbox, from, method, path, token, fields); };
    ASSERT_EQ(callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "owner-day-0"}})["code"],
              200);

    std::int64_t codesAt = now;     // when the stranger next asks for a code
    std::int64_t passwordsAt = now; // when it next guesses passwords
    int strangerRequests = 0;
    const auto strangerAsksACode = [&] {
        ++strangerRequests;
        const auto sent = call(stranger, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}});
        if (sent["code"] != 200) {
            codesAt = now + toldWait(sent);
            return;
        }
        for (int guess = 0; guess < CodeStore::kWrongTriesAllowed; ++guess) {
            ++strangerRequests;
            const auto tried = call(stranger, "PUT", "/user/vcode/verify", "",
                                    {{"dest", ann}, {"type", "EMAIL"}, {"verificationCode", "00000" + std::to_string(guess)}});
            ASSERT_NE(tried["code"], 200);
        }
        codesAt = now + CodeStore::kResendMilliseconds;
    };
    const auto strangerGuessesPasswords = [&] {
        for (int guess = 0; guess < kWrongPasswordsPerQuarter; ++guess) {
            ++strangerRequests;
            const auto tried = call(stranger, "PUT", "/user/auth/login", "",
                                    {{"email", ann}, {"password", "guess-" + std::to_string(strangerRequests)}});
            ASSERT_NE(tried["code"], 200);
            if (tried["code"] == kPasswordTriesLimit) {
                passwordsAt = now + toldWait(tried);
                return;
            }
        }
    };

    constexpr int kDays = 3;
    for (int day = 1; day <= kDays; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        const std::int64_t ownerAt = start + (day - 1) * CodeStore::kDayMilliseconds + 5 * CodeStore::kHourMilliseconds + 37 * 60'000;
        while (std::min(codesAt, passwordsAt) < ownerAt) {
            now = std::min(codesAt, passwordsAt);
            if (now == codesAt) {
                ASSERT_NO_FATAL_FAILURE(strangerAsksACode());
            } else {
                ASSERT_NO_FATAL_FAILURE(strangerGuessesPasswords());
            }
        }
        now = ownerAt;
        EXPECT_EQ(call(stranger, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 631)
            << "the stranger is held";
        EXPECT_EQ(call(stranger, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "guess"}})["code"], kPasswordTriesLimit);

        const std::string password = "owner-day-" + std::to_string(day);
        ASSERT_EQ(call(phone, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
        ASSERT_EQ(callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/password/reset", "",
                                     {{"email", ann}, {"password", password}, {"verificationCode", sandbox.lastCode(ann)}})["code"],
                  200);
        const auto signedIn = callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", password}});
        ASSERT_EQ(signedIn["code"], 200);
        const std::string token = signedIn["data"]["token"];
        ASSERT_EQ(call(phone, "POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}})["code"], 200);
        EXPECT_EQ(call(phone, "PUT", "/user/vcode/verify", token,
                       {{"dest", ann}, {"type", "EMAIL"}, {"verificationCode", sandbox.lastCode(ann)}})["code"],
                  200)
            << "the session's own code (card data, deletion)";
        now += CodeStore::kResendMilliseconds;
    }
    EXPECT_LT(strangerRequests, 100 * kDays) << "held, the stranger mostly waits";
}

// A phone number's SMS codes held by strangers' wrong tries: a signed-in session (the identity
// check's and the card phone's rows) still gets its code and verifies it.
TEST_F(OwnersAndStrangers, ASignedInSessionGetsItsSmsCodeWhileStrangersAreHeld)
{
    const std::string number = "+44-7400900123";
    const auto send = [&](const std::string& token) {
        return callSandbox(sandbox, "POST", "/user/vcode/send", token, {{"dest", number}, {"type", "PHONE"}});
    };
    const auto verify = [&](const std::string& token, const std::string& code) {
        return callSandbox(sandbox, "PUT", "/user/vcode/verify", token, {{"dest", number}, {"type", "PHONE"}, {"verificationCode", code}});
    };
    for (int round = 0; round < 2; ++round, now += CodeStore::kResendMilliseconds) {
        ASSERT_EQ(send("")["code"], 200);
        for (int i = 0; i < CodeStore::kWrongTriesAllowed; ++i) {
            ASSERT_EQ(verify("", "00000" + std::to_string(i))["code"], 630);
        }
    }
    EXPECT_EQ(send("")["code"], 631) << "strangers are held";
    const std::string token = sandbox.issueToken(ann);
    ASSERT_EQ(send(token)["code"], 200);
    EXPECT_EQ(verify(token, sandbox.lastCode(number, "PHONE"))["code"], 200);
}

// Codes are sent at a cost: strangers' sends are bounded per network over any hour (the
// address, and the prefix it lies in, each with its own figure), told as a wait. A flood from ten
// addresses of one /24, with a new device identifier on every request, fills its own network's
// count only: a newcomer on another network signs up, and the owner on its known device gets its
// code. IPv6 addresses share their /64 and, more widely, their /48.
TEST_F(OwnersAndStrangers, AFloodFromOneNetworkHoldsNoNewcomerElsewhere)
{
    From phone{"ANN-PHONE", "192.0.2.10"};
    ASSERT_EQ(callSandboxKeeping(sandbox, phone, "PUT", "/user/auth/login", "", {{"email", "ann@example.com"}, {"password", "pass-one1"}})["code"],
              200);
    int sent = 0;
    const auto send = [&](const std::string& address) {
        const std::string dest = "someone" + std::to_string(sent) + "@example.com";
        const From from{"FLOOD-" + std::to_string(sent++), address};
        return callSandboxFrom(sandbox, from, "POST", "/user/vcode/send", "", {{"dest", dest}, {"type", "EMAIL"}});
    };
    int delivered = 0;
    for (int host = 1; host <= 10; ++host) {
        for (int i = 0; i < kSendsPerAddressPerHour; ++i) {
            delivered += send("198.51.100." + std::to_string(host))["code"] == 200;
        }
    }
    EXPECT_EQ(delivered, kSendsPerNetworkPerHour) << "the /24's own count";
    now += 60'000;
    EXPECT_EQ(send("198.51.100.1")["msg"], "Too many codes asked for from this network address; try again in 59 minutes");
    EXPECT_EQ(send("198.51.100.77")["msg"], "Too many codes asked for from this network; try again in 59 minutes");

    const From newcomer{"NEW", "203.0.113.7"};
    ASSERT_EQ(callSandboxFrom(sandbox, newcomer, "POST", "/user/vcode/send", "", {{"dest", "new@example.com"}, {"type", "EMAIL"}})["code"],
              200);
    EXPECT_EQ(callSandboxFrom(sandbox, newcomer, "POST", "/user/auth/register", "",
                              {{"email", "new@example.com"}, {"password", "pass-new1"}, {"verificationCode", sandbox.lastCode("new@example.com")}})["code"],
              200)
        << "a newcomer on another network signs up";
    EXPECT_EQ(callSandboxFrom(sandbox, phone, "POST", "/user/vcode/send", "", {{"dest", "ann@example.com"}, {"type", "EMAIL"}})["code"],
              200)
        << "the owner on its known device";

    // Two /64s of one /48 fill the /48; a /64 of another /48 is not held.
    for (const char* host : {"2001:db8:1:2::1", "2001:db8:1:2::2", "2001:db8:1:3::1", "2001:db8:1:3::2"}) {
        for (int i = 0; i < kSendsPerAddressPerHour; ++i) {
            ASSERT_EQ(send(host)["code"], 200) << host << " " << i;
        }
    }
    EXPECT_EQ(send("2001:db8:1:4::1")["msg"], "Too many codes asked for from this network; try again in 1 hour");
    EXPECT_EQ(send("2001:db8:2:4::1")["code"], 200);

    now = start + CodeStore::kHourMilliseconds;
    EXPECT_EQ(send("198.51.100.1")["code"], 200) << "an hour after the first sends";
}

// Local clients that hop across the loopback's addresses (each on a /24 of its own, and ::1)
// fill the machine's one count; the app's own line (an address of no network) still gets its code.
TEST_F(OwnersAndStrangers, HoppingAcrossLoopbackAddressesBuysNothing)
{
    int sent = 0;
    const auto send = [&](const std::string& address) {
        const From from{"HOP-" + std::to_string(sent), address};
        const std::string dest = "hop" + std::to_string(sent++) + "@example.com";
        return callSandboxFrom(sandbox, from, "POST", "/user/vcode/send", "", {{"dest", dest}, {"type", "EMAIL"}});
    };
    int delivered = 0;
    for (int hop = 0; hop < 2 * kSendsPerNetworkPerHour / kSendsPerAddressPerHour; ++hop) {
        const std::string address = hop == 0 ? "::1" : "127." + std::to_string(hop) + ".0.1";
        for (int i = 0; i < kSendsPerAddressPerHour; ++i) {
            delivered += send(address)["code"] == 200;
        }
    }
    EXPECT_EQ(delivered, kSendsPerNetworkPerHour) << "the machine's own count";
    EXPECT_EQ(send("127.200.0.1")["msg"], "Too many codes asked for from this network; try again in 1 hour");
    EXPECT_EQ(send("local")["code"], 200) << "the app's own line";
}

// Accounts are made at most kSignUpsPerAddressPerDay a day from one address, a code a minute
// apart: the next sign-up there is held, its code left unspent, and one from another network is
// made. A day after the first, the address makes accounts again.
TEST_F(OwnersAndStrangers, AccountsMadeFromOneAddressAreBoundedInAnyDay)
{
    int made = 0;
    const auto signUp = [&](const std::string& address) {
        const std::string email = "made" + std::to_string(made++) + "@example.com";
        const From from{"", address};
        EXPECT_EQ(callSandboxFrom(sandbox, from, "POST", "/user/vcode/send", "", {{"dest", email}, {"type", "EMAIL"}})["code"],
                  200);
        const auto answer = callSandboxFrom(sandbox, from, "POST", "/user/auth/register", "",
                                            {{"email", email}, {"password", "pass-new1"}, {"verificationCode", sandbox.lastCode(email)}});
        now += 61'000; // within the hour's code sends
        return answer;
    };
    for (int i = 0; i < kSignUpsPerAddressPerDay; ++i) {
        ASSERT_EQ(signUp("127.0.0.1")["code"], 200) << i;
    }
    const auto held = signUp("127.0.0.1");
    EXPECT_EQ(held["code"], 401);
    EXPECT_EQ(held["msg"].get<std::string>().rfind("Too many accounts made from this network address; try again in ", 0), 0u)
        << held["msg"];
    EXPECT_FALSE(sandbox.hasAccount("made" + std::to_string(made - 1) + "@example.com"));
    EXPECT_EQ(signUp("203.0.113.7")["code"], 200) << "another network";
    now = start + AttemptLog::kLongestWindow;
    EXPECT_EQ(signUp("127.0.0.1")["code"], 200) << "a day after the first";
}

// What strangers are sent in all is an alarm in the operator's status, never a refusal: once five
// /24s have filled their counts (600 codes in the hour), a newcomer on a sixth still gets its code.
TEST_F(OwnersAndStrangers, StrangersSendsInAllAreAnAlarmNeverARefusal)
{
    int sent = 0;
    const auto send = [&](const std::string& address) {
        const From from{"FLOOD-" + std::to_string(sent), address};
        const std::string dest = "someone" + std::to_string(sent++) + "@example.com";
        return callSandboxFrom(sandbox, from, "POST", "/user/vcode/send", "", {{"dest", dest}, {"type", "EMAIL"}});
    };
    EXPECT_EQ(sandbox.operatorCommand("status"), "codes sent to strangers and accounts' SMS codes in the last hour: 0 (an alarm at 600)");
    for (int network = 1; network <= kSendsInAllPerHour / kSendsPerNetworkPerHour; ++network) {
        for (int i = 0; i < kSendsPerNetworkPerHour; ++i) {
            const std::string address = "10." + std::to_string(network) + ".0." + std::to_string(1 + i / kSendsPerAddressPerHour);
            ASSERT_EQ(send(address)["code"], 200) << address << " " << i;
        }
    }
    EXPECT_EQ(sandbox.operatorCommand("status"), "ALARM: codes sent to strangers and accounts' SMS codes in the last hour: 600 (an alarm at 600)");
    EXPECT_EQ(send("203.0.113.7")["code"], 200) << "a newcomer on another network";
    now = start + CodeStore::kHourMilliseconds;
    EXPECT_EQ(sandbox.operatorCommand("status"), "codes sent to strangers and accounts' SMS codes in the last hour: 0 (an alarm at 600)");
}

// The networks an address is counted in, in their one written form.
TEST(NetworkBounds, AnAddressIsCountedInItsPrefixes)
{
    struct Case {
        const char* address;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"198.51.100.23", {"198.51.100.23", "198.51.100.0/24"}},
        {"::ffff:198.51.100.23", {"198.51.100.23", "198.51.100.0/24"}},
        {"2001:0db8:0001:0002:0003:0004:0005:0006", {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64", "2001:db8:1::/48"}},
        {"2001:db8:1:2::9", {"2001:db8:1:2::9", "2001:db8:1:2::/64", "2001:db8:1::/48"}},
        // The machine's own addresses are one network, whichever /24 of 127/8 or family.
        {"127.0.0.1", {"127.0.0.1", "loopback"}},
        {"127.45.6.7", {"127.45.6.7", "loopback"}},
        {"::ffff:127.0.0.2", {"127.0.0.2", "loopback"}},
        {"::1", {"::1", "loopback"}},
        {"0:0:0:0:0:0:0:1", {"::1", "loopback"}},
        {"local", {"local"}}, // the app's own line: an address of its own, in no network
        {"", {""}},
        {"not an address", {"not an address"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        for (const Network& network : networksOf(c.address)) {
            keys.push_back(network.key);
        }
        EXPECT_EQ(keys, c.keys) << c.address;
    }
}

// Any signed-in account may ask SMS codes for any number (a number is verified by the account
// that asks): its SMS codes share one count however many times it signed in, and one minute
// between codes to a number whichever of its sign-ins asks; another account keeps its own count
// and its own minute. The refusal names what it counts.
TEST_F(OwnersAndStrangers, ThreeSignInsOfOneAccountShareOneSmsCount)
{
    sandbox.addAccount("bob@example.com", "pass-two2");
    const std::string sessions[] = {sandbox.issueToken(ann), sandbox.issueToken(ann), sandbox.issueToken(ann)};
    const std::string other = sandbox.issueToken("bob@example.com");
    const auto send = [&](const std::string& token, int number) {
        return callSandbox(sandbox, "POST", "/user/vcode/send", token,
                           {{"dest", "+44-74009" + std::to_string(10000 + number)}, {"type", "PHONE"}});
    };
    ASSERT_EQ(send(sessions[0], 0)["code"], 200);
    EXPECT_EQ(send(sessions[1], 0)["msg"], "Wait 60 seconds before asking for a new code") << "another sign-in, the same number";
    EXPECT_EQ(send(other, 0)["code"], 200) << "another account, the same number: its own minute";
    for (int i = 1; i < kSmsSendsPerAccountPerHour; ++i) {
        ASSERT_EQ(send(sessions[i % 3], i)["code"], 200) << i;
    }
    now += 60'000;
    for (const auto& session : sessions) {
        EXPECT_EQ(send(session, kSmsSendsPerAccountPerHour)["msg"], "Too many SMS codes asked for by this account; try again in 59 minutes");
    }
    EXPECT_EQ(send(other, kSmsSendsPerAccountPerHour)["code"], 200) << "another account's own count";
    now = start + CodeStore::kHourMilliseconds;
    EXPECT_EQ(send(sessions[2], kSmsSendsPerAccountPerHour + 1)["code"], 200) << "an hour after the first sends";
}

// A stranger: three accounts of its own, from one address, ask a code for the victim's
// number at the start of each minute; the victim's own account asks at second 30 and gets its
// code every time, its minute its own. Each stranger account is bounded in what it sends to the
// number, so texting a person takes ever more accounts.
TEST_F(OwnersAndStrangers, AStrangersAccountsAskingTheVictimsNumberEveryMinuteNeverHoldTheVictimsCode)
{
    const std::string number = "+44-7400900123";
    const From attacker{"ATTACKER", "203.0.113.9"};
    std::vector<std::string> strangers;
    for (int i = 0; i < 3; ++i) {
        strangers.push_back("stranger" + std::to_string(i) + "@example.com");
        sandbox.addAccount(strangers.back(), "pass-one1");
    }
    const std::string victim = sandbox.issueToken(ann);
    int strangersSent = 0;
    for (int minute = 0; minute < kSmsSendsPerAccountPerNumberPerHour; ++minute) {
        SCOPED_TRACE("minute " + std::to_string(minute));
        now = start + minute * 60'000;
        for (const auto& stranger : strangers) {
            const auto sent = callSandboxFrom(sandbox, attacker, "POST", "/user/vcode/send", sandbox.issueToken(stranger),
                                              {{"dest", number}, {"type", "PHONE"}});
            strangersSent += sent["code"] == 200;
        }
        now += 30'000;
        const auto own = callSandbox(sandbox, "POST", "/user/vcode/send", victim, {{"dest", number}, {"type", "PHONE"}});
        ASSERT_EQ(own["code"], 200) << own.dump();
        EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/vcode/verify", victim,
                              {{"dest", number}, {"type", "PHONE"}, {"verificationCode", sandbox.lastCode(number, "PHONE")}})["code"],
                  200)
            << "the victim's own code verifies";
    }
    EXPECT_EQ(strangersSent, 3 * kSmsSendsPerAccountPerNumberPerHour);
    now += 60'000;
    for (const auto& stranger : strangers) {
        EXPECT_EQ(callSandboxFrom(sandbox, attacker, "POST", "/user/vcode/send", sandbox.issueToken(stranger),
                                  {{"dest", number}, {"type", "PHONE"}})["code"],
                  631)
            << "each stranger account is through with the number for the hour";
    }
}

// One account sends one number at most kSmsSendsPerAccountPerNumberPerHour codes in any hour,
// told as a wait; its other numbers and other accounts are not held by it, and an hour after the
// first the number is its again.
TEST_F(OwnersAndStrangers, AnAccountsCodesToOneNumberAreBoundedInAnyHour)
{
    sandbox.addAccount("bob@example.com", "pass-two2");
    const std::string token = sandbox.issueToken(ann);
    const auto send = [&](const std::string& from, const std::string& number) {
        return callSandbox(sandbox, "POST", "/user/vcode/send", from, {{"dest", number}, {"type", "PHONE"}});
    };
    for (int i = 0; i < kSmsSendsPerAccountPerNumberPerHour; ++i, now += 60'000) {
        ASSERT_EQ(send(token, "+44-7400900123")["code"], 200) << i;
    }
    EXPECT_EQ(send(token, "+44-7400900123")["msg"],
              "Too many SMS codes to this number asked for by this account; try again in 55 minutes");
    EXPECT_EQ(send(token, "+44-7400900124")["code"], 200) << "another number";
    EXPECT_EQ(send(sandbox.issueToken("bob@example.com"), "+44-7400900123")["code"], 200) << "another account";
    now = start + CodeStore::kHourMilliseconds;
    EXPECT_EQ(send(token, "+44-7400900123")["code"], 200) << "an hour after the first";
}

// A signed-in account's SMS codes are sends of its network: they count in its bounds and are
// held by them.
TEST_F(OwnersAndStrangers, AnAccountsSmsCodesAreInsideItsNetworksBounds)
{
    std::vector<std::string> accounts;
    for (int i = 0; i * kSmsSendsPerAccountPerHour < kSendsPerAddressPerHour; ++i) {
        accounts.push_back("sender" + std::to_string(i) + "@example.com");
        sandbox.addAccount(accounts.back(), "pass-one1");
    }
    const From client{"CLIENT", "198.51.100.8"};
    int number = 0;
    const auto send = [&](const std::string& token) {
        return callSandboxFrom(sandbox, client, "POST", "/user/vcode/send", token,
                               {{"dest", "+44-74009" + std::to_string(10000 + number++)}, {"type", "PHONE"}});
    };
    for (int i = 0; i < kSendsPerAddressPerHour; ++i) {
        ASSERT_EQ(send(sandbox.issueToken(accounts[i / kSmsSendsPerAccountPerHour]))["code"], 200) << i;
    }
    sandbox.addAccount("late@example.com", "pass-one1");
    EXPECT_EQ(send(sandbox.issueToken("late@example.com"))["msg"], "Too many codes asked for from this network address; try again in 1 hour");
}

// Code rows are kept only while they can matter: an hour after a code's life ended, used or not,
// its row is gone; a live one stays.
TEST_F(OwnersAndStrangers, TheStoreKeepsACodeOnlyWhileItCanMatter)
{
    const auto send = [&](const std::string& dest) {
        return callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", dest}, {"type", "EMAIL"}})["code"];
    };
    ASSERT_EQ(send("ann@example.com"), 200);
    ASSERT_EQ(send("nobody@example.com"), 200);
    ASSERT_EQ(callSandbox(sandbox, "PUT", "/user/auth/password/reset", "",
                          {{"email", "ann@example.com"}, {"password", "pass-two2"}, {"verificationCode", sandbox.lastCode("ann@example.com")}})["code"],
              200);
    now += CodeStore::kLifeMilliseconds + CodeStore::kKeptAfterLifeMilliseconds - 1;
    ASSERT_EQ(send("cat@example.com"), 200);
    EXPECT_NE(sandbox.lastCode("nobody@example.com"), "") << "expired, still told so";
    now += 1;
    ASSERT_EQ(send("dan@example.com"), 200);
    EXPECT_EQ(sandbox.lastCode("nobody@example.com"), "") << "expired";
    EXPECT_EQ(sandbox.lastCode("ann@example.com"), "") << "spent";
    EXPECT_NE(sandbox.lastCode("cat@example.com"), "") << "live";
}

// The peer's clock stepped back: a stamp from its future is treated as now, so no wait is longer
// than its rule and a code lives its ten minutes from then, never more.
TEST_F(OwnersAndStrangers, AClockSteppedBackMakesNoWaitLongerThanItsRule)
{
    const auto send = [&] { return callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}}); };
    const auto verify = [&](const std::string& code) {
        return callSandbox(sandbox, "PUT", "/user/vcode/verify", "", {{"dest", ann}, {"type", "EMAIL"}, {"verificationCode", code}});
    };
    ASSERT_EQ(send()["code"], 200);
    const std::string code = sandbox.lastCode(ann);
    now = start - CodeStore::kHourMilliseconds;
    EXPECT_EQ(send()["msg"], "Wait 60 seconds before asking for a new code") << "not 3660";
    now += 20 * 60'000;
    EXPECT_EQ(verify(code)["msg"], "The verification code has expired; ask for a new one");

    // Ten wrong tries, then a day's step back: the hold is at most its hour.
    for (int round = 0; round < 2; ++round) {
        now += CodeStore::kResendMilliseconds;
        ASSERT_EQ(send()["code"], 200);
        for (int i = 0; i < CodeStore::kWrongTriesAllowed; ++i) {
            ASSERT_EQ(verify("00000" + std::to_string(i))["code"], 630);
        }
    }
    now -= CodeStore::kDayMilliseconds;
    EXPECT_EQ(send()["msg"], "Too many wrong codes for this address; try again in 1 hour") << "not 25 hours";
    now += CodeStore::kHourMilliseconds;
    EXPECT_EQ(send()["code"], 200);

    // Ten wrong passwords, then an hour's step back: the wait is at most its quarter of an hour.
    for (int i = 0; i < kWrongPasswordsPerQuarter; ++i) {
        ASSERT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "guess-" + std::to_string(i)}})["code"],
                  603);
    }
    now -= CodeStore::kHourMilliseconds;
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pass-one1"}})["msg"],
              "Too many wrong passwords for this account; try again in 15 minutes");
    now += 15 * 60'000;
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pass-one1"}})["code"], 200);
}

} // namespace
} // namespace devserver
