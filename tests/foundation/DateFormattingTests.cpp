// Date formatting and parsing in time zones with daylight saving, ISO 8601, and calendar
// arithmetic. Instants are written as seconds since 1970 (UTC) computed independently.
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "tests/support/PlatformTest.hpp"

#include <ostream>
#include <thread>
#include <vector>

// Readable failure messages (internal linkage; found by argument-dependent lookup).
static void PrintTo(const Date& date, std::ostream* out)
{
    *out << "Date{" << std::fixed << date.timeIntervalSince1970 << "}";
}

// GoogleTest calls this when a comparison of two DateComponents fails. Unset fields are left out,
// so a field that is missing on one side can be told from a field that is zero.
static void PrintTo(const DateComponents& c, std::ostream* out)
{
    // This list and the one below are read with the same index, so both need the same order and
    // length, and the loop's 10 has to change with them.
    const char* names[] = {"era", "year", "month", "day", "hour", "minute", "second", "weekday", "weekOfMonth", "weekOfYear"};
    using C = CalendarComponent;
    const C all[] = {C::era, C::year, C::month, C::day, C::hour, C::minute, C::second, C::weekday, C::weekOfMonth, C::weekOfYear};
    *out << "{";
    for (int i = 0; i < 10; ++i) {
        // value() gives an empty optional for an unset field. A field holding 0 still prints,
        // because the test is on the optional and not on the number.
        if (auto v = c.value(all[i])) {
            *out << " " << names[i] << "=" << *v;
        }
    }
    *out << " }";
}

namespace {

// New York is five hours behind UTC until this second passes, so it reads 01:59:59 there. Adding 1
// gives 07:00:00 UTC, which reads 03:00:00 because the offset has become four hours.
constexpr double k2024_03_10T06_59_59Z = 1710053999; // one second before New York springs forward
constexpr double k2024_03_31T00_59_59Z = 1711846799; // one second before London springs forward
// An instant away from any clock change: 07:00 in New York, 12:00 in London, 20:00 in Shanghai and
// 21:00 in Tokyo.
constexpr double k2024_03_05T12_00_00Z = 1709640000;

// Sets the pattern and the zone but no locale, so the month and weekday names in the expected
// texts depend on the locale a new DateFormatter starts with.
DateFormatter formatter(const std::string& pattern, const std::string& zone)
{
    DateFormatter f;
    f.setDateFormat(pattern);
    f.setTimeZone(TimeZone(zone));
    return f;
}

TEST(DateFormatterTest, FormatsAcrossDaylightSavingChanges)
{
    struct Case {
        const char* zone;
        double instant;
        const char* text;
    };
    // The same two moments are read in both cities because they change their clocks three weeks
    // apart. On 10 March London is still on UTC, and on 31 March New York is already four hours
    // behind, so 01:00 UTC is 21:00 on the previous day.
    const Case cases[] = {
        {"America/New_York", k2024_03_10T06_59_59Z, "2024-03-10 01:59:59"},
        {"America/New_York", k2024_03_10T06_59_59Z + 1, "2024-03-10 03:00:00"},
        {"Europe/London", k2024_03_10T06_59_59Z, "2024-03-10 06:59:59"},
        {"Europe/London", k2024_03_31T00_59_59Z, "2024-03-31 00:59:59"},
        {"Europe/London", k2024_03_31T00_59_59Z + 1, "2024-03-31 02:00:00"},
        {"America/New_York", k2024_03_31T00_59_59Z + 1, "2024-03-30 21:00:00"},
    };
    // Each row is checked in both directions. That works because the pattern carries the date down
    // to the second and no row falls in an hour that occurs twice.
    for (const auto& c : cases) {
        const auto f = formatter("yyyy-MM-dd HH:mm:ss", c.zone);
        EXPECT_EQ(f.string(Date{c.instant}), c.text) << c.zone;
        EXPECT_EQ(f.date(c.text), Date{c.instant}) << c.zone << " " << c.text;
    }
    // A single h is the twelve-hour clock without a leading zero, and a supplies the AM.
    EXPECT_EQ(formatter("MMM d, yyyy h:mm a", "America/New_York").string(Date{k2024_03_05T12_00_00Z}),
              "Mar 5, 2024 7:00 AM");
}

// The patterns the app's list cells and date conversions use, on both sides of each change.
TEST(DateFormatterTest, TheAppsPatternsAcrossDaylightSavingChanges)
{
    // ZZZ here and the single Z in the next pattern both write the offset as a sign and four
    // digits, such as -0500.
    const char* rss = "EEE, d MMM yyyy HH:mm:ss ZZZ";
    const char* standard = "EEE MMM dd HH:mm:ss Z yyyy";
    struct Case {
        const char* pattern;
        const char* zone;
        double instant;
        const char* text;
        // False where the pattern drops something needed to rebuild the instant: "MM-dd HH:mm" has
        // no year and no seconds, "yyyy-MM-dd" has no time. The London row without seconds can be
        // true because its instant falls on a whole minute.
        bool readsBack; // the text holds the whole instant
    };
    const Case cases[] = {
        {"MM-dd HH:mm", "America/New_York", k2024_03_10T06_59_59Z, "03-10 01:59", false},
        {"MM-dd HH:mm", "America/New_York", k2024_03_10T06_59_59Z + 1, "03-10 03:00", false},
        {"yyyy-MM-dd HH:mm", "Europe/London", k2024_03_31T00_59_59Z + 1, "2024-03-31 02:00", true},
        {"yyyy-MM-dd", "America/New_York", k2024_03_31T00_59_59Z + 1, "2024-03-30", false},
        {"yyyy-MM-dd", "Europe/London", k2024_03_31T00_59_59Z + 1, "2024-03-31", false},
        {rss, "America/New_York", k2024_03_10T06_59_59Z, "Sun, 10 Mar 2024 01:59:59 -0500", true},
        {rss, "America/New_York", k2024_03_10T06_59_59Z + 1, "Sun, 10 Mar 2024 03:00:00 -0400", true},
        {rss, "Europe/London", k2024_03_31T00_59_59Z, "Sun, 31 Mar 2024 00:59:59 +0000", true},
        {rss, "Europe/London", k2024_03_31T00_59_59Z + 1, "Sun, 31 Mar 2024 02:00:00 +0100", true},
        {standard, "America/New_York", k2024_03_31T00_59_59Z + 1, "Sat Mar 30 21:00:00 -0400 2024", true},
        {standard, "Europe/London", k2024_03_10T06_59_59Z + 1, "Sun Mar 10 07:00:00 +0000 2024", true},
    };
    for (const auto& c : cases) {
        const auto f = formatter(c.pattern, c.zone);
        EXPECT_EQ(f.string(Date{c.instant}), c.text) << c.pattern << " " << c.zone;
        if (c.readsBack) {
            EXPECT_EQ(f.date(c.text), Date{c.instant}) << c.pattern << " " << c.zone << " " << c.text;
        }
    }
    // An offset in the text wins over the formatter's zone.
    EXPECT_EQ(formatter(rss, "Europe/London").date("Sun, 10 Mar 2024 03:00:00 -0400"), Date{k2024_03_10T06_59_59Z + 1});
    // 01:30 does not exist in London on the day the clocks go forward.
    EXPECT_FALSE(formatter("yyyy-MM-dd HH:mm", "Europe/London").date("2024-03-31 01:30"));
}

// A null instant marks text that has to be refused. Fields missing from the pattern take defaults:
// no day means the first of the month, no time means midnight, and no date at all means
// 2000-01-01.
TEST(DateFormatterTest, ParsesStrictlyIntoTheFormattersZone)
{
    struct Case {
        const char* pattern;
        const char* zone;
        const char* text;
        std::optional<double> instant;
    };
    // The zone decides which midnight is meant. Midnight on 10 March is 1710028800 in London and
    // 18000 seconds, or five hours, later in New York. In July London is an hour ahead of UTC, so
    // its midnight comes 3600 seconds before the UTC one.
    const Case cases[] = {
        {"MMM d, yyyy", "America/New_York", "Mar 10, 2024", 1710046800},  // midnight EST
        {"MMM d, yyyy", "Europe/London", "Mar 10, 2024", 1710028800},     // midnight GMT
        {"MMM d, yyyy", "Europe/London", "Jul 1, 2024", 1719788400},      // midnight BST
        {"yyyy-MM", "America/New_York", "2024-3", 1709269200},            // one-digit month
        {"yyyy-MM", "Europe/London", "2024-03", 1709251200},
        {"HH:mm", "Europe/London", "10:30", 946722600},                   // 2000-01-01 10:30
        {"yyyy-MM", "Europe/London", "2024-13", std::nullopt},
        {"yyyy-MM-dd", "Europe/London", "2024-02-30", std::nullopt},
        {"yyyy-MM-dd", "Europe/London", "2024-02-29 ", std::nullopt},     // trailing text
        {"yyyy-MM-dd", "Europe/London", "", std::nullopt},
        {"MMM d, yyyy", "Europe/London", "March 5 2024", std::nullopt},
        // 02:30 does not exist in New York on that day.
        {"yyyy-MM-dd HH:mm", "America/New_York", "2024-03-10 02:30", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = formatter(c.pattern, c.zone).date(c.text);
        if (c.instant) {
            EXPECT_EQ(parsed, Date{*c.instant}) << c.pattern << " " << c.zone << " " << c.text;
        } else {
            EXPECT_FALSE(parsed) << c.pattern << " " << c.zone << " " << c.text;
        }
    }
    // The lenient formatter gets the same text that the table above has refused. February 2024 has
    // 29 days, so day 30 is one day past its end, and 1709251200 is midnight on 1 March in London.
    auto lenient = formatter("yyyy-MM-dd", "Europe/London");
    lenient.setLenient(true);
    EXPECT_EQ(lenient.date("2024-02-30"), Date{1709251200}); // rolls into March 1
}

// No pattern is set by hand here; the formatter derives it from the style and the locale. Changing
// either one has to derive it again, which is why the calls follow each other on one formatter.
TEST(DateFormatterTest, StylesAndLocalesGiveTheLocalesPatterns)
{
    DateFormatter f;
    f.setTimeZone(TimeZone("Europe/London"));
    f.setLocale("en_US");
    f.setDateStyle(DateFormatter::Style::medium);
    EXPECT_EQ(f.dateFormat(), "MMM d, y");
    EXPECT_EQ(f.string(Date{k2024_03_05T12_00_00Z}), "Mar 5, 2024");
    f.setDateStyle(DateFormatter::Style::long_);
    EXPECT_EQ(f.string(Date{k2024_03_05T12_00_00Z}), "March 5, 2024");
    // The long style set above stays in force, so changing the locale alone must replace both the
    // order of the fields and the words between them.
    f.setLocale("zh_CN");
    EXPECT_EQ(f.string(Date{k2024_03_05T12_00_00Z}), "2024年3月5日");
    f.setDateStyle(DateFormatter::Style::none);
    EXPECT_EQ(f.string(Date{k2024_03_05T12_00_00Z}), ""); // no styles, no format

    f.setLocale("en_US");
    // A template only names the wanted fields. The locale adds the order and the separators, so
    // "MMMMy" comes out with a space between month and year.
    f.setLocalizedDateFormatFromTemplate("MMMMy");
    EXPECT_EQ(f.string(Date{k2024_03_05T12_00_00Z}), "March 2024");
}

// The threads share one const formatter by reference, so formatting and parsing must not disturb
// each other through state kept inside it. Mismatches are counted in an atomic and checked once at
// the end, which keeps assertions out of the threads.
TEST(DateFormatterTest, OneFormatterServesSeveralThreads)
{
    const auto f = formatter("yyyy-MM-dd HH:mm:ss", "America/New_York");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Each pass formats an instant just after the clock change and parses one just
                // before it, so the two calls need different offsets. A mix-up between threads
                // would show as an hour's difference.
                if (f.string(Date{k2024_03_10T06_59_59Z + 1}) != "2024-03-10 03:00:00" ||
                    f.date("2024-03-10 01:59:59") != Date{k2024_03_10T06_59_59Z}) {
                    ++wrong;
                }
            }
        });
    }
    // The lambdas hold references to f and wrong, so the threads must end before the count is read
    // and before these locals go away. Destroying a std::thread that is still joinable would also
    // terminate the program.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
}

// Unless told otherwise the formatter writes UTC with a Z. Reading takes the offset from the text:
// 07:00 at -05:00 is 12:00 UTC.
TEST(ISO8601DateFormatterTest, WritesAndReadsInternetDateTimes)
{
    ISO8601DateFormatter iso;
    EXPECT_EQ(iso.string(Date{k2024_03_05T12_00_00Z}), "2024-03-05T12:00:00Z");
    EXPECT_EQ(iso.date("2024-03-05T07:00:00-05:00"), Date{k2024_03_05T12_00_00Z});
    EXPECT_FALSE(iso.date("2024-03-05T12:00:00.250Z")); // fractions only when asked for
    // A space in place of the T is refused.
    EXPECT_FALSE(iso.date("2024-03-05 12:00:00Z"));

    iso.setFormatOptions({.withFractionalSeconds = true});
    // The quarter second has an exact binary form, so comparing the doubles for equality is sound
    // here. A fraction such as 0.1 would not give that certainty.
    EXPECT_EQ(iso.date("2024-03-05T12:00:00.250Z"), Date{k2024_03_05T12_00_00Z + 0.25});
    // With a zone other than UTC the text carries local time and an offset with a colon: 12:00 UTC
    // becomes 20:00+08:00.
    iso.setTimeZone(TimeZone("Asia/Shanghai"));
    EXPECT_EQ(iso.string(Date{k2024_03_05T12_00_00Z + 0.25}), "2024-03-05T20:00:00.250+08:00");
}

// Fixture for tests that depend on the device's zone and locale. Each test sets up the device
// before it creates a Calendar or DateFormatter, because those take their defaults from it.
class DeviceDateTest : public PlatformTest {
protected:
    // Works on a copy of the current profile and stores it back, so settings other than the zone
    // and the locale keep their values.
    void useDevice(const std::string& zone, const std::string& locale = "en_US")
    {
        auto profile = DeviceProfile::current();
        profile.timeZoneIdentifier = zone;
        profile.localeIdentifier = locale;
        DeviceProfile::set(profile);
    }
};

// Nothing is set on the formatter except its pattern, so the zone has to come from the device.
// Tokyo is nine hours ahead, which turns 12:00 UTC into 21:00.
TEST_F(DeviceDateTest, FormattersAndCalendarsFollowTheDevice)
{
    useDevice("Asia/Tokyo");
    DateFormatter f;
    f.setDateFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(f.timeZone().identifier(), "Asia/Tokyo");
    EXPECT_EQ(f.string(Date{k2024_03_05T12_00_00Z}), "2024-03-05 21:00");
    EXPECT_EQ(Calendar::current().component(Calendar::Component::hour, Date{k2024_03_05T12_00_00Z}), 21);
    EXPECT_EQ(Calendar::current().firstWeekday(), 1); // Sunday in en_US

    // Calendar::current() is asked again after the change and must answer for the new device, not
    // with an earlier calendar.
    useDevice("Europe/London", "en_GB");
    EXPECT_EQ(Calendar::current().firstWeekday(), 2); // Monday
    EXPECT_EQ(Calendar::current().identifier(), "gregorian");
}

TEST_F(DeviceDateTest, CalendarFieldsRangesAndStartOfDay)
{
    useDevice("America/New_York");
    const Calendar calendar;
    using C = Calendar::Component;
    const Date date{k2024_03_05T12_00_00Z}; // Tuesday 07:00 in New York
    // Only the requested fields are filled in. Seconds are not asked for, so they must stay unset
    // for the comparison to hold. Weekdays count from Sunday as 1, which makes Tuesday 3.
    const auto parts = calendar.dateComponents({C::era, C::year, C::month, C::day, C::hour, C::minute, C::weekday}, date);
    EXPECT_EQ(parts, (DateComponents{.era = 1, .year = 2024, .month = 3, .day = 5, .hour = 7, .minute = 0, .weekday = 3}));

    // The upper end of a range is exclusive: {1, 30} stands for days 1 to 29. The instant is 19:00
    // on 28 February in New York, so it lies in February by local time too.
    EXPECT_EQ(calendar.range(C::day, C::month, Date{1709251200 - 86400}), (CalendarRange{1, 30})); // Feb 2024
    EXPECT_EQ(calendar.range(C::day, C::month, date), (CalendarRange{1, 32}));
    EXPECT_EQ(calendar.range(C::month, C::year, date), (CalendarRange{1, 13}));
    // A year does not fit inside a day, so there is no range to give.
    EXPECT_FALSE(calendar.range(C::year, C::day, date));

    // The day daylight saving starts is 23 hours long.
    const Date dstDay{k2024_03_10T06_59_59Z + 3600}; // 04:00 EDT
    // The result is midnight EST, or 05:00 UTC, although dstDay itself lies after the change and
    // has the EDT offset. The offset must be looked up for midnight and not taken over from the
    // given instant.
    EXPECT_EQ(calendar.startOfDay(dstDay), Date{1710046800});
    // The next day is reached through the calendar because 24 hours after this midnight it is
    // already 01:00 on 11 March.
    EXPECT_EQ(calendar.startOfDay(dstDay).timeIntervalSince1970 + 23 * 3600,
              calendar.startOfDay(*calendar.date(C::day, 1, dstDay)).timeIntervalSince1970);
    // Midnight belongs to the day it starts; one second earlier is still 9 March.
    EXPECT_TRUE(calendar.isDate(Date{1710046800}, dstDay));
    EXPECT_FALSE(calendar.isDate(Date{1710046799}, dstDay));
}

TEST_F(DeviceDateTest, AddingCarriesAndPinsToTheMonthsEnd)
{
    useDevice("UTC");
    const Calendar calendar;
    using C = Calendar::Component;
    // Builds a UTC instant, at noon unless an hour is given. The optional is dereferenced
    // unchecked, so the fields passed in must name a date the calendar can build.
    auto at = [&](int y, int m, int d, int h = 12) {
        return *calendar.date(DateComponents{.year = y, .month = m, .day = d, .hour = h});
    };
    struct Case {
        Date from;
        C component;
        int value;
        Date expected;
    };
    // When the target month lacks the day, the last day of that month is taken: 31 January plus a
    // month is 29 February in 2024 and 28 February in 2023. Days, hours and weeks carry over
    // instead, so 23:00 on 28 February plus two hours is 01:00 on the 29th.
    const Case cases[] = {
        {at(2024, 1, 31), C::month, 1, at(2024, 2, 29)},
        {at(2023, 1, 31), C::month, 1, at(2023, 2, 28)},
        {at(2024, 3, 31), C::month, -1, at(2024, 2, 29)},
        {at(2023, 12, 31), C::day, 1, at(2024, 1, 1)},
        {at(2024, 2, 29), C::year, -18, at(2006, 2, 28)},
        {at(2024, 2, 28, 23), C::hour, 2, at(2024, 2, 29, 1)},
        {at(2024, 1, 1), C::weekOfYear, 2, at(2024, 1, 15)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calendar.date(c.component, c.value, c.from), c.expected)
            << c.from.timeIntervalSince1970 << " + " << c.value;
    }
    // Now (the virtual clock's 2026-01-01 00:00 UTC) minus 18 years.
    const auto adultLimit = calendar.date(C::year, -18, Date::now());
    // An assertion that stops the test, because the optional is dereferenced next.
    ASSERT_TRUE(adultLimit);
    EXPECT_EQ(calendar.dateComponents({C::year, C::month, C::day}, *adultLimit),
              (DateComponents{.year = 2008, .month = 1, .day = 1}));
    // The difference is taken from the largest unit down. One day is missing to 24 years, so 23
    // years lead to 15 March 2023, 11 months to 15 February 2024, and 28 days remain because that
    // February has 29.
    EXPECT_EQ(calendar.dateComponents({C::year, C::month, C::day}, at(2000, 3, 15), at(2024, 3, 14)),
              (DateComponents{.year = 23, .month = 11, .day = 28}));
    // Month 13 carries into the next year.
    EXPECT_EQ(calendar.date(DateComponents{.year = 2024, .month = 13, .day = 1, .hour = 12}), at(2025, 1, 1));
}

TEST_F(DeviceDateTest, AddingDaysKeepsTheWallClockAcrossDaylightSaving)
{
    useDevice("America/New_York");
    const Calendar calendar;
    const Date saturdayNoon{1710003600}; // 2024-03-09 12:00 EST
    const auto sundayNoon = calendar.date(Calendar::Component::day, 1, saturdayNoon);
    ASSERT_TRUE(sundayNoon);
    // Noon on Saturday is 17:00 UTC and noon on Sunday is 16:00 UTC, so one calendar day is 23
    // elapsed hours here. Adding 24 hours instead ends at 13:00 on Sunday.
    EXPECT_EQ(sundayNoon->timeIntervalSince(saturdayNoon), 23 * 3600);
    EXPECT_EQ(calendar.component(Calendar::Component::hour, *sundayNoon), 12);
    // Hours are hours of elapsed time.
    EXPECT_EQ(calendar.date(Calendar::Component::hour, 24, saturdayNoon), saturdayNoon.addingTimeInterval(24 * 3600));
}

} // namespace

// A first weekday in the profile takes precedence over the locale's. Values outside 1 to 7 count
// as not set. The profile is a local copy, so each change takes effect only with the call to set.
TEST_F(DeviceDateTest, TheDeviceMayChooseTheFirstWeekday)
{
    useDevice("UTC");
    auto profile = DeviceProfile::current();
    profile.firstWeekday = 2;
    DeviceProfile::set(profile);
    EXPECT_EQ(Calendar::current().firstWeekday(), 2); // Monday, although en_US starts on Sunday
    profile.firstWeekday = 9; // not a weekday: the locale's
    DeviceProfile::set(profile);
    EXPECT_EQ(Calendar::current().firstWeekday(), 1);
}

TEST_F(DeviceDateTest, WeekdayOrdinalYearForWeekOfYearAndNanoseconds)
{
    useDevice("America/New_York");
    const Calendar calendar;
    using C = Calendar::Component;
    const Date wednesday{1712754900}; // Wednesday 10 April 2024 09:15 in New York
    // Counts how often this weekday has come up in the month so far: Wednesdays fall on 3 and 10
    // April, so the 10th is the second.
    EXPECT_EQ(calendar.component(C::weekdayOrdinal, wednesday), 2); // the second Wednesday of April
    // The week of 29 December 2024 contains 1 January, which makes it week 1 of 2025 under this
    // locale's rule. The year that goes with a week number can therefore differ from the calendar
    // year.
    EXPECT_EQ(calendar.component(C::yearForWeekOfYear, Date{1735646400}), 2025); // 31 Dec 2024: week 1
    EXPECT_EQ(calendar.component(C::weekOfYear, Date{1735646400}), 1);
    // The fraction of the instant is returned as nanoseconds, 0.25 s being 250000000, while the
    // whole seconds stay at 0.
    EXPECT_EQ(calendar.dateComponents({C::second, C::nanosecond}, Date{1712754900.25}),
              (DateComponents{.second = 0, .nanosecond = 250000000}));

    // A week and a time name the week's first day at that time; a weekday picks another day.
    const DateComponents week{.hour = 9, .minute = 15, .weekOfYear = 15, .yearForWeekOfYear = 2024};
    // Week 1 of 2024 starts on Sunday 31 December 2023. Fourteen weeks, or 98 days, later is 7
    // April, three days before the Wednesday.
    EXPECT_EQ(calendar.date(week), Date{1712754900 - 3 * 86400}); // Sunday 7 April 09:15
    DateComponents friday = week;
    // Weekday 6 is Friday, 12 April in the same week and so two days after the Wednesday.
    friday.weekday = 6;
    EXPECT_EQ(calendar.date(friday), Date{1712754900 + 2 * 86400});
    // Starts again from week and not from friday, so the weekday is unset and the result is back
    // on Sunday, half a second later.
    DateComponents withFraction = week;
    withFraction.nanosecond = 500000000;
    EXPECT_EQ(calendar.date(withFraction), Date{1712754900 - 3 * 86400 + 0.5});
    // A day of the month overrules the week-based fields.
    EXPECT_EQ(calendar.date(DateComponents{.year = 2024, .month = 4, .day = 10, .hour = 9, .minute = 15, .weekday = 1,
                                           .weekOfYear = 3, .weekdayOrdinal = 4}),
              wednesday);

    Calendar mondays;
    // With weeks starting on Monday, week 1 begins on 1 January 2024 and week 15 on 8 April. The
    // same components thus name a different day.
    mondays.setFirstWeekday(2);
    EXPECT_EQ(mondays.date(week), Date{1712754900 - 2 * 86400}); // Monday 8 April 09:15
}

TEST_F(DeviceDateTest, OrdinalsWithinTheEraCountBoundaries)
{
    useDevice("Europe/Berlin");
    Calendar calendar;
    using C = Calendar::Component;
    // Subtracting two ordinals counts the boundaries of a unit between two instants, whatever time
    // has elapsed. The calendar is captured by reference, so the later changes of first weekday
    // reach this lambda. Both ordinals must exist, since they are dereferenced unchecked.
    auto since = [&](C unit, Date from, Date to) {
        return *calendar.ordinality(unit, C::era, to) - *calendar.ordinality(unit, C::era, from);
    };
    const Date lateEvening{1712786340}; // Wednesday 10 April 2024 23:59 in Berlin
    const Date justAfterMidnight{1712786460};
    // Only two minutes lie between these instants, but local midnight falls between them, so the
    // day count rises by one. Swapping the arguments gives -1.
    EXPECT_EQ(since(C::day, lateEvening, justAfterMidnight), 1);
    EXPECT_EQ(since(C::day, justAfterMidnight, lateEvening), -1);
    EXPECT_EQ(since(C::month, Date{1735642800}, Date{1735729200}), 1); // 31 Dec 2024 to 1 Jan 2025
    EXPECT_EQ(since(C::year, Date{1735642800}, Date{1735729200}), 1);
    EXPECT_EQ(*calendar.ordinality(C::year, C::era, lateEvening), 2024);
    // Year 1 is the first of the era, so 2023 full years come before 2024. April adds 4, giving
    // 24280.
    EXPECT_EQ(*calendar.ordinality(C::month, C::era, lateEvening), 2023 * 12 + 4);

    const Date saturday{1713009600}; // 13 April 2024, noon UTC
    const Date sunday{1713096000};
    // If weeks start on Sunday, 14 April opens a new one. If they start on Monday, it still
    // belongs to Saturday's week, and the next boundary is 15 April.
    calendar.setFirstWeekday(1);
    EXPECT_EQ(since(C::weekOfYear, saturday, sunday), 1);
    calendar.setFirstWeekday(2);
    EXPECT_EQ(since(C::weekOfYear, saturday, sunday), 0);
    EXPECT_EQ(since(C::weekOfYear, saturday, Date{1713096000 + 86400}), 1);
    EXPECT_FALSE(calendar.ordinality(C::day, C::month, saturday));
}

// The name holds hours and minutes, and seconds only if there are some: 5445 is 1 h 30 min 45 s,
// hence GMT+013045. An offset of zero gets no digits at all. The limit of 18 hours is inclusive on
// both sides.
TEST(TimeZoneTest, FixedOffsetsUpToEighteenHours)
{
    struct Case {
        int seconds;
        const char* name;
    };
    const Case cases[] = {{7200, "GMT+0200"}, {-19800, "GMT-0530"}, {0, "GMT"}, {18 * 3600, "GMT+1800"},
                          {-18 * 3600, "GMT-1800"}, {5445, "GMT+013045"}};
    for (const auto& c : cases) {
        const auto zone = TimeZone::withSecondsFromGMT(c.seconds);
        // Stops before an empty optional is dereferenced and names the offset that failed.
        ASSERT_TRUE(zone) << c.seconds;
        EXPECT_EQ(zone->identifier(), c.name);
        EXPECT_EQ(zone->secondsFromGMT(Date{k2024_03_05T12_00_00Z}), c.seconds) << c.name;
    }
    EXPECT_FALSE(TimeZone::withSecondsFromGMT(18 * 3600 + 1));
    EXPECT_FALSE(TimeZone::withSecondsFromGMT(-18 * 3600 - 1));
}

TEST_F(DeviceDateTest, NamesOfWeekdaysAndMonthsStartOnSundayAndJanuary)
{
    useDevice("UTC");
    DateFormatter f;
    // The lists are indexed from 0 while weekday and month numbers start at 1. Sunday, weekday 1,
    // is at index 0, and August, month 8, is at index 7.
    EXPECT_EQ(f.weekdaySymbols(), (std::vector<std::string>{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                                             "Friday", "Saturday"}));
    EXPECT_EQ(f.shortWeekdaySymbols().front(), "Sun");
    // Very short names repeat, S and T twice each, so they can't serve as keys.
    EXPECT_EQ(f.veryShortWeekdaySymbols(), (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
    // Checked with an assertion that ends the test, because the lines below index into the list.
    ASSERT_EQ(f.monthSymbols().size(), 12u);
    EXPECT_EQ(f.monthSymbols()[7], "August");
    EXPECT_EQ(f.shortMonthSymbols()[7], "Aug");
    EXPECT_EQ(f.veryShortMonthSymbols()[7], "A");
    // The names are looked up for the locale in force at the call, so an existing formatter
    // changes its language.
    f.setLocale("zh_Hans_CN");
    EXPECT_EQ(f.weekdaySymbols().front(), "星期日");
    EXPECT_EQ(f.monthSymbols()[7], "八月");
}

// Nearby days in words, against the app's clock (here a virtual one, far from the system's).
TEST_F(DeviceDateTest, RelativeFormattingWordsTheDaysNextToToday)
{
    useDevice("America/New_York");
    // "Today" is measured from this clock. The instant is fixed so that the expected dates hold
    // whenever the test runs.
    clock_control::virtualClock()->set(1712754900); // Wednesday 10 April 2024 09:15 in New York
    DateFormatter f;
    f.setDoesRelativeDateFormatting(true);
    f.setDateStyle(DateFormatter::Style::medium);
    EXPECT_EQ(f.string(Date{1712754900}), "Today");
    EXPECT_EQ(f.string(Date{1712754900 - 86400}), "Yesterday");
    // The instant is 25 hours ahead, at 10:15 on 11 April. The calendar day decides on the word,
    // not the distance in hours.
    EXPECT_EQ(f.string(Date{1712754900 + 86400 + 3600}), "Tomorrow");
    // Two days away there is no word in this locale, so the style's ordinary date is used.
    EXPECT_EQ(f.string(Date{1712754900 + 2 * 86400}), "Apr 12, 2024");
    f.setTimeStyle(DateFormatter::Style::short_);
    // Only the date is replaced by a word; the time follows as usual. The space before AM is the
    // narrow no-break space U+202F, and an ordinary space would not compare equal.
    EXPECT_EQ(f.string(Date{1712754900 - 86400}), "Yesterday, 9:15\u202FAM");
    EXPECT_EQ(f.string(Date{1712754900 - 3 * 86400}), "Apr 7, 2024, 9:15\u202FAM");
    // With the option off, even the current day is written as a date.
    f.setDoesRelativeDateFormatting(false);
    EXPECT_EQ(f.string(Date{1712754900}), "Apr 10, 2024, 9:15\u202FAM");
}
