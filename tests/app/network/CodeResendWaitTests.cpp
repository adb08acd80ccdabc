// A refused new code (632) becomes a wait: the seconds read from the server's message in either
// language, the full minute when they cannot be read, and the app's own text in its language.
#include "app/network/CodeResendWait.hpp"
#include "app/resources/Localized.hpp"
#include "platform/foundation/Bundle.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class CodeResendWaitTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    }
};

TEST_F(CodeResendWaitTest, TheSecondsComeFromTheServersMessageElseTheWholeMinute)
{
    struct Case {
        const char* msg;
        int seconds;
    };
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
        EXPECT_EQ(Common::codeResendWait(632, "请 17 秒后再获取验证码")->message, text) << language;
    }
    Localized::manager().setLanguage("en");
}

} // namespace
