#pragma once
// The date library's fields, shifts and counts: members of the platform's Date become free
// functions taking the date first. Every call works with the device's current calendar
// (Calendar::current(): Gregorian, the device's zone, locale and first weekday), fetched anew.
//
//     component(Date::now(), DateComponentType::year);                // 2024
//     offset(Date::now(), DateComponentType::year, -18);             // the latest adult birthday
//     since(end, start, DateComponentType::day);                      // calendar days crossed
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"

#include <cstdint>
#include <optional>
#include <vector>

// Date.DateComponentType: the calendar units a caller names.
enum class DateComponentType { second, minute, hour, day, weekday, weekdayOrdinal, week, month, year };

// A fixed length in seconds (0 for weekday and weekdayOrdinal; a month is 28 days, a year
// 365.2422 days), used only for counting seconds, minutes and hours and for the thresholds of
// relative phrases; never a calendar length.
double inSeconds(DateComponentType type);
// The platform's calendar unit (week: week of the year).
CalendarComponent calendarComponent(DateComponentType type);

// The units components() reads: year, month, day, week of year, hour, minute, second, weekday,
// weekday ordinal (no nanoseconds: a record read this way holds whole seconds).
std::vector<CalendarComponent> componentFlags();
DateComponents components(Date date);

// That field of the date (weekday 1 = Sunday, month 1...12); nothing when the calendar has none.
std::optional<int> component(Date date, DateComponentType type);
// The date moved by `value` units (negative: back) by the calendar, larger units carrying and
// the day pinned to the month's end (29 Feb 2024 - 18 years is 28 Feb 2006); weekdays move as
// days, weekday ordinals as weeks.
std::optional<Date> offset(Date date, DateComponentType type, int value);
std::optional<int> numberOfDaysInMonth(Date date);
// The day of the month of the first and of the last day of the date's week, which here always
// starts on Sunday (weekday 1), whatever the calendar's first weekday. Stepped in calendar
// days, so a daylight-saving change inside the week moves nothing.
std::optional<int> firstDayOfWeek(Date date);
std::optional<int> lastDayOfWeek(Date date);
// The units from `other` to `date` (positive when `date` is later). Seconds, minutes and hours:
// the elapsed time over the unit's length, truncated toward zero (nothing when that is not a
// finite 64-bit number). The other units count calendar boundaries: 23:59 to 00:01 of the next
// day is 1 day; weeks start on the calendar's first weekday.
std::optional<std::int64_t> since(Date date, Date other, DateComponentType in);
