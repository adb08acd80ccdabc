#pragma once
// Date adjustments: a date moved to a landmark of its calendar, or with chosen fields set, in
// the device's current calendar. Results fall on whole seconds, except the start and end of the
// week, which keep the date's fraction.
//
//     adjust(date, DateAdjustmentType::startOfDay);
//     adjust(date, DateAdjustmentType::nearestMinute(15));   // 10:08:10 gives 10:15:10
//     adjust(date, AdjustOptions{.hour = 9, .minute = 0});
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Date.hpp"

#include <optional>
#include <variant>

// Date.adjust(hour:minute:second:day:month:): each given field replaces the date's; an absent one
// keeps it. A field one past its range carries (minute 60 is the next hour).
struct AdjustOptions {
    std::optional<int> hour = {};
    std::optional<int> minute = {};
    std::optional<int> second = {};
    std::optional<int> day = {};
    std::optional<int> month = {};
};
std::optional<Date> adjust(Date date, const AdjustOptions& options);

class DateAdjustmentType {
public:
    enum Landmark {
        startOfDay,   // 00:00:00
        endOfDay,     // 23:59:59
        startOfWeek,  // the week's first day (by the given calendar's first weekday), same time
        endOfWeek,    // six days later
        startOfMonth, // the 1st, same time
        endOfMonth,   // the month's last day, same time
        tomorrow,     // tomorrow's calendar day (from now), same time
        yesterday,
        startOfYear,  // 1 January 00:00:00 local time
        endOfYear,    // 31 December 23:59:59 local time
    };
    DateAdjustmentType(Landmark landmark) : value_(landmark) {} // implicit, as Swift's .startOfDay

    // The nearest multiple of `minute` minutes (limited to 60; halves go up), seconds kept; and of
    // `hour` hours (limited to 24) at minute 0. A step of 0 or less gives no date.
    static DateAdjustmentType nearestMinute(int minute) { return Nearest{false, minute}; }
    static DateAdjustmentType nearestHour(int hour) { return Nearest{true, hour}; }

private:
    struct Nearest {
        bool hours;
        int step;
    };
    DateAdjustmentType(Nearest nearest) : value_(nearest) {}

    std::variant<Landmark, Nearest> value_;

    friend std::optional<Date> adjust(Date date, const DateAdjustmentType& for_, const Calendar& calendar);
};

// Date.adjust(for:calendar:): `calendar` serves startOfWeek and endOfWeek only; the other kinds
// use the device's current calendar.
std::optional<Date> adjust(Date date, const DateAdjustmentType& for_, const Calendar& calendar = Calendar::current());
