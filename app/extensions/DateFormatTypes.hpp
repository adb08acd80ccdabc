#pragma once
// The date library's formats, time zones and styles (Date.DateFormatType, Date.TimeZoneType,
// Date.DateStyleType), for the conversions of DateConversion.hpp.
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/RawEnum.hpp"
#include "platform/foundation/TimeZone.hpp"

#include <optional>
#include <string>
#include <string_view>

// Ten fixed formats and the caller's pattern. The ISO cases read and write ISO 8601 ("2024-05-15",
// "2024-05-15T08:30:00Z", "...T08:30:00.250+02:00") in the POSIX locale; the others are UTS #35
// patterns. Equal: the same fixed case, or both custom with the same pattern.
class DateFormatType {
public:
    enum Fixed { isoYear, isoYearMonth, isoDate, isoDateTime, isoDateTimeFull, dotNet, rss, altRSS, httpHeader, standard };
    DateFormatType(Fixed fixed) : fixed_(fixed) {} // implicit, as Swift's .isoDate
    static DateFormatType custom(std::string pattern) { return DateFormatType(std::move(pattern)); }

    // The format text: the pattern of the pattern cases; for the ISO cases and dotNet a name used
    // only in the formatter cache's key.
    std::string stringFormat() const;
    bool isISO() const;
    // The fixed case, or nothing for custom.
    std::optional<Fixed> fixed() const { return fixed_; }

    bool operator==(const DateFormatType&) const = default;

private:
    explicit DateFormatType(std::string pattern) : pattern_(std::move(pattern)) {}
    std::optional<Fixed> fixed_;
    std::string pattern_;
};

// The zone a conversion runs in. local and default_ are the device's zone at the time of the
// call; utc is GMT; custom a fixed offset east of UTC, up to 18 hours either way.
class TimeZoneType {
public:
    enum Fixed { local, default_, utc };
    TimeZoneType(Fixed fixed) : fixed_(fixed) {} // implicit, as Swift's .local
    static TimeZoneType custom(int secondsFromGMT) { return TimeZoneType(secondsFromGMT); }

    // The platform zone; nothing for a custom offset beyond 18 hours.
    std::optional<TimeZone> timeZone() const;

private:
    explicit TimeZoneType(int seconds) : seconds_(seconds) {}
    std::optional<Fixed> fixed_;
    int seconds_ = 0;
};

// The styles of toString(date, style): the platform's four date-and-time styles, the ordinal
// day of the month, and weekday and month names in three lengths.
enum class DateStyleType {
    short_, medium, long_, full, ordinalDay, weekday, shortWeekday, veryShortWeekday, month, shortMonth, veryShortMonth
};
// Raw values are the case names, compared exactly: fromRaw<DateStyleType>("ordinalDay").
template <>
struct RawValues<DateStyleType> {
    static constexpr std::pair<DateStyleType, std::string_view> table[] = {
        {DateStyleType::short_, "short"},
        {DateStyleType::medium, "medium"},
        {DateStyleType::long_, "long"},
        {DateStyleType::full, "full"},
        {DateStyleType::ordinalDay, "ordinalDay"},
        {DateStyleType::weekday, "weekday"},
        {DateStyleType::shortWeekday, "shortWeekday"},
        {DateStyleType::veryShortWeekday, "veryShortWeekday"},
        {DateStyleType::month, "month"},
        {DateStyleType::shortMonth, "shortMonth"},
        {DateStyleType::veryShortMonth, "veryShortMonth"},
    };
};

// short, medium, long, full: the platform's style of the same name; the others none.
DateFormatter::Style formatterStyle(DateStyleType style);
