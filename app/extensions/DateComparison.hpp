#pragma once
// Date.compare(_:): calendar questions about a date, in the device's current calendar, with
// now read at each call:
//
//     compare(date, DateComparisonType::isYesterday);
//     compare(date, DateComparisonType::isSameWeek(other));
//
// isTomorrow and isYesterday ask whether the date falls on the calendar day after or before
// today; isNext... and isLast... whether it falls in the week, month or year after or before
// this one.
#include "platform/foundation/Date.hpp"

#include <variant>

class DateComparisonType {
public:
    // The questions about the date alone.
    enum Question {
        isToday,
        isTomorrow,
        isYesterday,
        isThisWeek,
        isNextWeek,
        isLastWeek,
        isThisMonth,
        isNextMonth,
        isLastMonth,
        isThisYear,
        isNextYear,
        isLastYear,
        isInTheFuture, // now or later
        isInThePast,   // before now
        isWeekday,
        isWeekend, // the first or the last weekday of the calendar's week range (Sunday, Saturday)
    };
    DateComparisonType(Question question) : value_(question) {} // implicit, as Swift's .isToday

    // The questions about the date and another one. Same day, month, year: those fields equal;
    // same week: the week of the year equal and less than 7 days apart. Earlier and later count
    // equal instants.
    static DateComparisonType isSameDay(Date as) { return Pair{Relation::sameDay, as}; }
    static DateComparisonType isSameWeek(Date as) { return Pair{Relation::sameWeek, as}; }
    static DateComparisonType isSameMonth(Date as) { return Pair{Relation::sameMonth, as}; }
    static DateComparisonType isSameYear(Date as) { return Pair{Relation::sameYear, as}; }
    static DateComparisonType isEarlier(Date than) { return Pair{Relation::earlier, than}; }
    static DateComparisonType isLater(Date than) { return Pair{Relation::later, than}; }

private:
    enum class Relation { sameDay, sameWeek, sameMonth, sameYear, earlier, later };
    struct Pair {
        Relation relation;
        Date other;
    };
    DateComparisonType(Pair pair) : value_(pair) {}

    std::variant<Question, Pair> value_;

    friend bool compare(Date date, const DateComparisonType& type);
};

bool compare(Date date, const DateComparisonType& type);
