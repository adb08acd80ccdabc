#pragma once
// Calendar arithmetic as the platform's Calendar, on ICU: the fields of a date in a time zone,
// adding with carry ("Jan 31 + 1 month" is the last day of February), ranges such as the days of
// a month, the start of a day. A value; each call works on its own ICU calendar, so one
// Calendar may be used from several threads.
#include "platform/foundation/Date.hpp"
#include "platform/foundation/TimeZone.hpp"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

// weekdayOrdinal: the weekday's number within the month (the 2nd Tuesday is 2).
// yearForWeekOfYear: the year the week of the year belongs to (31 Dec 2024 is in week 1 of 2025).
enum class CalendarComponent {
    era, year, month, day, hour, minute, second, weekday, weekOfMonth, weekOfYear,
    weekdayOrdinal, yearForWeekOfYear, nanosecond
};

// The platform's DateComponents: each field set or not. month is 1-based, weekday 1 = Sunday.
// nanosecond is the fraction of the second.
struct DateComponents {
    std::optional<int> era{};
    std::optional<int> year{};
    std::optional<int> month{};
    std::optional<int> day{};
    std::optional<int> hour{};
    std::optional<int> minute{};
    std::optional<int> second{};
    std::optional<int> weekday{};
    std::optional<int> weekOfMonth{};
    std::optional<int> weekOfYear{};
    std::optional<int> weekdayOrdinal{};
    std::optional<int> yearForWeekOfYear{};
    std::optional<int> nanosecond{};

    std::optional<int> value(CalendarComponent component) const;
    void setValue(int value, CalendarComponent component);
    bool operator==(const DateComponents&) const = default;
};

// A half-open range of field values, as Swift's Range<Int> (1..<32 for the days of January).
struct CalendarRange {
    int lowerBound = 0;
    int upperBound = 0;
    int count() const { return upperBound - lowerBound; }
    bool operator==(const CalendarRange&) const = default;
};

class Calendar {
public:
    using Component = CalendarComponent;

    // A calendar of the given kind ("gregorian", "buddhist", "japanese", "iso8601"...) with the
    // device's locale and time zone (DeviceProfile::current() at the time of the call).
    explicit Calendar(std::string identifier = "gregorian");
    // The device's calendar: Gregorian unless told otherwise, the device's locale and zone.
    static Calendar current(std::string identifier = "gregorian") { return Calendar(std::move(identifier)); }

    const std::string& identifier() const { return identifier_; }
    const TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(TimeZone zone);
    const std::string& localeIdentifier() const { return locale_; }
    void setLocale(std::string identifier);
    // 1 = Sunday ... 7 = Saturday; the locale's unless set (Sunday in en_US, Monday in en_GB).
    int firstWeekday() const;
    void setFirstWeekday(int weekday);

    int component(Component component, Date date) const;
    DateComponents dateComponents(std::initializer_list<Component> components, Date date) const;
    // The difference from `from` to `to` in the given components, largest first
    // (years, then the months left, then the days...).
    DateComponents dateComponents(std::initializer_list<Component> components, Date from, Date to) const;

    // The date of the components; missing fields default to 0001-01-01 00:00:00 and values out
    // of range carry (month 13 is January of the next year). A day of the month names the day:
    // the week-based fields then do not count. Without one, yearForWeekOfYear and weekOfYear
    // name a week and the weekday its day (the first weekday when none is given).
    std::optional<Date> date(const DateComponents& components) const;
    // date(byAdding:value:to:): larger fields carry, a day past the month's end is pinned to its
    // last day, and adding days keeps the wall-clock time across daylight-saving changes.
    // Weekdays added count as days, weekday ordinals and weeks of the month as weeks.
    std::optional<Date> date(Component byAdding, int value, Date to) const;
    std::optional<Date> date(const DateComponents& byAdding, Date to) const;

    // range(of:in:for:): days in the month or year, months in the year, hours in the day,
    // minutes in the hour, seconds in the minute, weekdays in the week; nothing for other pairs.
    std::optional<CalendarRange> range(Component of, Component in, Date for_) const;

    // ordinality(of:in:for:) within the era, for the day (weekday too), the week (week of the
    // year or month, weekday ordinal: weeks that start on the first weekday), the month and the
    // year. The counts run on across the era's start, so that the difference of two dates'
    // ordinals counts the boundaries between them: from 23:59 to 00:01 of the next day is 1 day.
    // Nothing for other pairs.
    std::optional<int> ordinality(Component of, Component in, Date for_) const;

    Date startOfDay(Date date) const;
    bool isDate(Date date, Date inSameDayAs) const;
    bool isDateInToday(Date date) const { return isDate(date, Date::now()); }

    struct Engine;

private:
    void rebuild();

    std::string identifier_;
    std::string locale_;
    TimeZone timeZone_;
    std::optional<int> firstWeekday_;
    std::shared_ptr<const Engine> engine_; // the prototype ICU calendar; cloned per call
};
