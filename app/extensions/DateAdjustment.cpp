/*
 * Moves dates by splitting them into calendar fields, replacing some and rebuilding the date. The
 * overload for landmarks and nearest steps picks a helper, and most helpers end in the
 * field-setting overload. Week starts are rebuilt from week fields instead, and year edges go
 * through an ISO text. A step that yields no date makes the result empty.
 */
#include "app/extensions/DateAdjustment.hpp"

#include "app/extensions/DateConversion.hpp"
#include "app/extensions/DateFields.hpp"

#include <algorithm>
#include <string>

namespace {

std::optional<Date> setTime(Date date, int hour, int minute, int second)
{
    return adjust(date, AdjustOptions{.hour = hour, .minute = minute, .second = second});
}

std::optional<Date> nearest(Date date, bool hours, int argument)
{
    const auto current = component(date, hours ? DateComponentType::hour : DateComponentType::minute);
    // Limits the step to one full day or hour; a negative step becomes 0 and is turned away below,
    // before the division.
    const int step = std::clamp(argument, 0, hours ? 24 : 60);
    if (!current || step <= 0) {
        return std::nullopt;
    }
    // Adding half a step before the integer division rounds to the nearest multiple. Minute 53
    // with step 15 gives (53 + 7) / 15 * 15 = 60, which carries into the next hour; minute 5 with
    // step 10 gives 10.
    const int value = (*current + step / 2) / step * step;
    return hours ? adjust(date, AdjustOptions{.hour = value, .minute = 0}) : adjust(date, AdjustOptions{.minute = value});
}

// The date's time of day on the calendar day `days` from today.
std::optional<Date> onDayFromToday(Date date, int days)
{
    const auto day = offset(Date::now(), DateComponentType::day, days);
    DateComponents fields = components(date);
    if (day) {
        const DateComponents target = components(*day);
        fields.year = target.year;
        fields.month = target.month;
        fields.day = target.day;
    } else {
        fields.year.reset();
        fields.month.reset();
        fields.day.reset();
    }
    return Calendar::current().date(fields);
}

// `monthDay` ("-01-01") of the date's year, read as an ISO date in local time, at that time.
std::optional<Date> yearEdge(Date date, const char* monthDay, int hour, int minute, int second)
{
    const auto year = component(date, DateComponentType::year);
    if (!year) {
        return std::nullopt;
    }
    const auto day = dateFromString(std::to_string(*year) + monthDay, DateFormatType::isoDate);
    return day ? setTime(*day, hour, minute, second) : std::nullopt;
}

// Year and week number without a weekday resolve to the week's first day. The week-based year is
// needed because the last days of December can belong to week 1 of the next year. Asking for
// nanoseconds is what keeps the fraction.
std::optional<Date> startOfWeek(Date date, const Calendar& calendar)
{
    using C = CalendarComponent;
    return calendar.date(
        calendar.dateComponents({C::yearForWeekOfYear, C::weekOfYear, C::hour, C::minute, C::second, C::nanosecond}, date));
}

} // namespace

std::optional<Date> adjust(Date date, const AdjustOptions& options)
{
    DateComponents fields = components(date);
    if (options.month) fields.month = options.month;
    if (options.day) fields.day = options.day;
    if (options.hour) fields.hour = options.hour;
    if (options.minute) fields.minute = options.minute;
    if (options.second) fields.second = options.second;
    return Calendar::current().date(fields);
}

std::optional<Date> adjust(Date date, const DateAdjustmentType& for_, const Calendar& calendar)
{
    using T = DateAdjustmentType;
    // The variant holds either a nearest step or a landmark, so once this test fails the std::get
    // below cannot throw.
    if (const auto* step = std::get_if<T::Nearest>(&for_.value_)) {
        return nearest(date, step->hours, step->step);
    }
    switch (std::get<T::Landmark>(for_.value_)) {
    case T::startOfDay: return setTime(date, 0, 0, 0);
    case T::endOfDay: return setTime(date, 23, 59, 59);
    case T::startOfWeek: return startOfWeek(date, calendar);
    case T::endOfWeek: {
        const auto start = startOfWeek(date, calendar);
        return start ? offset(*start, DateComponentType::day, 6) : std::nullopt;
    }
    case T::startOfMonth: return adjust(date, AdjustOptions{.day = 1});
    // Replaces only the day: 10 February 2024 becomes the 29th.
    case T::endOfMonth: return adjust(date, AdjustOptions{.day = numberOfDaysInMonth(date)});
    case T::tomorrow: return onDayFromToday(date, 1);
    case T::yesterday: return onDayFromToday(date, -1);
    case T::startOfYear: return yearEdge(date, "-01-01", 0, 0, 0);
    case T::endOfYear: return yearEdge(date, "-12-31", 23, 59, 59);
    }
    return std::nullopt;
}
