/*
 * Turns a date into a phrase about its distance from now. toRelativeTime picks a kind from the
 * distance in seconds and, for longer distances, from calendar comparisons.
 * toStringWithRelativeTime then takes the caller's text or the localized default for that kind,
 * and formatted writes the count into it. Seconds to days are counted from the elapsed time;
 * weeks, months and years come from the calendar, which may give no count and so no phrase.
 */
#include "app/extensions/DateRelativeTime.hpp"

#include "app/extensions/DateComparison.hpp"
#include "app/extensions/DateFields.hpp"
#include "platform/foundation/Bundle.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The phrase is also the lookup key in defaultFormat, so rewording one here changes the key its
// translation is found under. Kinds with a count hold one "%.f" for formatted to fill.
const char* englishText(RelativeTimeType type)
{
    using T = RelativeTimeType;
    switch (type) {
    case T::nowPast: return "just now";
    case T::nowFuture: return "in a few seconds";
    case T::secondsPast: return "%.f seconds ago";
    case T::secondsFuture: return "in %.f seconds";
    case T::oneMinutePast: return "1 minute ago";
    case T::oneMinuteFuture: return "in 1 minute";
    case T::minutesPast: return "%.f minutes ago";
    case T::minutesFuture: return "in %.f minutes";
    case T::oneHourPast: return "last hour";
    case T::oneHourFuture: return "next hour";
    case T::hoursPast: return "%.f hours ago";
    case T::hoursFuture: return "in %.f hours";
    case T::oneDayPast: return "yesterday";
    case T::oneDayFuture: return "tomorrow";
    case T::daysPast: return "%.f days ago";
    case T::daysFuture: return "in %.f days";
    case T::oneWeekPast: return "last week";
    case T::oneWeekFuture: return "next week";
    case T::weeksPast: return "%.f weeks ago";
    case T::weeksFuture: return "in %.f weeks";
    case T::oneMonthPast: return "last month";
    case T::oneMonthFuture: return "next month";
    case T::monthsPast: return "%.f months ago";
    case T::monthsFuture: return "in %.f months";
    case T::oneYearPast: return "last year";
    case T::oneYearFuture: return "next year";
    case T::yearsPast: return "%.f years ago";
    case T::yearsFuture: return "in %.f years";
    }
    return "";
}

// Date.toRelativeTime(): the kind for the date's distance from now.
RelativeTimeType toRelativeTime(Date date)
{
    using T = RelativeTimeType;
    using Q = DateComparisonType;
    const double elapsed = Date::now().timeIntervalSince(date);
    const double s = std::fabs(elapsed);
    // A distance of exactly zero is not past, so it takes the future phrase, nowFuture.
    const bool past = elapsed > 0;
    auto pick = [past](T whenPast, T whenFuture) { return past ? whenPast : whenFuture; };
    const double minute = inSeconds(DateComponentType::minute);
    const double hour = inSeconds(DateComponentType::hour);
    const double day = inSeconds(DateComponentType::day);
    // Each test relies on the earlier ones having returned, so it checks only the upper limit: 10
    // s is still "now", 11 s counts as seconds, and 60 s is already one minute.
    if (s <= 10) return pick(T::nowPast, T::nowFuture);
    if (s < minute) return pick(T::secondsPast, T::secondsFuture);
    if (s < 2 * minute) return pick(T::oneMinutePast, T::oneMinuteFuture);
    if (s < hour) return pick(T::minutesPast, T::minutesFuture);
    if (s < 2 * hour) return pick(T::oneHourPast, T::oneHourFuture);
    if (s < day) return pick(T::hoursPast, T::hoursFuture);
    if (s < 2 * day) return pick(T::oneDayPast, T::oneDayFuture);
    if (s < 7 * day) return pick(T::daysPast, T::daysFuture);
    if (s < 14 * day) return pick(T::oneWeekPast, T::oneWeekFuture);
    if (s < inSeconds(DateComponentType::month)) {
        return past ? (compare(date, Q::isLastWeek) ? T::oneWeekPast : T::weeksPast)
                    : (compare(date, Q::isNextWeek) ? T::oneWeekFuture : T::weeksFuture);
    }
    // Months are used only inside the current calendar year. On 10 February, 20 December is 52
    // days back but in another year, so it skips this branch and gives oneYearPast.
    if (compare(date, Q::isThisYear)) {
        return past ? (compare(date, Q::isLastMonth) ? T::oneMonthPast : T::monthsPast)
                    : (compare(date, Q::isNextMonth) ? T::oneMonthFuture : T::monthsFuture);
    }
    return past ? (compare(date, Q::isLastYear) ? T::oneYearPast : T::yearsPast)
                : (compare(date, Q::isNextYear) ? T::oneYearFuture : T::yearsFuture);
}

// The text with its first floating-point conversion ("%.f", "%5.1f", "%e"...) filled with the
// number, "%%" as "%", and every other "%" sequence left as written: the text may come from a
// caller, and a C format function given a conversion it has no argument for reads garbage.
std::string formatted(const std::string& text, double number)
{
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Tested before a conversion is parsed, so "%%.f" yields the plain text "%.f" and uses up
        // no number.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && std::string_view("-+ #0").find(text[end]) != std::string_view::npos) ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end < text.size() && text[end] == '.') {
            ++end;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        }
        const bool isDouble = end < text.size() && std::string_view("fFeEgGaA").find(text[end]) != std::string_view::npos;
        // Includes the character at end when there is one. For "%ld" this is "%l", copied as
        // written, and the "d" follows as ordinary text; a lone "%" at the text's end is copied
        // alone.
        const std::string spec = text.substr(i, end - i + (end < text.size() ? 1 : 0));
        // The pattern reaches snprintf only when it ends in a double conversion, matching the one
        // double passed. A later one is copied unfilled, and the buffer size cuts a very wide
        // result at 511 characters.
        if (isDouble && !filled && spec.size() < 32) {
            char buffer[512];
            std::snprintf(buffer, sizeof buffer, spec.c_str(), number);
            out += buffer;
            filled = true;
        } else {
            out += spec;
        }
        // Leaves i on the sequence's last character, because the loop's ++i steps past it.
        i = i + spec.size() - 1;
    }
    return out;
}

// Half away from zero, as the phrases round minutes, hours and days.
double rounded(double value)
{
    return std::round(value);
}

} // namespace

std::string defaultFormat(RelativeTimeType type)
{
    return Bundle::main()->localizedString(englishText(type), "");
}

std::optional<std::string> toStringWithRelativeTime(Date date,
                                                    const std::unordered_map<RelativeTimeType, std::string>& customStrings)
{
    using T = RelativeTimeType;
    const Date now = Date::now();
    const double seconds = std::fabs(now.timeIntervalSince(date));
    // Each count is rounded from the already rounded smaller unit, not from the seconds: 8970 s is
    // 149.5 minutes, rounded to 150, which is 2.5 hours, rounded to 3.
    const double minutes = rounded(seconds / 60);
    const double hours = rounded(minutes / 60);
    const double days = rounded(hours / 24);

    const T type = toRelativeTime(date);
    const auto custom = customStrings.find(type);
    const std::string text = custom != customStrings.end() ? custom->second : defaultFormat(type);

    auto calendarCount = [&](DateComponentType unit) -> std::optional<std::string> {
        const auto count = since(date, now, unit);
        if (!count) {
            return std::nullopt;
        }
        // The count may be negative, depending on direction; the sign is dropped because the
        // phrase already says "ago" or "in".
        return formatted(text, std::fabs(static_cast<double>(*count)));
    };
    switch (type) {
    // Seconds go in unrounded, so the text's own precision decides: 42.4 reads "42" with "%.f" and
    // "42.4" with "%.1f".
    case T::secondsPast:
    case T::secondsFuture: return formatted(text, seconds);
    case T::minutesPast:
    case T::minutesFuture: return formatted(text, minutes);
    case T::hoursPast:
    case T::hoursFuture: return formatted(text, hours);
    case T::daysPast:
    case T::daysFuture: return formatted(text, days);
    case T::weeksPast:
    case T::weeksFuture: return calendarCount(DateComponentType::week);
    case T::monthsPast:
    case T::monthsFuture: return calendarCount(DateComponentType::month);
    case T::yearsPast:
    case T::yearsFuture: return calendarCount(DateComponentType::year);
    // The "now" and single-unit kinds bypass formatted, so even a "%%" in their text stays
    // doubled.
    default: return text;
    }
}
