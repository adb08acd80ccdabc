/*
 * Translates the library's choices of format, zone and style into what the platform's formatters
 * take. The conversions ask isISO first to choose a formatter, and use stringFormat as a pattern
 * only for formats that are neither ISO nor dotNet.
 */
#include "app/extensions/DateFormatTypes.hpp"

std::string DateFormatType::stringFormat() const
{
    // An unset fixed_ is what marks a custom format.
    if (!fixed_) {
        return pattern_;
    }
    switch (*fixed_) {
    case isoYear: return "yyyy";
    case isoYearMonth: return "yyyy-MM";
    case isoDate: return "yyyy-MM-dd";
    case isoDateTime: return "yyyy-MM-dd'T'HH:mm:ssZ";
    case isoDateTimeFull: return "yyyy-MM-dd'T'HH:mm:ss.SSSZ";
    case dotNet: return "/Date(%d%f)/";
    case rss: return "EEE, d MMM yyyy HH:mm:ss ZZZ";
    case altRSS: return "d MMM yyyy HH:mm:ss ZZZ";
    case httpHeader: return "EEE, dd MM yyyy HH:mm:ss ZZZ";
    case standard: return "EEE MMM dd HH:mm:ss Z yyyy";
    }
    return pattern_;
}

bool DateFormatType::isISO() const
{
    return fixed_ && (*fixed_ == isoYear || *fixed_ == isoYearMonth || *fixed_ == isoDate || *fixed_ == isoDateTime ||
                      *fixed_ == isoDateTimeFull);
}

std::optional<TimeZone> TimeZoneType::timeZone() const
{
    if (!fixed_) {
        // Without a fixed case the choice is a custom offset, which may be out of range and then
        // yields nothing.
        return TimeZone::withSecondsFromGMT(seconds_);
    }
    switch (*fixed_) {
    case local:
    case default_: return TimeZone::current();
    case utc: return TimeZone("GMT");
    }
    return std::nullopt;
}

DateFormatter::Style formatterStyle(DateStyleType style)
{
    switch (style) {
    case DateStyleType::short_: return DateFormatter::Style::short_;
    case DateStyleType::medium: return DateFormatter::Style::medium;
    case DateStyleType::long_: return DateFormatter::Style::long_;
    case DateStyleType::full: return DateFormatter::Style::full;
    // The ordinal day and the names have no platform style; toString builds those without calling
    // this.
    default: return DateFormatter::Style::none;
    }
}
