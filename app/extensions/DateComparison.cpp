/*
 * Answers yes-or-no calendar questions about a date. A relation to a second date goes straight to
 * a same-period helper or to a comparison of instants, while a question about the date alone is
 * set against the current time. Questions about a neighbouring period move that time by one unit
 * and then use the same helper as the plain relation, so both kinds agree on what sharing a day,
 * week, month or year means. Nothing is kept between calls.
 */
#include "app/extensions/DateComparison.hpp"

#include "app/extensions/DateFields.hpp"

#include <cmath>

namespace {

bool isSameDay(Date a, Date b)
{
    const auto x = components(a);
    const auto y = components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool isSameWeek(Date a, Date b)
{
    // Week numbers repeat every year, so the distance test is what rejects week 20 of another
    // year. The year field is left out on purpose: a week can span New Year, and 31 December and 1
    // January may both lie in week 1.
    return components(a).weekOfYear == components(b).weekOfYear &&
           std::fabs(a.timeIntervalSince(b)) < inSeconds(DateComponentType::week);
}

bool isSameMonth(Date a, Date b)
{
    const auto x = components(a);
    const auto y = components(b);
    return x.year == y.year && x.month == y.month;
}

bool isSameYear(Date a, Date b)
{
    return components(a).year == components(b).year;
}

// Whether the date is in the same period as now moved by `by` units; false when now cannot move.
bool isInShiftedPeriod(Date date, bool (*same)(Date, Date), DateComponentType unit, int by)
{
    // Moving by the calendar rather than by a fixed number of seconds keeps month lengths right:
    // from 31 January one month on is the end of February, not a day in March.
    const auto shifted = offset(Date::now(), unit, by);
    return shifted && same(date, *shifted);
}

bool isWeekend(Date date)
{
    const auto range = Calendar::current().range(CalendarComponent::weekday, CalendarComponent::weekOfYear, date);
    const auto weekday = component(date, DateComponentType::weekday);
    if (!range || !weekday) {
        // With no weekday to judge, the answer is no, so the isWeekday question, its plain
        // negation, answers yes.
        return false;
    }
    // For a week range from 1 up to but not including 8 this accepts 1 and 8 - 1 = 7. The
    // subtraction gives the last weekday only because the range starts at 1.
    return *weekday == range->lowerBound || *weekday == range->upperBound - range->lowerBound;
}

} // namespace

bool compare(Date date, const DateComparisonType& type)
{
    using Q = DateComparisonType;
    using R = DateComparisonType::Relation;
    if (const auto* pair = std::get_if<DateComparisonType::Pair>(&type.value_)) {
        switch (pair->relation) {
        case R::sameDay: return isSameDay(date, pair->other);
        case R::sameWeek: return isSameWeek(date, pair->other);
        case R::sameMonth: return isSameMonth(date, pair->other);
        case R::sameYear: return isSameYear(date, pair->other);
        case R::earlier: return date <= pair->other;
        case R::later: return date >= pair->other;
        }
        return false;
    }
    const Date now = Date::now();
    switch (std::get<DateComparisonType::Question>(type.value_)) {
    case Q::isToday: return isSameDay(date, now);
    case Q::isTomorrow: return isInShiftedPeriod(date, isSameDay, DateComponentType::day, 1);
    case Q::isYesterday: return isInShiftedPeriod(date, isSameDay, DateComponentType::day, -1);
    case Q::isThisWeek: return isSameWeek(date, now);
    case Q::isNextWeek: return isInShiftedPeriod(date, isSameWeek, DateComponentType::week, 1);
    case Q::isLastWeek: return isInShiftedPeriod(date, isSameWeek, DateComponentType::week, -1);
    case Q::isThisMonth: return isSameMonth(date, now);
    case Q::isNextMonth: return isInShiftedPeriod(date, isSameMonth, DateComponentType::month, 1);
    case Q::isLastMonth: return isInShiftedPeriod(date, isSameMonth, DateComponentType::month, -1);
    case Q::isThisYear: return isSameYear(date, now);
    case Q::isNextYear: return isInShiftedPeriod(date, isSameYear, DateComponentType::year, 1);
    case Q::isLastYear: return isInShiftedPeriod(date, isSameYear, DateComponentType::year, -1);
    case Q::isInTheFuture: return date >= now;
    case Q::isInThePast: return date < now; // now itself counts as future
    case Q::isWeekday: return !isWeekend(date);
    case Q::isWeekend: return isWeekend(date);
    }
    return false;
}
