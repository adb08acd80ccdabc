// The six-digit codes cannot be guessed: a code is void after five wrong tries and after ten
// minutes, an address gets a new code at most once a minute, and each refusal says which it is,
// for e-mail and SMS codes alike and on every route that takes one. Time is the peer's clock.
#include "devserver/store/CodeStore.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"

#include <gtest/gtest.h>

#include <string>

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

INSTANTIATE_TEST_SUITE_P(EmailAndSms, CodeLimits,
                         ::testing::Values(Channel{"ann@example.com", "EMAIL"}, Channel{"+44-7700900123", "PHONE"}));

// The routes that take a code count wrong tries against the same code and refuse a void one
// with the same message: a guesser gains nothing by changing routes.
TEST(CodeLimitsOnRoutes, EveryRouteCountsWrongTriesAgainstTheOneCode)
{
    Sandbox sandbox;
    const char* const ann = "ann@example.com";
    sandbox.addAccount(ann, "pw1");
    ASSERT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", ann}, {"type", "EMAIL"}})["code"], 200);
    const std::string right = sandbox.lastCode(ann);
    const std::string wrong = right == "000000" ? "000001" : "000000";
    const auto reset = [&](const std::string& code) {
        return callSandbox(sandbox, "PUT", "/user/auth/password/reset", "",
                           {{"email", ann}, {"password", "pw2"}, {"verificationCode", code}});
    };
    const std::string token = sandbox.issueToken(ann);
    const ReceivedRequest::Pairs tries[] = {
        {{"email", ann}, {"password", "x"}, {"verificationCode", wrong}},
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
    EXPECT_EQ(callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", ann}, {"password", "pw1"}})["code"], 200)
        << "the password stayed";
}

} // namespace
} // namespace devserver
