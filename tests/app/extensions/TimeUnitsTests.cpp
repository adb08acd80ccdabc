// Units of time phrased in the app's language, and timestamps in a caller's formatter.
#include "app/extensions/CommonTime.hpp"
#include "app/extensions/DateFormatterExt.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>

namespace {

// Checks how a count of time units is worded in the app's language and how a timestamp prints
// through a formatter the caller supplies. Before each test the fixture builds a bundle in the
// test's home folder, from the app's English table and a small Chinese one, and installs it. Tests
// then switch language through the stored app language setting.
class TimeUnitsTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // The app's English table, and a Chinese one written here.
        const auto chinese = home() / "Bundle" / "zh-Hans.lproj";
        // This also creates the Bundle folder itself, which the copy below needs because it does
        // not make missing parent folders.
        std::filesystem::create_directories(chinese);
        std::filesystem::copy(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources" / "en.lproj",
                              home() / "Bundle" / "en.lproj", std::filesystem::copy_options::recursive);
        std::ofstream(chinese / "Localizable.strings") << "\"Day\" = \"天\";\n\"Days\" = \"天\";\n"
                                                        << "\"Hour\" = \"小时\";\n\"Hours\" = \"小时\";\n";
        // Installed last, when both tables are in place.
        setBundle(make<Bundle>(home() / "Bundle"));
    }
};

TEST_F(TimeUnitsTest, FormatTakesTheSingularForExactlyOne)
{
    struct Case {
        CommonTime unit;
        std::int64_t count;
        const char* text;
    };
    // Only exactly 1 takes the singular; 0 and -1 take the plural.
    const Case cases[] = {
        {CommonTime::day, 1, "1 day"},       {CommonTime::day, 2, "2 days"},     {CommonTime::day, 0, "0 days"},
        {CommonTime::day, -1, "-1 days"},    {CommonTime::hour, 24, "24 hours"}, {CommonTime::minute, 1, "1 minute"},
        {CommonTime::year, 1000, "1000 years"}, {CommonTime::week, 1, "1 week"}, {CommonTime::second, 30, "30 seconds"},
        {CommonTime::month, 13, "13 months"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format(c.unit, c.count), c.text);
    }
    // The count is text here and is not examined, so the caller decides on the plural.
    EXPECT_EQ(stringFormat(CommonTime::week, "1", true), "1 weeks"); // the flag chooses
    EXPECT_EQ(stringFormat(CommonTime::week, "2.5", false), "2.5 week");
}

TEST_F(TimeUnitsTest, TheWordsFollowTheAppLanguageAtEachCall)
{
    UserDefaults::standard().set("zh-Hans", defaultsKey(UserDefaultsKeys::appLanguage));
    EXPECT_EQ(format(CommonTime::hour, 24), "24 小时");
    EXPECT_EQ(format(CommonTime::day, 1), "1 天");
    UserDefaults::standard().set("en", defaultsKey(UserDefaultsKeys::appLanguage));
    EXPECT_EQ(format(CommonTime::hour, 24), "24 hours");
}

TEST_F(TimeUnitsTest, TimestampsInTheFormattersZone)
{
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd");
    formatter.setTimeZone(TimeZone("UTC"));
    EXPECT_EQ(string(formatter, 0), "1970-01-01");
    formatter.setTimeZone(TimeZone("America/New_York"));
    // Midnight UTC is 19:00 the evening before in New York.
    EXPECT_EQ(string(formatter, 0), "1969-12-31");
    formatter.setDateFormat("MM-dd HH:mm");
    // The function takes seconds, hence the division. The stamp is 10:00 UTC, four hours ahead of
    // New York in May.
    EXPECT_EQ(string(formatter, 1714557600123 / 1000.0), "05-01 06:00"); // a server stamp in milliseconds
}

} // namespace
