/*
 * Reads, moves and counts the calendar fields of a date. The library's units are translated to the
 * platform's by calendarComponent, and the work is then left to the current calendar, so time
 * zones and month lengths are its concern. Single fields are picked out of one fixed set of units
 * read together. Counting is split: hours and shorter units use elapsed time, the others use
 * calendar positions.
 */
#include "app/extensions/DateFields.hpp"

#include <cmath>
#include <initializer_list>

namespace {

using C = CalendarComponent;

// Must hold every unit calendarComponent can return, because component() looks its field up in a
// record read with this list.
constexpr std::initializer_list<CalendarComponent> kComponentFlags = {
    C::year, C::month, C::day, C::weekOfYear, C::hour, C::minute, C::second, C::weekday, C::weekdayOrdinal};

} // namespace

double inSeconds(DateComponentType type)
{
    switch (type) {
    case DateComponentType::second: return 1;
    case DateComponentType::minute: return 60;
    case DateComponentType::hour: return 3600;
    case DateComponentType::day: return 86400;
    case DateComponentType::weekday:
    // These name a position, not a length. since() never divides by this zero, as it uses the
    // length only for seconds, minutes and hours.
    case DateComponentType::weekdayOrdinal: return 0;
    case DateComponentType::week: return 604800;
    case DateComponentType::month: return 2419200;
    case DateComponentType::year: return 31556926;
    }
    return 0;
}

CalendarComponent calendarComponent(DateComponentType type)
{
    switch (type) {
    case DateComponentType::second: return C::second;
    case DateComponentType::minute: return C::minute;
    case DateComponentType::hour: return C::hour;
    case DateComponentType::day: return C::day;
    case DateComponentType::weekday: return C::weekday;
    case DateComponentType::weekdayOrdinal: return C::weekdayOrdinal;
    case DateComponentType::week: return C::weekOfYear;
    case DateComponentType::month: return C::month;
    case DateComponentType::year: return C::year;
    }
    return C::day;
}

std::vector<CalendarComponent> componentFlags()
{
    return kComponentFlags;
}

DateComponents components(Date date)
{
    return Calendar::current().dateComponents(kComponentFlags, date);
}

std::optional<int> component(Date date, DateComponentType type)
{
    return components(date).value(calendarComponent(type));
}

std::optional<Date> offset(Date date, DateComponentType type, int value)
{
    return Calendar::current().date(calendarComponent(type), value, date);
}

std::optional<int> numberOfDaysInMonth(Date date)
{
    // Asks which day numbers occur in the date's month: for February 2024 they are 1 to 29, so the
    // count is 29.
    const auto days = Calendar::current().range(C::day, C::month, date);
    return days ? std::optional<int>(days->count()) : std::nullopt;
}

namespace {

// The Sunday that starts the date's week (at the date's time of day), in calendar days.
std::optional<Date> weekStart(const Calendar& calendar, Date date)
{
    const auto weekday = component(date, DateComponentType::weekday);
    if (!weekday) {
        return std::nullopt;
    }
    // Weekday 1 moves by nothing and weekday 4, a Wednesday, goes back 3 days.
    return calendar.date(C::day, -(*weekday - 1), date);
}

} // namespace

// The result may belong to the previous month: for Wednesday 1 May 2024 the week starts on 28
// April, so this gives 28 and lastDayOfWeek gives 4.
std::optional<int> firstDayOfWeek(Date date)
{
    const Calendar calendar = Calendar::current();
    const auto start = weekStart(calendar, date);
    return start ? std::optional<int>(calendar.component(C::day, *start)) : std::nullopt;
}

std::optional<int> lastDayOfWeek(Date date)
{
    const Calendar calendar = Calendar::current();
    const auto start = weekStart(calendar, date);
    const auto end = start ? calendar.date(C::day, 6, *start) : std::nullopt;
    return end ? std::optional<int>(calendar.component(C::day, *end)) : std::nullopt;
}

std::optional<std::int64_t> since(Date date, Date other, DateComponentType in)
{
    switch (in) {
    case DateComponentType::second:
    case DateComponentType::minute:
    case DateComponentType::hour: {
        const double quotient = date.timeIntervalSince(other) / inSeconds(in);
        // Only a finite quotient inside the 64-bit range converts (2^63 itself does not fit).
        if (!std::isfinite(quotient) || quotient >= 0x1p63 || quotient < -0x1p63) {
            return std::nullopt;
        }
        // The cast drops the fraction toward zero: 90 seconds earlier is -1 minute, not -2.
        return static_cast<std::int64_t>(quotient);
    }
    default: {
        const Calendar calendar = Calendar::current();
        const auto unit = calendarComponent(in);
        // Positions are counted from the start of the era, so they keep rising across a year's
        // end: 31 December and 1 January differ by one day.
        const auto mine = calendar.ordinality(unit, C::era, date);
        const auto theirs = calendar.ordinality(unit, C::era, other);
        if (!mine || !theirs) {
            return std::nullopt;
        }
        // Widened before subtracting, so the difference is computed in 64 bits.
        return static_cast<std::int64_t>(*mine) - *theirs;
    }
    }
}
