// Dates from and to text: the fixed formats, patterns, styles and names, the date detector and
// the formatter cache. Expected texts are written by hand.
#include "app/extensions/ConcurrentFormatterCache.hpp"
#include "app/extensions/DateConversion.hpp"
#include "tests/app/extensions/DateTestSupport.hpp"

#include <atomic>
#include <thread>
#include <vector>

namespace {

using F = DateFormatType;

constexpr double kWednesday10April1315UTC = 1712754900; // 09:15 in New York, 15:15 in Berlin

// Covers the ISO, .NET and pattern formats alike, since each kind is read in its own way and has
// to give an empty result for empty text.
TEST_F(DateTest, EmptyTextIsNoDateInAnyFormat)
{
    useDevice("America/New_York");
    const DateFormatType formats[] = {F::isoYear, F::isoYearMonth, F::isoDate, F::isoDateTime, F::isoDateTimeFull,
                                      F::dotNet,  F::rss,          F::altRSS,  F::httpHeader,  F::standard,
                                      F::custom("yyyy")};
    for (const auto& format : formats) {
        EXPECT_FALSE(dateFromString("", format)) << format.stringFormat();
    }
}

// The digits in the parentheses are milliseconds since 1970, so 1000 is one second. The instant is
// complete without the offset, which is why reading ignores it and writing adds it only to show
// the zone.
TEST_F(DateTest, DotNetDates)
{
    useDevice("America/New_York");
    EXPECT_EQ(dateFromString("/Date(1000)/", F::dotNet), Date{1});
    EXPECT_EQ(dateFromString("/Date(1000+0200)/", F::dotNet), Date{1}); // the offset is not used
    // A raw string, so the backslashes are really in the text, as in JSON with escaped slashes.
    // The date is found inside the longer text and needs no unescaping first.
    EXPECT_EQ(dateFromString(R"({"created":"\/Date(1000)\/"})", F::dotNet), Date{1});
    EXPECT_EQ(dateFromString("paid at /Date(1712754900000-0400)/ by card", F::dotNet), Date{kWednesday10April1315UTC});
    // A sign is not accepted, so an instant before 1970 cannot be read in this form.
    EXPECT_FALSE(dateFromString("/Date(-1000)/", F::dotNet));
    EXPECT_FALSE(dateFromString("/Date()/", F::dotNet));
    EXPECT_FALSE(dateFromString("/Date(١٠٠٠)/", F::dotNet)); // Arabic-Indic digits are no milliseconds

    EXPECT_EQ(toString(Date{1.5}, F::dotNet, TimeZoneType::utc, "en_US"), "/Date(1500+0000)/");
    // New York is four hours behind UTC in April, so the local zone writes -0400; the milliseconds
    // are the same as they would be in any other zone.
    EXPECT_EQ(toString(Date{kWednesday10April1315UTC}, F::dotNet, TimeZoneType::local, "en_US"),
              "/Date(1712754900000-0400)/");
    // -19800 seconds is five and a half hours west: the offset is written as hours and minutes,
    // -0530, not as a decimal number of hours.
    EXPECT_EQ(toString(Date{1.5}, F::dotNet, TimeZoneType::custom(-19800), "en_US"), "/Date(1500-0530)/");
    // Writing and reading back keeps the half second, and the +0200 in the text does not shift the
    // instant.
    EXPECT_EQ(dateFromString(*toString(Date{1.5}, F::dotNet, TimeZoneType::custom(7200), "en_US"), F::dotNet), Date{1.5});
}

TEST_F(DateTest, PatternFormatsAndTheirZones)
{
    useDevice("America/New_York");
    const Date date{kWednesday10April1315UTC};
    // Names such as "Wed" and "Apr" are read in the formatter's locale, so the English one is
    // given and the result does not hang on the device.
    const DateFromStringOptions english{.locale = "en_US"};
    EXPECT_EQ(dateFromString("Wed, 10 Apr 2024 13:15:00 Z", F::rss, english), date); // "Z" reads as GMT
    EXPECT_EQ(dateFromString("Wed, 10 Apr 2024 15:15:00 +0200", F::rss, english), date);
    EXPECT_EQ(dateFromString("10 Apr 2024 13:15:00 Z", F::altRSS, english), date);
    // Only an upper-case "Z" is replaced; a lower-case one is read as the pattern alone reads it.
    const auto rssPattern = F::custom(DateFormatType(F::rss).stringFormat());
    EXPECT_EQ(dateFromString("Wed, 10 Apr 2024 13:15:00 Z", F::rss, {.locale = "en_US", .isLenient = false}), date);
    // The two readings are compared with each other, not with a fixed date, so the test holds
    // whether or not the pattern accepts a lower-case "z".
    EXPECT_EQ(dateFromString("Wed, 10 Apr 2024 13:15:00 z", F::rss, english),
              dateFromString("Wed, 10 Apr 2024 13:15:00 z", rssPattern, english));
    EXPECT_EQ(dateFromString("Wed Apr 10 09:15:00 -0400 2024", F::standard, english), date);
    EXPECT_EQ(toString(date, F::standard, TimeZoneType::local, "en_US"), "Wed Apr 10 09:15:00 -0400 2024");
    EXPECT_EQ(toString(date, F::rss, TimeZoneType::utc, "en_US"), "Wed, 10 Apr 2024 13:15:00 +0000");
    // This format writes the month as a number, 04, where the RSS one writes its short name.
    EXPECT_EQ(toString(date, F::httpHeader, TimeZoneType::custom(7200), "en_US"), "Wed, 10 04 2024 15:15:00 +0200");

    EXPECT_EQ(toString(date, F::custom("yyyy-MM-dd HH:mm"), TimeZoneType::custom(7200), "en_US"), "2024-04-10 15:15");
    // The default zone is the device's: 13:15 UTC is 09:15 in New York.
    EXPECT_EQ(toString(date, F::custom("yyyy-MM-dd HH:mm"), TimeZoneType::default_, "en_US"), "2024-04-10 09:15");
    // The text names no zone, so the option alone decides the instant: 15:15 two hours east of UTC
    // is 13:15 UTC.
    EXPECT_EQ(dateFromString("2024-04-10 15:15", F::custom("yyyy-MM-dd HH:mm"), {.timeZone = TimeZoneType::custom(7200)}),
              date);
    // Beyond 18 hours there is no zone: the pattern cases give nothing, the ISO cases write in UTC.
    const auto tooFar = TimeZoneType::custom(18 * 3600 + 60);
    EXPECT_FALSE(toString(date, F::custom("yyyy-MM-dd HH:mm"), tooFar, "en_US"));
    EXPECT_FALSE(dateFromString("2024-04-10 15:15", F::custom("yyyy-MM-dd HH:mm"), {.timeZone = tooFar}));
    EXPECT_EQ(toString(date, F::isoDateTime, tooFar, "en_US"), "2024-04-10T13:15:00Z");
    // Exactly 18 hours is still a zone: 13:15 plus 18 hours is 07:15 on the next day.
    EXPECT_EQ(toString(date, F::custom("HH:mm"), TimeZoneType::custom(18 * 3600), "en_US"), "07:15");
}

// One instant is written in each ISO form and then read back from text. UTC is written as "Z" and
// other zones as an offset with a colon; the forms without a time carry no zone at all, so reading
// them takes it from the options or the device.
TEST_F(DateTest, IsoDatesAndTimes)
{
    useDevice("America/New_York");
    // A quarter of a second is exact in binary, so the full form can be compared for equality
    // after reading ".250". The form without a fraction leaves it out.
    const Date date{kWednesday10April1315UTC + 0.25};
    struct Case {
        DateFormatType format;
        TimeZoneType zone;
        const char* text;
    };
    const Case cases[] = {
        {F::isoDateTime, TimeZoneType::utc, "2024-04-10T13:15:00Z"},
        {F::isoDateTime, TimeZoneType::custom(7200), "2024-04-10T15:15:00+02:00"},
        {F::isoDateTimeFull, TimeZoneType::utc, "2024-04-10T13:15:00.250Z"},
        {F::isoDateTimeFull, TimeZoneType::local, "2024-04-10T09:15:00.250-04:00"},
        {F::isoDate, TimeZoneType::local, "2024-04-10"},
        {F::isoYearMonth, TimeZoneType::utc, "2024-04"},
        {F::isoYear, TimeZoneType::utc, "2024"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toString(date, c.format, c.zone, "zh_Hans_CN"), c.text); // the locale plays no part
    }
    EXPECT_EQ(dateFromString("2024-04-10T15:15:00+02:00", F::isoDateTime), Date{kWednesday10April1315UTC});
    EXPECT_EQ(dateFromString("2024-04-10T13:15:00Z", F::isoDateTime), Date{kWednesday10April1315UTC});
    EXPECT_EQ(dateFromString("2024-04-10T13:15:00.250Z", F::isoDateTimeFull), date);
    EXPECT_FALSE(dateFromString("2024-04-10T13:15:00.250Z", F::isoDateTime)); // no fraction in this one
    // The "T" between date and time is required; a space is refused.
    EXPECT_FALSE(dateFromString("2024-04-10 13:15:00Z", F::isoDateTime));
    EXPECT_EQ(dateFromString("2024-04-10", F::isoDate), local(2024, 4, 10)); // local midnight
    // The same text read in UTC is midnight there, 13 hours and 15 minutes before the 13:15 used
    // above.
    EXPECT_EQ(dateFromString("2024-04-10", F::isoDate, {.timeZone = TimeZoneType::utc}), Date{1712707200});
    // The fields missing from the text take their first value: day 1, at midnight.
    EXPECT_EQ(dateFromString("2024-04", F::isoYearMonth), local(2024, 4, 1));
}

TEST_F(DateTest, StylesAndNames)
{
    useDevice("America/New_York");
    const Date date{kWednesday10April1315UTC};
    // The character before AM is a narrow no-break space, written as an escape because it looks
    // like a plain one; a plain space would not compare equal.
    EXPECT_EQ(toString(date, DateStyleType::short_), "4/10/24, 9:15\u202FAM");
    // A style stands for the same formatter style in both the date and the time, with relative
    // words turned off.
    EXPECT_EQ(toString(date, DateStyleType::short_),
              toString(date, DateFormatter::Style::short_, DateFormatter::Style::short_, false));
    EXPECT_EQ(toString(date, DateStyleType::medium), "Apr 10, 2024, 9:15:00\u202FAM");
    // A style of none leaves that half out together with its separator, so only the date remains.
    EXPECT_EQ(toString(date, DateFormatter::Style::long_, DateFormatter::Style::none, false, {.timeZone = TimeZone("UTC")}),
              "April 10, 2024");

    // "Today" and "Yesterday" are chosen against the current time, so the virtual clock has to be
    // set before the relative texts are asked for.
    setNow(date);
    EXPECT_EQ(toString(date, DateFormatter::Style::medium, DateFormatter::Style::none, true), "Today");
    EXPECT_EQ(toString(local(2024, 4, 9, 18), DateFormatter::Style::medium, DateFormatter::Style::short_, true),
              "Yesterday, 6:00\u202FPM");

    struct Case {
        Date date;
        DateStyleType style;
        const char* text;
    };
    // 11 is here because it ends in 1 and yet takes "th", while 22 follows its last digit. Sunday
    // and January are the first entries of their name lists, where an index one too high or too
    // low would show.
    const Case cases[] = {
        {local(2024, 4, 1), DateStyleType::ordinalDay, "1st"},  {local(2024, 4, 2), DateStyleType::ordinalDay, "2nd"},
        {local(2024, 4, 3), DateStyleType::ordinalDay, "3rd"},  {local(2024, 4, 11), DateStyleType::ordinalDay, "11th"},
        {local(2024, 4, 22), DateStyleType::ordinalDay, "22nd"},
        {local(2024, 4, 7), DateStyleType::weekday, "Sunday"}, // weekday 1: the first name
        {date, DateStyleType::shortWeekday, "Wed"},             {local(2024, 4, 13), DateStyleType::veryShortWeekday, "S"},
        {local(2024, 8, 5), DateStyleType::month, "August"},    {local(2024, 8, 5), DateStyleType::shortMonth, "Aug"},
        {local(2024, 8, 5), DateStyleType::veryShortMonth, "A"}, {local(2024, 1, 5), DateStyleType::month, "January"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toString(c.date, c.style), c.text) << rawValue(c.style);
    }

    // The device changes in the middle of the test. No locale is passed below, so the texts must
    // follow the new one and not come from a formatter made for English.
    useDevice("Asia/Shanghai", std::nullopt, "zh_Hans_CN");
    EXPECT_EQ(toString(local(2024, 4, 1), DateStyleType::ordinalDay), "第1");
    EXPECT_EQ(toString(local(2024, 4, 7), DateStyleType::weekday), "星期日");
}

// Raw values are matched exactly, case included. The underscore of short_ belongs to the C++ name
// only, because short is a keyword, so the raw value is "short".
TEST(DateFormatTypesTest, RawValuesAndEquality)
{
    EXPECT_EQ(fromRaw<DateStyleType>("ordinalDay"), DateStyleType::ordinalDay);
    EXPECT_EQ(fromRaw<DateStyleType>("short"), DateStyleType::short_);
    EXPECT_FALSE(fromRaw<DateStyleType>("Short"));
    EXPECT_FALSE(fromRaw<DateStyleType>("short_"));
    EXPECT_EQ(rawValue(DateStyleType::veryShortMonth), "veryShortMonth");

    EXPECT_EQ(F::custom("yyyy"), F::custom("yyyy"));
    EXPECT_NE(F::custom("yyyy"), F::custom("yy"));
    EXPECT_EQ(DateFormatType(F::isoDate), F::isoDate);
    // Equality looks at the kind of format as well as at any pattern: a custom pattern for the
    // same layout is not the ISO format, which is read and written by other rules.
    EXPECT_NE(DateFormatType(F::isoDate), F::custom("yyyy-MM-dd"));
    EXPECT_NE(DateFormatType(F::isoDate), F::isoDateTime);
    EXPECT_EQ(DateFormatType(F::rss).stringFormat(), "EEE, d MMM yyyy HH:mm:ss ZZZ");
    EXPECT_EQ(formatterStyle(DateStyleType::full), DateFormatter::Style::full);
    // Ordinals and names have no formatter style of their own and map to none.
    EXPECT_EQ(formatterStyle(DateStyleType::weekday), DateFormatter::Style::none);
}

// Text without a zone is read in the device's, and text without a time gives midnight; a "Z" or an
// offset overrides the device. The earliest date in the text wins whatever its form, so "10 Apr
// 2024" comes before the ISO date behind it. An impossible date such as 2024-13-45 does not end
// the search, and a time alone is no date.
TEST_F(DateTest, TheDetectorFindsTheFirstDateInText)
{
    useDevice("Europe/Berlin");
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"Paid on 2024-04-10 09:15 by card", local(2024, 4, 10, 9, 15)},
        {"Paid on 2024-04-10 09:15:30", local(2024, 4, 10, 9, 15, 30)},
        {"due 2024/4/1.", local(2024, 4, 1)},
        {"see 10 Apr 2024", local(2024, 4, 10)},
        {"since 5 September 2023 18:00", local(2023, 9, 5, 18)},
        {"Apr 10, 2024 14:30:05 sharp", local(2024, 4, 10, 14, 30, 5)},
        {"at 2024-04-10T13:15:00Z, in UTC", Date{kWednesday10April1315UTC}},
        {"at 2024-04-10T15:15:00+02:00", Date{kWednesday10April1315UTC}},
        {"on 10 Apr 2024 or 2023-01-01", local(2024, 4, 10)},
        {"2024-13-45 is no date, 2024-02-29 is", local(2024, 2, 29)},
        {"nothing here 12:30", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dateDetectFromString(c.text), c.date) << c.text;
    }
}

// A formatter can be changed after it is handed out, so the cache must give copies, and everything
// that alters a result must be part of the key. The cache is shared by the whole process.
TEST_F(DateTest, TheCacheKeysOnTextsAndLeniencyAndHandsOutCopies)
{
    useDevice("America/New_York");
    auto& cache = ConcurrentFormatterCache::shared();
    auto first = cache.cachedFormatter("yyyy-MM-dd", TimeZone("UTC"), "en_US", false);
    // Stops the test here if there is no formatter, as the next line uses it.
    ASSERT_TRUE(first);
    first->setDateFormat("HH:mm"); // the caller's own copy
    EXPECT_EQ(cache.cachedFormatter("yyyy-MM-dd", TimeZone("UTC"), "en_US", false)->dateFormat(), "yyyy-MM-dd");

    // A strict reading, then a lenient one of the same pattern, zone and locale.
    const auto pattern = F::custom("yyyy-MM-dd");
    // 30 February is refused when strict and carried on to 1 March when lenient.
    EXPECT_FALSE(dateFromString("2024-02-30", pattern, {.isLenient = false}));
    EXPECT_EQ(dateFromString("2024-02-30", pattern, {.isLenient = true}), local(2024, 3, 1));
    // Strict once more after the lenient reading: if leniency were not part of the key, this would
    // meet the lenient formatter and return 1 March.
    EXPECT_FALSE(dateFromString("2024-02-30", pattern, {.isLenient = false}));

    // Each text and zone has its own formatter.
    EXPECT_EQ(cache.cachedFormatter("HH", TimeZone("Asia/Tokyo"), "en_US")->timeZone().identifier(), "Asia/Tokyo");
    EXPECT_EQ(cache.cachedFormatter("HH", TimeZone("Europe/Berlin"), "en_US")->timeZone().identifier(), "Europe/Berlin");
    EXPECT_EQ(cache.cachedFormatter("HH", TimeZone("Europe/Berlin"), "de_DE")->localeIdentifier(), "de_DE");
    // RSS is a pattern format, so there is no ISO formatter for it.
    EXPECT_FALSE(cache.cachedISOFormatter(F::rss, TimeZoneType::utc, "en_US"));
    EXPECT_TRUE(cache.cachedNumberFormatter());
}

// Many threads converting at once through the one cache; each gets the right text.
TEST_F(DateTest, TheCacheServesManyThreads)
{
    useDevice("Europe/Berlin");
    const char* patterns[] = {"yyyy-MM-dd", "HH:mm:ss", "yyyy-MM-dd HH:mm", "d MMM yyyy"};
    // Counted atomically because all the threads add to it; the one expectation is made after they
    // have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread's number is captured by value, since the loop changes it while the threads
        // run. The rest is captured by reference and outlives them because they are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                const Date date{kWednesday10April1315UTC + 86400.0 * (i % 3)};
                // Each thread starts at another pattern, so the threads ask for the same few
                // formatters at the same time but in different orders.
                const auto pattern = F::custom(patterns[(t + i) % 4]);
                const auto text = toString(date, pattern, TimeZoneType::utc, "en_US");
                // Only checks that the text can be read back, not that it gives the same date: a
                // pattern such as "HH:mm" does not hold the day.
                if (!text || dateFromString(*text, pattern, {.timeZone = TimeZoneType::utc, .locale = "en_US"}) ==
                                 std::nullopt) {
                    ++wrong;
                }
                // The ISO text is compared in full. The three days take turns, so a text mixed up
                // with another thread's date would usually differ.
                if (toString(date, F::isoDateTime, TimeZoneType::utc, "en_US") !=
                    std::vector<const char*>{"2024-04-10T13:15:00Z", "2024-04-11T13:15:00Z",
                                             "2024-04-12T13:15:00Z"}[i % 3]) {
                    ++wrong;
                }
            }
        });
    }
    // Joining comes before the counter is read and before the locals captured by reference go out
    // of scope.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
