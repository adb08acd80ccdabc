// The free-card records: the participation's status, the detail's nested records, the texts and
// colours of each status, and the countdown arithmetic both free-card screens share.
#include "app/card/model/CardFreeActivityDetailModel.hpp"
#include "app/card/model/CardFreeTimeLeft.hpp"
#include "app/resources/Localized.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace {

// Covers the free-card offer from JSON to screen text: mapping a participation and the detail
// around it, the button, word and dot of each status, and the seconds left with their text. The
// records derive u_status while mapping, and the detail's userStatus() reads it from its nested
// participation. Texts depend on the language set on the shared Localized manager, so a test that
// switches it sets English again at its end. The fixture points the bundle at the app's own
// resources, since the expected texts are the real translations.
class CardFreeModelsTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        setBundle(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
    }
};

TEST_F(CardFreeModelsTest, OnlyTheExactStatusTextsGiveTheirCase)
{
    struct Case {
        const char* json;
        CardFreeActivityStatus status;
    };
    // The match is exact: lower case, a leading space, an unknown word, an empty text, null and a
    // missing key each end as notapply rather than failing the mapping.
    for (const Case& c : {Case{R"({"status":"ONGOING"})", CardFreeActivityStatus::ongoing},
                          Case{R"({"status":"SUCCESS"})", CardFreeActivityStatus::success},
                          Case{R"({"status":"EXPIRED"})", CardFreeActivityStatus::expired},
                          Case{R"({"status":"NOT_APPLY"})", CardFreeActivityStatus::notapply},
                          Case{R"({"status":"ongoing"})", CardFreeActivityStatus::notapply},
                          Case{R"({"status":" ONGOING"})", CardFreeActivityStatus::notapply},
                          Case{R"({"status":""})", CardFreeActivityStatus::notapply},
                          Case{R"({"status":"CANCELED"})", CardFreeActivityStatus::notapply},
                          Case{R"({"status":null})", CardFreeActivityStatus::notapply},
                          Case{R"({})", CardFreeActivityStatus::notapply}}) {
        EXPECT_EQ(fromJSONText<CardFreeActivityOngoingModel>(c.json)->u_status, c.status) << c.json;
    }
    // A record that was never mapped has the same status, so the default does not depend on the
    // mapping hook having run.
    EXPECT_EQ(CardFreeActivityOngoingModel{}.u_status, CardFreeActivityStatus::notapply);
}

TEST_F(CardFreeModelsTest, ARowKeepsTheExactTextOfItsNumbersAndDefaultsWhatIsMissing)
{
    // Times and amounts are text fields, though the JSON gives some as numbers and some as
    // strings. The number 30.5 becomes "30.5", and "100.00" keeps its zeros because no rounding is
    // applied here.
    const auto row = fromJSONText<CardFreeActivityOngoingModel>(
        R"({"cardId":7,"cardNumber":"4000 12** 3456","createTime":1714521600000,"id":12,"rechargedAmount":30.5,)"
        R"("requiredAmount":"100.00","status":"ONGOING","timeLimit":86400,"updateTime":1714525200000,"userId":99})");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->createTime, "1714521600000");
    EXPECT_EQ(row->rechargedAmount, "30.5");
    EXPECT_EQ(row->requiredAmount, "100.00");
    EXPECT_EQ(row->updateTime, "1714525200000");
    EXPECT_EQ(row->timeLimit, 86400);
    EXPECT_EQ(row->cardId, 7);
    EXPECT_EQ(row->id, 12);
    EXPECT_EQ(row->userId, 99);
    EXPECT_EQ(row->cardNumber, "4000 12** 3456");

    const auto empty = fromJSONText<CardFreeActivityOngoingModel>("{}");
    ASSERT_TRUE(empty);
    // Comparing the written JSON checks the written fields against their defaults in one step.
    EXPECT_EQ(toJSONText(*empty), toJSONText(CardFreeActivityOngoingModel{}));

    // The hook must run for each element of a list too, and an empty object still counts as a row,
    // which is why the size is 3.
    const auto list = listFromJSON<CardFreeActivityOngoingModel>(
        *Json::parse(R"([{"status":"SUCCESS"},{"status":"ONGOING"},{}])"));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].u_status, CardFreeActivityStatus::ongoing);
}

TEST_F(CardFreeModelsTest, TheDetailCompletesItsNestedRecords)
{
    // styleConfig is a JSON text inside the JSON, hence the escaped quotes. It becomes
    // u_styleConfig only when the nested card's own mapping hook runs.
    const auto detail = fromJSONText<CardFreeActivityDetailModel>(
        R"({"card":{"id":3,"name":"Free","styleConfig":"{\"card_image\":\"/files/cards/blue.png\"}"},)"
        R"("activityInfo":{"cardId":3,"currency":"USDT","requiredAmount":50,"timeLimit":86400},)"
        R"("on":{"status":"ONGOING","createTime":"1714521600000","timeLimit":7200}})");
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->card);
    EXPECT_TRUE(detail->card->u_styleConfig); // the product's hook ran
    ASSERT_TRUE(detail->activityInfo);
    EXPECT_EQ(detail->activityInfo->requiredAmount, "50");
    EXPECT_EQ(detail->activityInfo->currency, "USDT");
    EXPECT_EQ(detail->activityInfo->timeLimit, 86400);
    ASSERT_TRUE(detail->on);
    EXPECT_EQ(detail->on->u_status, CardFreeActivityStatus::ongoing);
    EXPECT_EQ(detail->userStatus(), CardFreeActivityStatus::ongoing);

    // Three ways to have no participation: the key is absent, null, or of the wrong type. Each
    // leaves `on` empty without failing the whole detail, and userStatus() then falls back to
    // notapply.
    for (const char* json : {R"({"activityInfo":{}})", R"({"on":null})", R"({"on":"ONGOING"})"}) {
        const auto without = fromJSONText<CardFreeActivityDetailModel>(json);
        ASSERT_TRUE(without) << json;
        EXPECT_FALSE(without->on) << json;
        EXPECT_EQ(without->userStatus(), CardFreeActivityStatus::notapply) << json;
    }
}

TEST_F(CardFreeModelsTest, EachStatusHasItsButtonWordAndDotInTheLanguageOfTheMoment)
{
    struct Case {
        CardFreeActivityStatus status;
        const char* raw;
        const char* action;
        const char* actionChinese;
        bool enabled;
        const char* word;
        const char* wordChinese;
        std::uint32_t dot;
    };
    // Only notapply and ongoing leave the button enabled. notapply has a button text but no status
    // word, and its dot is white.
    const Case cases[] = {
        {CardFreeActivityStatus::notapply, "NOT_APPLY", "Get it for free now", "立即免费领取", true, "", "", 0xFFFFFF},
        {CardFreeActivityStatus::ongoing, "ONGOING", "Continue recharging", "继续充值", true, "Ongoing", "进行中",
         0x0180F3},
        {CardFreeActivityStatus::success, "SUCCESS", "Success", "成功", false, "Success", "成功", 0x00B18D},
        {CardFreeActivityStatus::expired, "EXPIRED", "Expired", "已过期", false, "Expired", "已过期", 0xDB3E5C},
    };
    for (const Case& c : cases) {
        // Set on every pass, because the pass before it ended in Chinese.
        Localized::manager().setLanguage("en");
        EXPECT_EQ(rawValue(c.status), c.raw);
        EXPECT_EQ(actionText(c.status), c.action);
        EXPECT_EQ(actionEnabled(c.status), c.enabled) << c.raw;
        EXPECT_EQ(statusText(c.status), c.word);
        EXPECT_EQ(statusDotColor(c.status), UIColor::fromRGB(c.dot)) << c.raw;
        Localized::manager().setLanguage("zh-Hans");
        EXPECT_EQ(actionText(c.status), c.actionChinese);
        EXPECT_EQ(statusText(c.status), c.wordChinese);
    }
    // Puts English back, so the Chinese of the last pass does not stay on the shared manager.
    Localized::manager().setLanguage("en");
}

TEST_F(CardFreeModelsTest, TheTimeLeftIsWholeSecondsNeverBelowZeroAndZeroOutsideTheRange)
{
    // The clock is in seconds while createTime is a text in milliseconds, so a start of
    // "1714521600000" is exactly this moment.
    constexpr double now = 1714521600.0; // 2024-05-01 00:00:00 UTC
    constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* createTime;
        std::int64_t timeLimit;
        double now;
        std::int64_t left;
    };
    // The result is the limit minus the elapsed seconds, and the elapsed part is cut to whole
    // seconds before the subtraction. In the second row 3599.5 becomes 3599 and 7200 - 3599 gives
    // 3601; cutting the difference 3600.5 instead would give 3600. The "abc" row uses a clock of
    // 100 so that a start of 0 leaves a visible 86400 - 100 = 86300. Values that do not fit 64
    // bits, infinities and NaN must be caught before the conversion to an integer, which is
    // undefined for them in C++.
    for (const Case& c : {
             Case{"1714518000000", 7200, now, 3600},         // started an hour ago
             Case{"1714518000500", 7200, now, 3601},         // 3599.5 s elapsed: only whole seconds count
             Case{"1714521600000", 90061, now, 90061},       // 25 h 1 min 1 s
             Case{"1714521601000", 60, now, 61},             // a start a second ahead of this clock
             Case{"1714514400000", 7200, now, 0},            // exactly at its limit
             Case{"1714500000000", 7200, now, 0},            // past its limit: never below 0
             Case{"", 86400, now, 0},                        // no start: 1970, long past
             Case{"abc", 86400, 100.0, 86300},               // a text that is no number reads 0
             Case{"1e400", 86400, now, 0},                   // infinity
             Case{"-1e400", 86400, now, 0},                  // elapsed infinity
             Case{"-1e300", 86400, now, 0},                  // elapsed far past the 64-bit range
             Case{"1e300", 86400, now, 0},                   // elapsed far below it
             Case{"1714521600000", int64Max, -1e6, 0},       // limit minus a negative elapsed overflows
             Case{"1714521600000", int64Min, now, 0},        // a limit below 0
             Case{"1714521600000", 7200, std::numeric_limits<double>::quiet_NaN(), 0},
         }) {
        EXPECT_EQ(cardFreeTimeLeft(c.createTime, c.timeLimit, c.now), c.left)
            << c.createTime << " " << c.timeLimit << " " << c.now;
    }
}

TEST_F(CardFreeModelsTest, TheTimeLeftTextShowsHoursMinutesAndSeconds)
{
    struct Case {
        std::int64_t count;
        const char* text;
    };
    // Hours are not carried into days: 90061 is 25 * 3600 + 60 + 1 and reads 25:01:01. Two digits
    // are a minimum, so 360000 seconds show as 100 hours, and a negative count reads as zero.
    for (const Case& c : {Case{3600, "Time Left 01:00:00"}, Case{3599, "Time Left 00:59:59"},
                          Case{3725, "Time Left 01:02:05"}, Case{90061, "Time Left 25:01:01"},
                          Case{360000, "Time Left 100:00:00"}, Case{0, "Time Left 00:00:00"},
                          Case{-5, "Time Left 00:00:00"}}) {
        EXPECT_EQ(cardFreeTimeLeftText(c.count), c.text);
    }
    // Only the words around the time are translated; the digits keep their form, with 61 seconds
    // as 00:01:01.
    Localized::manager().setLanguage("zh-Hans");
    EXPECT_EQ(cardFreeTimeLeftText(61), "剩余时间 00:01:01");
    Localized::manager().setLanguage("en");
}
} // namespace
