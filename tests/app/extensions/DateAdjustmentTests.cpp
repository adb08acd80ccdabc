// Dates moved to the landmarks of their calendar, in New York (with daylight saving).
#include "app/extensions/DateAdjustment.hpp"
#include "tests/app/extensions/DateTestSupport.hpp"

namespace {

using A = DateAdjustmentType;

// Rounding works on one field alone. For minutes, 7/15 is nearer 0 and 8/15 nearer 1, so 10:07:30
// goes back to 10:00:30 and 10:08:10 on to 10:15:10; the seconds are kept and do not sway the
// choice. For hours the minutes become 0, and a half goes up: 15/6 is 2.5, which gives 18:00. A
// step above the field's size counts as 60 or 24, and a step of zero or less has no result.
TEST_F(DateTest, NearestMultiplesOfMinutesAndHours)
{
    useDevice("America/New_York");
    struct Case {
        Date date;
        DateAdjustmentType adjustment;
        std::optional<Date> expected;
    };
    const Case cases[] = {
        {local(2024, 4, 10, 10, 7, 30), A::nearestMinute(15), local(2024, 4, 10, 10, 0, 30)},
        {local(2024, 4, 10, 10, 8, 10), A::nearestMinute(15), local(2024, 4, 10, 10, 15, 10)},
        {local(2024, 4, 10, 10, 53), A::nearestMinute(15), local(2024, 4, 10, 11, 0)}, // minute 60 carries
        {local(2024, 4, 10, 10, 29, 20), A::nearestMinute(90), local(2024, 4, 10, 10, 0, 20)}, // as 60
        {local(2024, 4, 10, 10, 30, 20), A::nearestMinute(90), local(2024, 4, 10, 11, 0, 20)},
        {local(2024, 4, 10, 14, 20, 45), A::nearestHour(6), local(2024, 4, 10, 12, 0, 45)},
        {local(2024, 4, 10, 15, 10), A::nearestHour(6), local(2024, 4, 10, 18, 0)},
        {local(2024, 4, 10, 23, 10), A::nearestHour(48), local(2024, 4, 11, 0, 0)}, // as 24: hour 24 carries
        {local(2024, 4, 10, 10, 7), A::nearestMinute(0), std::nullopt},
        {local(2024, 4, 10, 10, 7), A::nearestMinute(-5), std::nullopt},
        {local(2024, 4, 10, 10, 7), A::nearestHour(0), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(adjust(c.date, c.adjustment), c.expected) << c.date.timeIntervalSince1970;
    }
}

TEST_F(DateTest, StartsAndEndsOfDaysMonthsAndYears)
{
    useDevice("America/New_York");
    // The three quarters of a second show which adjustments drop the fraction: the results below
    // are all whole seconds, while the week adjustments in the next test keep theirs.
    const Date afternoon = local(2024, 3, 15, 14, 20, 5).addingTimeInterval(0.75);
    EXPECT_EQ(adjust(afternoon, A::startOfDay), local(2024, 3, 15));
    // The end of a day is its last whole second, not the next midnight.
    EXPECT_EQ(adjust(afternoon, A::endOfDay), local(2024, 3, 15, 23, 59, 59));
    // Month landmarks move only the day and keep the clock time. 1 March is still on winter time
    // and 15 March is not, so subtracting 14 times 24 hours would give 13:20:05.
    EXPECT_EQ(adjust(afternoon, A::startOfMonth), local(2024, 3, 1, 14, 20, 5));
    EXPECT_EQ(adjust(afternoon, A::endOfMonth), local(2024, 3, 31, 14, 20, 5));
    EXPECT_EQ(adjust(local(2024, 2, 10, 8), A::endOfMonth), local(2024, 2, 29, 8));
    EXPECT_EQ(adjust(afternoon, AdjustOptions{}), local(2024, 3, 15, 14, 20, 5)); // without the fraction
    // A field that is not given keeps the date's own value: here the year, the day 15 and the
    // minute 20.
    EXPECT_EQ(adjust(afternoon, AdjustOptions{.hour = 9, .second = 30, .month = 6}), local(2024, 6, 15, 9, 20, 30));
    // The day clocks spring forward (23 hours long) still starts at midnight.
    EXPECT_EQ(adjust(local(2024, 3, 10, 12), A::startOfDay), Date{1710046800});

    const Date may = local(2024, 5, 15, 10);
    // Unlike the month landmarks, those of the year also set the clock time. The expected instants
    // use New York's winter offset although the date given is in May.
    EXPECT_EQ(adjust(may, A::startOfYear), Date{1704085200}); // 2024-01-01 00:00:00 in New York
    EXPECT_EQ(adjust(may, A::endOfYear), Date{1735707599});   // 2024-12-31 23:59:59 in New York
}

TEST_F(DateTest, WeeksStartOnTheGivenCalendarsFirstWeekday)
{
    useDevice("America/New_York");
    const Date wednesday = Date{1712754900.5}; // Wednesday 10 April 2024 09:15, and half a second
    Calendar sundays = Calendar::current();
    sundays.setFirstWeekday(1);
    // Three days of 86400 seconds before the Wednesday; the time of day and the half second both
    // stay.
    EXPECT_EQ(adjust(wednesday, A::startOfWeek, sundays), Date{1712495700.5}); // Sunday 7 April 09:15
    EXPECT_EQ(adjust(wednesday, A::endOfWeek, sundays), Date{1713014100.5});   // Saturday 13 April 09:15
    Calendar mondays = Calendar::current();
    mondays.setFirstWeekday(2);
    EXPECT_EQ(adjust(wednesday, A::startOfWeek, mondays), Date{1712582100.5}); // Monday 8 April 09:15
    EXPECT_EQ(adjust(wednesday, A::endOfWeek, mondays), Date{1713100500.5});   // Sunday 14 April 09:15
    // Across the change to summer time the wall-clock time stays.
    EXPECT_EQ(adjust(local(2024, 3, 13, 9, 15), A::startOfWeek, sundays), local(2024, 3, 10, 9, 15));
}

TEST_F(DateTest, TomorrowAndYesterdayFromNow)
{
    useDevice("America/New_York");
    setNow(local(2024, 4, 10, 9, 15));
    // The day comes from the clock and the time of day from the date given, so a date that is
    // neither now nor today tells the two apart.
    const Date threeDaysAgo = local(2024, 4, 7, 8, 30);
    EXPECT_EQ(adjust(threeDaysAgo, A::tomorrow), local(2024, 4, 11, 8, 30));
    EXPECT_EQ(adjust(threeDaysAgo, A::yesterday), local(2024, 4, 9, 8, 30));
    setNow(local(2024, 3, 9, 23)); // tomorrow is the day the clocks spring forward
    // 24 hours after 23:00 on 9 March is already midnight of 11 March, because the day between has
    // 23 hours. The step has to be a calendar day.
    EXPECT_EQ(adjust(threeDaysAgo, A::tomorrow), local(2024, 3, 10, 8, 30));
}

} // namespace
