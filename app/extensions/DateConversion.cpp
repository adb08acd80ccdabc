/*
 * Converts dates from and to text, choosing a route by format. ISO formats go to the cached ISO
 * formatter, dotNet text is matched by an expression and written by hand, and the remaining
 * formats use a cached formatter requested by pattern, zone, locale and leniency. Detection in
 * free text works in two stages: expressions find places that look like dates, then strict
 * formatters decide which of them really are. A step that cannot be done ends the conversion with
 * nullopt.
 */
#include "app/extensions/DateConversion.hpp"

#include "app/extensions/ConcurrentFormatterCache.hpp"
#include "app/extensions/DateFields.hpp"
#include "platform/foundation/NumberFormatter.hpp"
#include "platform/foundation/RegularExpression.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

ConcurrentFormatterCache& cache()
{
    return ConcurrentFormatterCache::shared();
}

// The bytes of a UTF-16 range of UTF-8 text (the regular expression's ranges).
std::string_view utf16Slice(std::string_view text, NSRange range)
{
    // Two positions advance together: i in bytes, units in UTF-16 code units. In "é😀1" the digit
    // is at unit 3 but at byte 6.
    std::size_t units = 0;
    std::size_t begin = std::string_view::npos;
    std::size_t i = 0;
    // The end of the text is visited too, so that a range reaching up to it is closed before the
    // loop stops.
    while (i <= text.size()) {
        if (units == range.location && begin == std::string_view::npos) {
            begin = i;
        }
        // Tested in the same pass as the start, so an empty range yields an empty slice at once.
        if (units == range.location + range.length && begin != std::string_view::npos) {
            return text.substr(begin, i - begin);
        }
        if (i == text.size()) {
            break;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length of the sequence, so i must stand on one at each pass.
        // Four-byte characters lie above U+FFFF and take a surrogate pair, hence two units;
        // shorter ones take one.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    // Reached when the range runs past the text or has an edge inside a surrogate pair, where
    // units steps over the wanted value.
    return {};
}

std::optional<Date> dotNetDate(std::string_view text)
{
    // Built once, on the first call. Group 1 holds the digits; the offset groups only let such
    // text match, since the milliseconds already count from 1970 in UTC.
    // "/Date(1715754600000+0200)/" gives 1715754600 seconds.
    static const auto expression = NSRegularExpression::make(R"(\\?/Date\((\d+)(([+-]\d{2})(\d{2}))?\)\\?/)");
    if (!expression) {
        return std::nullopt;
    }
    const auto match = expression->firstMatch(text);
    if (!match) {
        return std::nullopt;
    }
    const std::string digits(utf16Slice(text, match->rangeAt(1)));
    char* end = nullptr;
    const double millis = std::strtod(digits.c_str(), &end);
    // The end pointer must reach the last digit, so a partly read number is refused. A run of
    // several hundred digits overflows to infinity and fails the finite test.
    if (digits.empty() || end != digits.c_str() + digits.size() || !std::isfinite(millis)) {
        return std::nullopt; // digits of another script (\d is Unicode) read as no number
    }
    return Date{millis / 1000.0};
}

std::optional<std::string> dotNetText(Date date, const TimeZoneType& timeZone)
{
    // Rounded, because the product can land a hair below the whole millisecond and a bare cast
    // would then drop one.
    const double millis = std::round(date.timeIntervalSince1970 * 1000.0);
    // Converting a double outside the range of long long is undefined, so such values, infinity
    // and NaN stop here.
    if (!std::isfinite(millis) || std::fabs(millis) >= 0x1p63) {
        return std::nullopt;
    }
    const int offset = timeZone.timeZone().value_or(TimeZone("GMT")).secondsFromGMT(date);
    // The sign is dropped first and written on its own, so that neither part turns negative:
    // -12600 seconds is 210 minutes, printed as "-0330".
    const int minutes = std::abs(offset) / 60;
    char text[64];
    std::snprintf(text, sizeof text, "/Date(%lld%c%02d%02d)/", static_cast<long long>(millis), offset < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return std::string(text);
}

// The forms the date detector knows, each with the patterns that read it (in the POSIX locale,
// strictly; local time unless the text has a zone).
struct DetectedForm {
    // Empty when the expression could not be built; the search then skips this form.
    std::optional<NSRegularExpression> expression;
    // Tried in order; the first one that reads the text decides the date.
    std::vector<std::string> patterns;
};

const std::vector<DetectedForm>& detectedForms()
{
    static const std::vector<DetectedForm> forms = [] {
        // The trailing letters let one expression cover short and full names. It also admits words
        // that are no month, which the formatter has to turn down later.
        const std::string month = "(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*";
        const std::string time = R"((?: \d{1,2}:\d{2}(?::\d{2})?)?)";
        // The optional time may have seconds, only minutes, or be absent, so each date pattern is
        // expanded into three.
        auto withTimes = [](const std::string& date) {
            return std::vector<std::string>{date + " H:mm:ss", date + " H:mm", date};
        };
        auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        const NSRegularExpression::Options caseInsensitive{.caseInsensitive = true};
        std::vector<DetectedForm> list;
        // The expression accepts optional seconds, fractions and zone, while a pattern describes
        // one exact shape, hence the long list. XXX reads "Z" or "+02:00", XX reads "+0200", and
        // the patterns without either fall back on the formatter's own zone.
        list.push_back({NSRegularExpression::make(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d{3})?)?(?:Z|[+-]\d{2}:?\d{2})?)"),
                        {"yyyy-MM-dd'T'HH:mm:ss.SSSXXX", "yyyy-MM-dd'T'HH:mm:ssXXX", "yyyy-MM-dd'T'HH:mmXXX",
                         "yyyy-MM-dd'T'HH:mm:ss.SSSXX", "yyyy-MM-dd'T'HH:mm:ssXX", "yyyy-MM-dd'T'HH:mm:ss.SSS",
                         "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm"}});
        list.push_back({NSRegularExpression::make(R"(\d{4}-\d{1,2}-\d{1,2})" + time), withTimes("yyyy-M-d")});
        list.push_back({NSRegularExpression::make(R"(\d{4}/\d{1,2}/\d{1,2})" + time), withTimes("yyyy/M/d")});
        // Case is ignored only in the two forms with month names, so "15 MAY 2024" is found as
        // well.
        list.push_back({NSRegularExpression::make(R"(\d{1,2} )" + month + R"( \d{4})" + time, caseInsensitive),
                        join(withTimes("d MMM yyyy"), withTimes("d MMMM yyyy"))});
        list.push_back({NSRegularExpression::make(month + R"( \d{1,2}, \d{4})" + time, caseInsensitive),
                        join(withTimes("MMM d, yyyy"), withTimes("MMMM d, yyyy"))});
        return list;
    }();
    return forms;
}

} // namespace

std::optional<Date> dateFromString(std::string_view fromString, const DateFormatType& format,
                                   const DateFromStringOptions& options)
{
    if (fromString.empty()) {
        return std::nullopt;
    }
    // Handled before the zone is resolved, because the ISO formatter takes the zone choice itself
    // and does not need one that can be made.
    if (format.isISO()) {
        const auto formatter = cache().cachedISOFormatter(format, options.timeZone, options.locale);
        return formatter ? formatter->date(fromString) : std::nullopt;
    }
    if (format == DateFormatType::dotNet) {
        return dotNetDate(fromString);
    }
    std::string text(fromString);
    // back() needs text that is not empty, which the check at the top ensures. The work is done on
    // a copy because the argument is only a view.
    if ((format == DateFormatType::rss || format == DateFormatType::altRSS) && text.back() == 'Z') {
        text.replace(text.size() - 1, 1, "GMT");
    }
    const auto zone = options.timeZone.timeZone();
    if (!zone) {
        return std::nullopt;
    }
    const auto formatter = cache().cachedFormatter(format.stringFormat(), *zone, options.locale, options.isLenient);
    return formatter ? formatter->date(text) : std::nullopt;
}

// Gathers the matches of all forms before reading any, since the earliest date in the text may
// belong to a form late in the list. Candidates are then tried in text order until a formatter
// accepts one.
std::optional<Date> dateDetectFromString(std::string_view detectFromString)
{
    struct Candidate {
        std::size_t location;
        std::size_t form;
        NSRange range;
    };
    const auto& forms = detectedForms();
    std::vector<Candidate> candidates;
    for (std::size_t form = 0; form < forms.size(); ++form) {
        if (!forms[form].expression) {
            continue;
        }
        for (const auto& match : forms[form].expression->matches(detectFromString)) {
            candidates.push_back({match.range.location, form, match.range});
        }
    }
    // The first in the text; at one place, the form listed first (an ISO date time before the
    // date it begins with).
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.location != b.location ? a.location < b.location : a.form < b.form;
    });
    // An expression checks shape only. In "2024-13-45 or 2024-05-15" the first candidate matches
    // but no pattern reads it, so the loop goes on to the second.
    for (const auto& candidate : candidates) {
        const std::string_view text = utf16Slice(detectFromString, candidate.range);
        for (const auto& pattern : forms[candidate.form].patterns) {
            // The fixed locale keeps month names English whatever the device's language. Leniency
            // is off so that month 13 is refused rather than carried into the next year.
            const auto formatter = cache().cachedFormatter(pattern, TimeZone::current(), "en_US_POSIX", false);
            if (auto date = formatter ? formatter->date(text) : std::nullopt) {
                return date;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> toString(Date date, const DateFormatType& format, const TimeZoneType& timeZone,
                                    const std::string& locale)
{
    if (format.isISO()) {
        const auto formatter = cache().cachedISOFormatter(format, timeZone, locale);
        return formatter ? std::optional<std::string>(formatter->string(date)) : std::nullopt;
    }
    if (format == DateFormatType::dotNet) {
        return dotNetText(date, timeZone);
    }
    const auto zone = timeZone.timeZone();
    if (!zone) {
        return std::nullopt;
    }
    // Leniency matters for reading, not for writing; true is also the default in
    // DateFromStringOptions.
    const auto formatter = cache().cachedFormatter(format.stringFormat(), *zone, locale, true);
    return formatter ? std::optional<std::string>(formatter->string(date)) : std::nullopt;
}

std::optional<std::string> toString(Date date, DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                                    bool isRelative, const DateStyleOptions& options)
{
    const auto formatter = cache().cachedFormatter(dateStyle, timeStyle, isRelative, options.timeZone, options.locale);
    return formatter ? std::optional<std::string>(formatter->string(date)) : std::nullopt;
}

namespace {

std::vector<std::string> names(const DateFormatter& formatter, DateStyleType style)
{
    switch (style) {
    case DateStyleType::weekday: return formatter.weekdaySymbols();
    case DateStyleType::shortWeekday: return formatter.shortWeekdaySymbols();
    case DateStyleType::veryShortWeekday: return formatter.veryShortWeekdaySymbols();
    case DateStyleType::month: return formatter.monthSymbols();
    case DateStyleType::shortMonth: return formatter.shortMonthSymbols();
    case DateStyleType::veryShortMonth: return formatter.veryShortMonthSymbols();
    // The empty list makes the caller's range check fail, so a style without names ends in
    // nullopt.
    default: return {};
    }
}

} // namespace

std::optional<std::string> toString(Date date, DateStyleType style)
{
    switch (style) {
    case DateStyleType::short_:
    case DateStyleType::medium:
    case DateStyleType::long_:
    case DateStyleType::full:
        return toString(date, formatterStyle(style), formatterStyle(style), false);
    case DateStyleType::ordinalDay: {
        const auto day = component(date, DateComponentType::day);
        auto formatter = cache().cachedNumberFormatter();
        if (!day || !formatter) {
            return std::nullopt;
        }
        // Style and locale are set on every call, so the result does not depend on how the
        // formatter was set up before.
        formatter->setNumberStyle(NumberFormatter::Style::ordinal);
        formatter->setLocale(DeviceProfile::current().localeIdentifier);
        return formatter->string(static_cast<double>(*day));
    }
    default: break;
    }
    // Only the name styles get this far. The flag picks the field to read, and names() picks the
    // matching list from the same style.
    const bool isWeekday = style == DateStyleType::weekday || style == DateStyleType::shortWeekday ||
                           style == DateStyleType::veryShortWeekday;
    const auto number = component(date, isWeekday ? DateComponentType::weekday : DateComponentType::month);
    const auto formatter = cache().cachedFormatter();
    if (!number || !formatter) {
        return std::nullopt;
    }
    const auto list = names(*formatter, style);
    // Fields count from 1 and the list from 0, so weekday 7 reads index 6. The lower bound is
    // tested before the cast, which would turn a negative number into a huge index.
    if (*number < 1 || static_cast<std::size_t>(*number) > list.size()) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(*number) - 1];
}
