// A refused new code (632) becomes a wait: the seconds read from the server's message in either
// language, the full minute when they cannot be read, and the app's own text in its language.
// Every other answer to a code request: a countdown only for a sent code, the server's words for
// a refusal.
#include "app/network/CodeResendWait.hpp"
#include "app/resources/R.hpp"
#include "app/resources/Localized.hpp"
#include "platform/foundation/Bundle.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

class CodeResendWaitTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The expected texts come from the app's own resources, so the bundle is pointed at the
        // source tree before a test body looks one up.
        setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    }
};

TEST_F(CodeResendWaitTest, TheSecondsComeFromTheServersMessageElseTheWholeMinute)
{
    struct Case {
        const char* msg;
        int seconds;
    };
    // The number is taken from 1 up to 600: 600 is kept, while 0 and 601 fall back to 60. The
    // twenty-digit number is too large for a 64-bit integer and also ends at 60 instead of
    // wrapping round. In "-5" the sign is not read as part of the number, which gives 5.
    const Case cases[] = {
        {"Wait 42 seconds before asking for a new code", 42},
        {"Wait 1 second before asking for a new code", 1},
        {"请 17 秒后再获取验证码", 17},
        {"wait 600 seconds", 600},
        {"too frequent", 60},
        {"", 60},
        {"wait 0 seconds before asking for a new code", 60},
        {"wait 601 seconds", 60},
        {"wait 99999999999999999999 seconds", 60},
        {"wait -5 seconds", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        const auto wait = Common::codeResendWait(632, c.msg);
        ASSERT_TRUE(wait);
        EXPECT_EQ(wait->seconds, c.seconds);
    }
    // The answer code decides, not the text: the same readable 42 seconds gives no wait under any
    // of these codes.
    for (const std::int64_t other : {200, 401, 630, 631, -1001}) {
        EXPECT_FALSE(Common::codeResendWait(other, "wait 42 seconds before asking for a new code")) << other;
    }
}

TEST_F(CodeResendWaitTest, TheMessageIsInTheAppsLanguage)
{
    const std::pair<const char*, const char*> languages[] = {
        {"en", "The code already sent still works; you can ask for a new one when the countdown ends"},
        {"zh-Hans", "已发送的验证码仍然有效，倒计时结束后可重新获取"},
    };
    for (const auto& [language, text] : languages) {
        Localized::manager().setLanguage(language);
        // The server's text is Chinese in both rounds, so the English result shows that the
        // message follows the app's language setting and not the language of the answer.
        EXPECT_EQ(Common::codeResendWait(632, "请 17 秒后再获取验证码")->message, text) << language;
    }
    // The language manager is shared, so English is put back for whatever runs next in this
    // process.
    Localized::manager().setLanguage("en");
}

TEST_F(CodeResendWaitTest, ACountdownOnlyForACodeThatCanBeUsedAndTheRefusalInTheServersWords)
{
    const std::string held = "Too many wrong codes for this address; try again in 57 minutes";
    // An empty countdown means that none starts, and an empty told means that nothing is shown to
    // the person.
    struct Case {
        std::int64_t code;
        std::string msg;
        std::optional<int> countdown;
        std::optional<std::string> told;
    };
    // A sent code starts the full 60 seconds silently. The 513 has no words to pass on and the
    // timeout's own text is not shown, so both become the general network error. For 401 nothing
    // is told here, since a second message would repeat the first.
    const Case cases[] = {
        {200, "", 60, std::nullopt},
        {632, "Wait 42 seconds before asking for a new code", 42, RS::verify_Code_Still_Valid()},
        {631, held, std::nullopt, held},
        {631, "该地址验证码错误次数过多，请 57 分钟后再试", std::nullopt, "该地址验证码错误次数过多，请 57 分钟后再试"},
        {513, "", std::nullopt, RS::net_Error()},
        {401, "dest is missing", std::nullopt, std::nullopt}, // the request layer has told it
        {-1001, "The request timed out.", std::nullopt, RS::net_Error()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.msg);
        const auto answer = Common::codeSendAnswer(c.code, c.msg);
        EXPECT_EQ(answer.countdown, c.countdown);
        EXPECT_EQ(answer.told, c.told);
    }
}

} // namespace
