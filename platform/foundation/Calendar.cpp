/*
 * Answers calendar questions through ICU. The constructor and the setters store the settings and
 * call rebuild(), which prepares one configured ICU calendar; queries about a date clone it, set a
 * time or fields on the clone and read the answer back. ICU counts months from 0 and holds whole
 * milliseconds, so months are shifted by one and nanoseconds are worked out beside it. Building a
 * date, adding and taking differences walk the components in one fixed order, on which carrying
 * depends. An ICU status that has failed stays failed through later calls, so one check after
 * several calls is enough.
 */
#include "platform/foundation/Calendar.hpp"

#include "platform/foundation/DeviceProfile.hpp"

#include <cmath>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

// Copies of a Calendar share this object. Its constness does not reach through the unique_ptr, so
// the compiler will not stop a call that changes the prototype. Clone it before setting a time or
// reading a field, because ICU computes fields lazily and stores them in the calendar.
struct Calendar::Engine {
    std::unique_ptr<icu::Calendar> prototype;
};

namespace {

// A new component needs a case here, in value() and in setValue(), and a place in kCanonicalOrder,
// or the loops over that order pass it by.
UCalendarDateFields fieldOf(CalendarComponent component)
{
    switch (component) {
    case CalendarComponent::era: return UCAL_ERA;
    case CalendarComponent::year: return UCAL_YEAR;
    case CalendarComponent::month: return UCAL_MONTH;
    case CalendarComponent::day: return UCAL_DATE;
    case CalendarComponent::hour: return UCAL_HOUR_OF_DAY;
    case CalendarComponent::minute: return UCAL_MINUTE;
    case CalendarComponent::second: return UCAL_SECOND;
    case CalendarComponent::weekday: return UCAL_DAY_OF_WEEK;
    case CalendarComponent::weekOfMonth: return UCAL_WEEK_OF_MONTH;
    case CalendarComponent::weekOfYear: return UCAL_WEEK_OF_YEAR;
    case CalendarComponent::weekdayOrdinal: return UCAL_DAY_OF_WEEK_IN_MONTH;
    case CalendarComponent::yearForWeekOfYear: return UCAL_YEAR_WOY;
    case CalendarComponent::nanosecond: return UCAL_MILLISECOND; // finer than ICU: handled apart
    }
    return UCAL_DATE;
}

// The field that adding `component` moves.
UCalendarDateFields addedFieldOf(CalendarComponent component)
{
    // A weekday value of 3 thus moves three days, and a weekday ordinal of 2 moves two weeks, 14
    // days.
    switch (component) {
    case CalendarComponent::weekday: return UCAL_DATE;
    case CalendarComponent::weekOfMonth:
    case CalendarComponent::weekdayOrdinal: return UCAL_WEEK_OF_YEAR;
    default: return fieldOf(component);
    }
}

// The fields that name a day through its week, which a day of the month overrules.
bool isWeekBased(CalendarComponent component)
{
    switch (component) {
    case CalendarComponent::weekday:
    case CalendarComponent::weekOfMonth:
    case CalendarComponent::weekOfYear:
    case CalendarComponent::weekdayOrdinal:
    case CalendarComponent::yearForWeekOfYear: return true;
    default: return false;
    }
}

// The nanoseconds of a date's fraction of a second.
int nanosecondsOf(Date date)
{
    const double seconds = date.timeIntervalSince1970;
    // floor() instead of truncation keeps the fraction positive before 1970: -0.25 s gives 0.75,
    // so 750000000.
    const double nanos = std::round((seconds - std::floor(seconds)) * 1e9);
    // Rounding can reach a full second, as for a fraction of 0.9999999999. The result is capped
    // because nothing here carries into the seconds.
    return nanos >= 1e9 ? 999999999 : static_cast<int>(nanos);
}

// ICU counts months from 0; the platform from 1.
int offsetOf(CalendarComponent component)
{
    return component == CalendarComponent::month ? 1 : 0;
}

// Largest first: the order in which differences and additions are taken.
constexpr CalendarComponent kCanonicalOrder[] = {
    CalendarComponent::era,         CalendarComponent::year,           CalendarComponent::yearForWeekOfYear,
    CalendarComponent::month,       CalendarComponent::weekOfYear,     CalendarComponent::weekOfMonth,
    CalendarComponent::day,         CalendarComponent::weekdayOrdinal, CalendarComponent::weekday,
    CalendarComponent::hour,        CalendarComponent::minute,         CalendarComponent::second,
    CalendarComponent::nanosecond};

bool contains(std::initializer_list<CalendarComponent> list, CalendarComponent component)
{
    for (auto c : list) {
        if (c == component) {
            return true;
        }
    }
    return false;
}

// Part of a millisecond survives as a fraction, which the adding method splits off before it calls
// ICU.
UDate millisOf(Date date)
{
    return date.timeIntervalSince1970 * 1000.0;
}

} // namespace

// Lets the loops treat all components alike. An unset field comes back empty, which differs from a
// field set to 0.
std::optional<int> DateComponents::value(CalendarComponent component) const
{
    switch (component) {
    case CalendarComponent::era: return era;
    case CalendarComponent::year: return year;
    case CalendarComponent::month: return month;
    case CalendarComponent::day: return day;
    case CalendarComponent::hour: return hour;
    case CalendarComponent::minute: return minute;
    case CalendarComponent::second: return second;
    case CalendarComponent::weekday: return weekday;
    case CalendarComponent::weekOfMonth: return weekOfMonth;
    case CalendarComponent::weekOfYear: return weekOfYear;
    case CalendarComponent::weekdayOrdinal: return weekdayOrdinal;
    case CalendarComponent::yearForWeekOfYear: return yearForWeekOfYear;
    case CalendarComponent::nanosecond: return nanosecond;
    }
    return std::nullopt;
}

void DateComponents::setValue(int value, CalendarComponent component)
{
    switch (component) {
    case CalendarComponent::era: era = value; break;
    case CalendarComponent::year: year = value; break;
    case CalendarComponent::month: month = value; break;
    case CalendarComponent::day: day = value; break;
    case CalendarComponent::hour: hour = value; break;
    case CalendarComponent::minute: minute = value; break;
    case CalendarComponent::second: second = value; break;
    case CalendarComponent::weekday: weekday = value; break;
    case CalendarComponent::weekOfMonth: weekOfMonth = value; break;
    case CalendarComponent::weekOfYear: weekOfYear = value; break;
    case CalendarComponent::weekdayOrdinal: weekdayOrdinal = value; break;
    case CalendarComponent::yearForWeekOfYear: yearForWeekOfYear = value; break;
    case CalendarComponent::nanosecond: nanosecond = value; break;
    }
}

Calendar::Calendar(std::string identifier)
    : identifier_(std::move(identifier)), locale_(DeviceProfile::current().localeIdentifier), timeZone_(TimeZone::current())
{
    // A profile value outside 1 to 7 is passed over, and the locale's own first weekday then
    // applies.
    if (auto weekday = DeviceProfile::current().firstWeekday; weekday && *weekday >= 1 && *weekday <= 7) {
        firstWeekday_ = weekday;
    }
    rebuild();
}

void Calendar::rebuild()
{
    icu::Locale locale(locale_.c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", identifier_.c_str(), status);
    // Forgets a failure to set the keyword: ICU calls do nothing when handed a failed status, so
    // createInstance() would give no calendar.
    status = U_ZERO_ERROR;
    // An unknown identifier gives ICU's "Etc/Unknown", which is GMT.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_.identifier())), locale, status));
    if (U_FAILURE(status) || !calendar) {
        status = U_ZERO_ERROR;
        // The zone is created again because createInstance() took ownership of the first one, even
        // on failure.
        calendar = std::make_unique<icu::GregorianCalendar>(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_.identifier())), status);
    }
    // Applied at each rebuild, so a chosen first weekday outlives a change of locale or time zone.
    if (firstWeekday_) {
        calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday_));
    }
    auto engine = std::make_shared<Engine>();
    engine->prototype = std::move(calendar);
    // The pointer is replaced and the old engine left untouched, so copies of this Calendar that
    // share it keep their settings.
    engine_ = std::move(engine);
}

void Calendar::setTimeZone(TimeZone zone)
{
    timeZone_ = std::move(zone);
    rebuild();
}

void Calendar::setLocale(std::string identifier)
{
    locale_ = std::move(identifier);
    rebuild();
}

int Calendar::firstWeekday() const
{
    UErrorCode status = U_ZERO_ERROR;
    const int weekday = engine_->prototype->getFirstDayOfWeek(status);
    return U_SUCCESS(status) ? weekday : 1;
}

void Calendar::setFirstWeekday(int weekday)
{
    // Any other number is ignored and the earlier setting stays.
    if (weekday >= 1 && weekday <= 7) {
        firstWeekday_ = weekday;
        rebuild();
    }
}

int Calendar::component(Component component, Date date) const
{
    if (component == Component::nanosecond) {
        return nanosecondsOf(date);
    }
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millisOf(date), status);
    const int value = calendar->get(fieldOf(component), status);
    // The result is 0 when ICU fails, so a caller cannot tell failure from a real 0, such as the
    // hour at midnight.
    return U_SUCCESS(status) ? value + offsetOf(component) : 0;
}

DateComponents Calendar::dateComponents(std::initializer_list<Component> components, Date date) const
{
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millisOf(date), status);
    DateComponents result;
    for (auto component : components) {
        if (component == Component::nanosecond) {
            result.nanosecond = nanosecondsOf(date);
            continue;
        }
        const int value = calendar->get(fieldOf(component), status);
        // After one failure the status stays failed, so the remaining ICU fields are left unset;
        // nanoseconds do not depend on it.
        if (U_SUCCESS(status)) {
            result.setValue(value + offsetOf(component), component);
        }
    }
    return result;
}

DateComponents Calendar::dateComponents(std::initializer_list<Component> components, Date from, Date to) const
{
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millisOf(from), status);
    DateComponents result;
    for (auto component : kCanonicalOrder) {
        if (!contains(components, component) || component == Component::weekday ||
            component == Component::nanosecond) {
            continue;
        }
        // fieldDifference() also moves the calendar forward by the difference it returns, so the
        // next smaller component measures only what is left. From 15 January to 20 March in months
        // and days: 2 months bring the calendar to 15 March, then 5 days remain.
        const int difference = calendar->fieldDifference(millisOf(to), fieldOf(component), status);
        if (U_FAILURE(status)) {
            // Components measured before the failure are kept; the others stay unset.
            return result;
        }
        result.setValue(difference, component);
    }
    if (contains(components, Component::weekday)) {
        result.weekday = 0; // not a measure of difference
    }
    if (contains(components, Component::nanosecond)) {
        result.nanosecond = nanosecondsOf(Date{to.timeIntervalSince1970 - from.timeIntervalSince1970});
    }
    return result;
}

std::optional<Date> Calendar::date(const DateComponents& components) const
{
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    calendar->setLenient(true);
    calendar->clear();
    // Sets the defaults for missing fields. It must come before the loop, since ICU prefers the
    // field set last when fields conflict.
    calendar->set(1, UCAL_JANUARY, 1, 0, 0, 0);
    for (auto component : kCanonicalOrder) {
        const auto value = components.value(component);
        // The day of the month says which day it is; the week-based fields only count without it.
        if (!value || component == Component::nanosecond || (components.day && isWeekBased(component))) {
            continue;
        }
        // Month 13 is stored as 12, which the lenient calendar carries into January of the next
        // year.
        calendar->set(fieldOf(component), *value - offsetOf(component));
    }
    // A week without a weekday starts on its first day.
    UErrorCode status = U_ZERO_ERROR;
    // Week 1 of 2025 with weeks from Monday gives 30 December 2024. A week of the month alone does
    // not come here.
    if (!components.day && !components.weekday && (components.weekOfYear || components.yearForWeekOfYear)) {
        calendar->set(UCAL_DAY_OF_WEEK, calendar->getFirstDayOfWeek(status));
    }
    const UDate millis = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Nanoseconds are added as plain seconds, so 1500000000 moves the date on by 1.5 s.
    return Date{millis / 1000.0 + components.nanosecond.value_or(0) / 1e9};
}

std::optional<Date> Calendar::date(Component byAdding, int value, Date to) const
{
    // A single value goes through the general method as a set with one field, so both follow the
    // same carrying rules.
    DateComponents components;
    components.setValue(value, byAdding);
    return date(components, to);
}

std::optional<Date> Calendar::date(const DateComponents& byAdding, Date to) const
{
    // ICU keeps whole milliseconds; the rest of the fraction is carried over unchanged.
    const double millis = millisOf(to);
    // For 1000.75 ms ICU gets 1000 and the 0.75 is added back at the end. floor() keeps that rest
    // from being negative before 1970.
    const double whole = std::floor(millis);
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    calendar->setLenient(true);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(whole, status);
    // The order changes the result. 30 January 2023 plus a month and a day goes to 28 February,
    // then 1 March; taking the day first would end on 28 February.
    for (auto component : kCanonicalOrder) {
        const auto value = byAdding.value(component);
        if (!value || *value == 0 || component == Component::nanosecond) {
            continue;
        }
        // add() carries into larger fields and pins the day to the month's length.
        calendar->add(addedFieldOf(component), *value, status);
    }
    const UDate result = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Date{(result + (millis - whole)) / 1000.0 + byAdding.nanosecond.value_or(0) / 1e9};
}

std::optional<CalendarRange> Calendar::range(Component of, Component in, Date for_) const
{
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millisOf(for_), status);
    auto actual = [&](UCalendarDateFields field, int offset) -> std::optional<CalendarRange> {
        // Both limits are those at the given date, so February of a leap year gives 1 and 29.
        const int low = calendar->getActualMinimum(field, status);
        const int high = calendar->getActualMaximum(field, status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        // The extra 1 makes the range half-open: months 0 to 11 with offset 1 become 1..<13.
        return CalendarRange{low + offset, high + offset + 1};
    };
    using C = Component;
    if (of == C::day && in == C::month) return actual(UCAL_DATE, 0);
    if (of == C::day && in == C::year) return actual(UCAL_DAY_OF_YEAR, 0);
    if (of == C::month && in == C::year) return actual(UCAL_MONTH, 1);
    // The fixed ranges do not look at the date, so a day shortened by daylight saving also has 24
    // hours here.
    if (of == C::hour && in == C::day) return CalendarRange{0, 24};
    if (of == C::minute && in == C::hour) return CalendarRange{0, 60};
    if (of == C::second && in == C::minute) return CalendarRange{0, 60};
    if (of == C::weekday && (in == C::weekOfMonth || in == C::weekOfYear)) return CalendarRange{1, 8};
    return std::nullopt;
}

// Counts from the first day of year 1 by Julian day numbers, which makes days and weeks plain
// subtraction across months and years.
std::optional<int> Calendar::ordinality(Component of, Component in, Date for_) const
{
    if (in != Component::era) {
        return std::nullopt;
    }
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millisOf(for_), status);
    // ICU's Julian day changes at local midnight, so the time zone is respected. The fields must
    // be read before clear() below wipes the date.
    const int julianDay = calendar->get(UCAL_JULIAN_DAY, status);
    const int extendedYear = calendar->get(UCAL_EXTENDED_YEAR, status);
    const int month = calendar->get(UCAL_MONTH, status);
    // The first day of year 1, where the counts start.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, 1);
    calendar->set(UCAL_MONTH, 0);
    calendar->set(UCAL_DATE, 1);
    const int firstJulianDay = calendar->get(UCAL_JULIAN_DAY, status);
    const int firstWeekday = calendar->getFirstDayOfWeek(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // C++ division rounds towards zero, which would put the days on both sides of the start into
    // one week. Here -1 divided by 7 gives -1, not 0.
    auto floorDivide = [](int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); };
    switch (of) {
    case Component::day:
    case Component::weekday: return julianDay - firstJulianDay + 1;
    case Component::weekOfYear:
    case Component::weekOfMonth:
    case Component::weekdayOrdinal: {
        // Julian day 0 was a Monday: (day + 1) mod 7 is 0 on Sundays.
        const int weekdayOfFirstDay = (firstJulianDay + 1) % 7 + 1;
        // Steps back to the start of the week that holds the first day. If that day is a Saturday
        // (7) and weeks start on Monday (2), (7 - 2 + 7) % 7 goes back 5 days. The added 7 keeps
        // the remainder from being negative.
        const int weekStart = firstJulianDay - (weekdayOfFirstDay - firstWeekday + 7) % 7;
        return floorDivide(julianDay - weekStart, 7) + 1;
    }
    // January of year 1 is 1 and January of year 2 is 13; December of extended year 0 is 0, so the
    // count has no gap at the era's start.
    case Component::month: return (extendedYear - 1) * 12 + month + 1;
    case Component::year: return extendedYear;
    default: return std::nullopt;
    }
}

Date Calendar::startOfDay(Date date) const
{
    std::unique_ptr<icu::Calendar> calendar(engine_->prototype->clone());
    calendar->setLenient(true);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(millisOf(date), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    // Milliseconds left over would make two starts of the same day differ, and isDate() compares
    // them for equality.
    calendar->set(UCAL_MILLISECOND, 0);
    // A day whose midnight is skipped by a daylight-saving change starts at the first moment
    // that exists (ICU reads the skipped wall time with the offset from before the change).
    const UDate millis = calendar->getTime(status);
    // On an ICU failure the date comes back unchanged.
    return U_SUCCESS(status) ? Date{millis / 1000.0} : date;
}

bool Calendar::isDate(Date date, Date inSameDayAs) const
{
    // Both days are taken in this calendar's time zone, so the same two dates can share a day in
    // one zone and not in another.
    return startOfDay(date) == startOfDay(inSameDayAs);
}
