// The date library's fields, shifts, counts, comparisons and relative phrases, in New York and
// Berlin (both with daylight saving), on the virtual clock.
#include "app/extensions/DateComparison.hpp"
#include "app/extensions/DateFields.hpp"
#include "app/extensions/DateRelativeTime.hpp"
#include "tests/app/extensions/DateTestSupport.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using T = DateComponentType;
using Q = DateComparisonType;

constexpr double kWednesday10April0915NY = 1712754900; // 2024-04-10 09:15 in New York (13:15 UTC)

// Weekdays count from Sunday as 1, so Wednesday is 4. The ordinal is which Wednesday of the month
// it is: after the 3rd, the 10th is the second. With weeks from Sunday, the one of 7 to 13 April
// is number 15.
TEST_F(DateTest, FieldsOfADate)
{
    useDevice("America/New_York");
    const Date date{kWednesday10April0915NY + 0.75};
    struct Case {
        DateComponentType type;
        int value;
    };
    const Case cases[] = {{T::year, 2024}, {T::month, 4},  {T::day, 10},          {T::hour, 9},
                          {T::minute, 15}, {T::second, 0}, {T::weekday, 4},       {T::weekdayOrdinal, 2},
                          {T::week, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(component(date, c.type), c.value) << static_cast<int>(c.type);
    }
    EXPECT_FALSE(components(date).nanosecond); // whole seconds only
    // One flag for each of the nine kinds in the table above.
    EXPECT_EQ(componentFlags().size(), 9u);

    useDevice("Europe/Berlin"); // the same instant, the device's new zone
    // The zone is looked up at each call and not kept from the first one: 13:15 UTC is now 15:15.
    EXPECT_EQ(component(date, T::hour), 15);
}

// Shifts are made on calendar fields, not on seconds. A day that the target month lacks becomes
// its last day, a value past the end of its field carries into the next, and the wall-clock time
// stays the same across a clock change.
TEST_F(DateTest, ShiftsCarryAndPinToTheMonthsEnd)
{
    useDevice("America/New_York");
    EXPECT_EQ(offset(Date{1709226000}, T::year, -18), Date{1141146000}); // 29 Feb 2024 -> 28 Feb 2006, 12:00
    setNow(Date{kWednesday10April0915NY});
    // The shift an age limit of 18 years needs. Its day and hour are checked as well as the year,
    // since counting 18 times 365 days would miss the leap days.
    const auto adult = offset(Date::now(), T::year, -18);
    // The result is optional, so the test ends here if it is empty, before it is dereferenced.
    ASSERT_TRUE(adult);
    EXPECT_EQ(components(*adult).year, 2006);
    EXPECT_EQ(components(*adult).day, 10);
    EXPECT_EQ(component(*adult, T::hour), 9);

    // 31 January plus a month is 29 February; the two days left over do not run on into March.
    EXPECT_EQ(offset(local(2024, 1, 31), T::month, 1), local(2024, 2, 29));
    EXPECT_EQ(offset(local(2024, 3, 9, 12), T::day, 1), local(2024, 3, 10, 12)); // across spring forward
    EXPECT_EQ(offset(local(2024, 4, 10), T::week, -2), local(2024, 3, 27));
    // Shifting by weekday moves single days, as T::day does, while shifting by weekday ordinal
    // moves whole weeks: one step is seven days.
    EXPECT_EQ(offset(local(2024, 4, 10), T::weekday, 3), local(2024, 4, 13));
    EXPECT_EQ(offset(local(2024, 4, 10), T::weekdayOrdinal, 1), local(2024, 4, 17));
    // 30 plus 45 seconds carries through minute, hour, day, month and year at once.
    EXPECT_EQ(offset(local(2024, 12, 31, 23, 59, 30), T::second, 45), local(2025, 1, 1, 0, 0, 15));

    EXPECT_EQ(numberOfDaysInMonth(local(2024, 2, 10)), 29);
    EXPECT_EQ(numberOfDaysInMonth(local(2023, 2, 28, 23)), 28);
    EXPECT_EQ(numberOfDaysInMonth(local(2024, 1, 1)), 31);
}

// Both functions return the day of the month, not a date, so the first can be larger than the last
// when the week spans two months.
TEST_F(DateTest, TheWeekFromSundayToSaturdayInCalendarDays)
{
    useDevice("America/New_York", 2); // a Monday-first calendar changes nothing here
    EXPECT_EQ(firstDayOfWeek(Date{kWednesday10April0915NY}), 7);
    EXPECT_EQ(lastDayOfWeek(Date{kWednesday10April0915NY}), 13);
    EXPECT_EQ(firstDayOfWeek(local(2024, 3, 1)), 25); // the week begins in February
    // Thursday 29 February belongs to the week that ends on Saturday 2 March.
    EXPECT_EQ(lastDayOfWeek(local(2024, 2, 29)), 2);

    // 00:30, three days after the Sunday clocks sprang forward: 72 plain hours back would
    // land at 23:30 of the Saturday before.
    EXPECT_EQ(firstDayOfWeek(Date{1710304200}), 10); // Wednesday 13 March 2024 00:30 in New York
    useDevice("Europe/Berlin");
    // The same trap with Berlin's clocks, which went forward on Sunday 31 March: three times 24
    // hours back from 00:30 would be 23:30 on the Saturday.
    EXPECT_EQ(firstDayOfWeek(Date{1712097000}), 31); // Wednesday 3 April 2024 00:30 in Berlin
    EXPECT_EQ(lastDayOfWeek(Date{1712097000}), 6);
}

// Hours, minutes and seconds are elapsed time cut toward zero. Days, weeks, months and years count
// the boundaries crossed, so two minutes around midnight are one day and two hours around New Year
// are one year. The sign follows the direction from the first date to the second.
TEST_F(DateTest, SinceTruncatesLengthsAndCountsCalendarBoundaries)
{
    useDevice("Europe/Berlin");
    struct Case {
        Date from;
        Date to;
        DateComponentType unit;
        std::int64_t count;
    };
    // In the week row, 20 days hold only two full weeks but cross three week starts. In the month
    // row, 28 February to 24 April is less than two full months but enters two new ones.
    const Case cases[] = {
        {local(2024, 4, 10, 10), local(2024, 4, 10, 10, 59, 59), T::hour, 0},
        {local(2024, 4, 10, 10), local(2024, 4, 10, 11), T::hour, 1},
        {local(2024, 4, 10, 11), local(2024, 4, 10, 10, 0, 1), T::hour, 0}, // toward zero, not -1
        {local(2024, 4, 10, 10), local(2024, 4, 10, 10, 2, 59), T::minute, 2},
        {local(2024, 4, 10, 10), local(2024, 4, 10, 9, 59, 58), T::second, -2},
        {local(2024, 4, 10, 23, 59), local(2024, 4, 11, 0, 1), T::day, 1},
        {local(2024, 4, 11, 0, 1), local(2024, 4, 10, 23, 59), T::day, -1},
        {local(2024, 3, 30, 12), local(2024, 3, 31, 12), T::day, 1}, // a 23-hour day
        {local(2024, 3, 30, 12), local(2024, 3, 31, 12), T::hour, 23},
        {local(2024, 4, 4), local(2024, 4, 24), T::week, 3},  // Thursday to the Wednesday 20 days on
        {local(2024, 2, 28), local(2024, 4, 24), T::month, 2},
        {local(2023, 12, 31, 23), local(2024, 1, 1, 1), T::year, 1},
        {local(2024, 4, 10), local(2024, 4, 12), T::weekday, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(since(c.to, c.from, c.unit), c.count)
            << c.from.timeIntervalSince1970 << " -> " << c.to.timeIntervalSince1970 << " unit " << static_cast<int>(c.unit);
    }

    // A quotient that is not a finite 64-bit number has no count.
    const Date far{1e300};
    // Converting a double outside the integer's range is undefined in C++, so the quotient has to
    // be checked before it is converted.
    EXPECT_FALSE(since(far, Date{0}, T::second));
    EXPECT_FALSE(since(Date{-1e300}, Date{0}, T::hour));
    EXPECT_FALSE(since(Date{std::numeric_limits<double>::quiet_NaN()}, Date{0}, T::minute));
    // 2^63 is one more than the largest signed 64-bit number and the first power of two to be
    // refused; 2^62 still fits and is exact as a double.
    EXPECT_FALSE(since(Date{0x1p63}, Date{0}, T::second));
    EXPECT_EQ(since(Date{0x1p62}, Date{0}, T::second), std::int64_t{1} << 62);
}

TEST_F(DateTest, ComparingTwoDates)
{
    useDevice("America/New_York");
    const Date date{kWednesday10April0915NY};
    // Both comparisons include equality, so a date is earlier and later than itself. Neither may
    // be used as the negation of the other.
    EXPECT_TRUE(compare(date, Q::isEarlier(date)));
    EXPECT_TRUE(compare(date, Q::isLater(date)));
    EXPECT_FALSE(compare(date, Q::isLater(date.addingTimeInterval(1))));
    EXPECT_TRUE(compare(date, Q::isSameDay(local(2024, 4, 10, 23, 59, 59))));
    EXPECT_FALSE(compare(date, Q::isSameDay(local(2024, 4, 11))));
    EXPECT_TRUE(compare(date, Q::isSameMonth(local(2024, 4, 30))));
    // The month alone is not enough: April 2023 and April 2024 are different months.
    EXPECT_FALSE(compare(date, Q::isSameMonth(local(2023, 4, 10))));
    EXPECT_TRUE(compare(date, Q::isSameYear(local(2024, 12, 31))));

    // Week 2 of 2024 and week 2 of 2025: the same week number, a year apart.
    const Date week2of2024{1704906000};
    const Date week2of2025{1736355600};
    EXPECT_EQ(component(week2of2024, T::week), 2);
    EXPECT_EQ(component(week2of2025, T::week), 2);
    // Comparing the week numbers alone would call these two the same week, although they are 364
    // days apart.
    EXPECT_FALSE(compare(week2of2024, Q::isSameWeek(week2of2025)));
    // Sunday the 7th opens the week of Wednesday the 10th, and Sunday the 14th already opens the
    // next.
    EXPECT_TRUE(compare(date, Q::isSameWeek(local(2024, 4, 7))));
    EXPECT_FALSE(compare(date, Q::isSameWeek(local(2024, 4, 14))));

    for (int day = 7; day <= 13; ++day) { // Sunday 7 to Saturday 13 April
        const Date d = local(2024, 4, day, 12);
        const bool weekend = day == 7 || day == 13;
        EXPECT_EQ(compare(d, Q::isWeekend), weekend) << day;
        // Each day is asked both questions, so none can be a weekend day and a weekday at once, or
        // neither.
        EXPECT_EQ(compare(d, Q::isWeekday), !weekend) << day;
    }
}

TEST_F(DateTest, ComparingWithNow)
{
    useDevice("America/New_York");
    setNow(Date{kWednesday10April0915NY});
    const Date now = Date::now();
    EXPECT_TRUE(compare(now, Q::isInTheFuture)); // a date equal to now counts as future
    EXPECT_FALSE(compare(now, Q::isInThePast));
    EXPECT_TRUE(compare(now.addingTimeInterval(-1), Q::isInThePast));
    EXPECT_FALSE(compare(now.addingTimeInterval(-1), Q::isInTheFuture));
    // Midnight of the current day lies in the past and is still today: the day is compared, not
    // the instant.
    EXPECT_TRUE(compare(local(2024, 4, 10), Q::isToday));

    struct Case {
        Date date;
        DateComparisonType::Question question;
        bool expected;
    };
    // Last and next mean the calendar unit directly beside the current one, not a distance in
    // time. Most dates are asked about both directions, so an answer that ignored the sign would
    // fail. 12 April, two days ahead, is neither tomorrow nor yesterday.
    const Case cases[] = {
        {local(2024, 4, 9, 20), Q::isYesterday, true},  {local(2024, 4, 9, 20), Q::isTomorrow, false},
        {local(2024, 4, 11, 1), Q::isTomorrow, true},   {local(2024, 4, 11, 1), Q::isYesterday, false},
        {local(2024, 4, 12), Q::isTomorrow, false},     {local(2024, 4, 12), Q::isYesterday, false},
        {local(2024, 4, 3), Q::isLastWeek, true},       {local(2024, 4, 3), Q::isNextWeek, false},
        {local(2024, 4, 17), Q::isNextWeek, true},      {local(2024, 4, 17), Q::isLastWeek, false},
        {local(2024, 4, 12), Q::isThisWeek, true},      {local(2024, 3, 15), Q::isLastMonth, true},
        {local(2024, 3, 15), Q::isNextMonth, false},    {local(2024, 5, 15), Q::isNextMonth, true},
        {local(2024, 5, 15), Q::isLastMonth, false},    {local(2024, 4, 1), Q::isThisMonth, true},
        {local(2023, 6, 1), Q::isLastYear, true},       {local(2023, 6, 1), Q::isNextYear, false},
        {local(2025, 1, 1), Q::isNextYear, true},       {local(2025, 1, 1), Q::isLastYear, false},
        {local(2024, 1, 1), Q::isThisYear, true},
    };
    for (const auto& c : cases) {
        // The question is printed as a number, its position in the enumeration.
        EXPECT_EQ(compare(c.date, c.question), c.expected)
            << c.date.timeIntervalSince1970 << " question " << static_cast<int>(c.question);
    }
}

// The phrase depends on the size of the gap and its direction. Short gaps are measured in elapsed
// time and long ones by calendar steps, so a fixed Wednesday noon makes each expected text
// certain.
TEST_F(DateTest, RelativePhrasesFromNow)
{
    useDevice("America/New_York"); // weeks start on Sunday
    setNow(local(2024, 4, 24, 12)); // a Wednesday
    const Date now = Date::now();
    // Takes seconds into the past, so negative values in the table are dates ahead of now.
    auto ago = [&](double seconds) { return toStringWithRelativeTime(now.addingTimeInterval(-seconds)); };
    struct Case {
        double secondsAgo;
        const char* text;
    };
    // Single units reach up to the next: 119 seconds is still one minute and 6000 seconds, an hour
    // and 40 minutes, is "last hour". 150 seconds is two and a half minutes and reads as 3. Ten
    // days back is 14 April, in the week before this one; 20 days back is 4 April, three week
    // starts ago.
    const Case cases[] = {
        {9, "just now"},           {10, "just now"},        {30, "30 seconds ago"},    {119, "1 minute ago"},
        {150, "3 minutes ago"},    {6000, "last hour"},     {3 * 3600, "3 hours ago"}, {30 * 3600, "yesterday"},
        {3 * 86400, "3 days ago"}, {10 * 86400, "last week"}, {20 * 86400, "3 weeks ago"},
        {-5, "in a few seconds"},  {-90, "in 1 minute"},    {-3 * 86400, "in 3 days"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ago(c.secondsAgo), c.text) << c.secondsAgo;
    }
    EXPECT_EQ(toStringWithRelativeTime(local(2024, 3, 15, 12)), "last month");
    EXPECT_EQ(toStringWithRelativeTime(local(2024, 2, 28, 12)), "2 months ago");
    // 10 June is only 47 days ahead, but two months on by the calendar.
    EXPECT_EQ(toStringWithRelativeTime(local(2024, 6, 10, 12)), "in 2 months");
    // Less than eleven months back, but in the year before, so it is "last year".
    EXPECT_EQ(toStringWithRelativeTime(local(2023, 6, 10, 12)), "last year");
    EXPECT_EQ(toStringWithRelativeTime(local(2021, 6, 10, 12)), "3 years ago");
    EXPECT_EQ(toStringWithRelativeTime(local(2025, 6, 10, 12)), "next year");
    // 8 May is already in the next month, but a gap of 14 days is still told in weeks.
    EXPECT_EQ(toStringWithRelativeTime(local(2024, 5, 8, 12)), "in 2 weeks");
}

TEST_F(DateTest, CustomTextsForRelativePhrases)
{
    useDevice("America/New_York");
    setNow(local(2024, 4, 24, 12));
    const Date now = Date::now();
    // The map replaces texts one phrase at a time. A phrase with a number has its count put into
    // the text, while one for a single unit is returned as it stands, even with a conversion in
    // it.
    const std::unordered_map<RelativeTimeType, std::string> custom = {
        {RelativeTimeType::hoursPast, "%.f h"},
        {RelativeTimeType::oneHourPast, "%.f hour"},
        {RelativeTimeType::daysPast, "%s: %.1f days, 100%%, %d"},
    };
    EXPECT_EQ(toStringWithRelativeTime(now.addingTimeInterval(-3 * 3600), custom), "3 h");
    EXPECT_EQ(toStringWithRelativeTime(now.addingTimeInterval(-6000), custom), "%.f hour"); // not formatted
    EXPECT_EQ(toStringWithRelativeTime(now.addingTimeInterval(-30), custom), "30 seconds ago"); // not in the map
    // One double is filled in; the other conversions are left as written.
    EXPECT_EQ(toStringWithRelativeTime(now.addingTimeInterval(-3 * 86400), custom), "%s: 3.0 days, 100%, %d");
}

// The English text is itself the key in the strings file, so a key that is not found gives usable
// text. The file is written before the first lookup.
TEST_F(DateTest, DefaultTextsAreLookedUpInTheMainBundle)
{
    useDevice("America/New_York");
    setNow(local(2024, 4, 24, 12));
    std::filesystem::create_directories(bundle()->bundlePath() / "en.lproj");
    // The stream is a temporary, closed at the end of this statement, so the contents are on disk
    // when the lookup reads them.
    std::ofstream(bundle()->bundlePath() / "en.lproj" / "Localizable.strings") << "\"yesterday\" = \"the day before\";\n";
    EXPECT_EQ(defaultFormat(RelativeTimeType::oneDayPast), "the day before");
    EXPECT_EQ(defaultFormat(RelativeTimeType::weeksFuture), "in %.f weeks"); // missing: the text itself
    // The looked-up text also reaches the finished phrase: 30 hours before noon is on the previous
    // day.
    EXPECT_EQ(toStringWithRelativeTime(Date::now().addingTimeInterval(-30 * 3600)), "the day before");
}

} // namespace
