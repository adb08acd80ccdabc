#pragma once
// Dates from and to text: the fixed formats, a caller's pattern, the platform's styles and
// single names, all through the formatter cache (ConcurrentFormatterCache.hpp); safe from any
// thread. Every failure is an absent result.
//
//     dateFromString("2024-05-15T08:30:00+02:00", DateFormatType::isoDateTime);
//     toString(date, DateFormatType::custom("yyyy/MM/dd"), TimeZoneType::utc, "en_US");
//     toString(date, DateStyleType::ordinalDay);                        // "15th"
#include "app/extensions/DateFormatTypes.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/DeviceProfile.hpp"

#include <optional>
#include <string>
#include <string_view>

struct DateFromStringOptions {
    TimeZoneType timeZone = TimeZoneType::local;
    std::string locale = DeviceProfile::current().localeIdentifier;
    bool isLenient = true;
};

// Date(fromString:format:timeZone:locale:isLenient:). Empty text gives nothing.
// - ISO cases: ISO 8601 in the zone choice (locale and leniency play no part).
// - dotNet: the first "/Date(<milliseconds>)/" in the text, with an optional "+hhmm" or "-hhmm"
//   before ")" (read, not used) and optional backslashes before the slashes (the JSON form);
//   a minus sign before the digits gives nothing.
// - rss and altRSS: a last "Z" reads as "GMT".
// - the pattern cases: the pattern in the zone (nothing for a zone that cannot be made), the
//   locale and the leniency.
std::optional<Date> dateFromString(std::string_view fromString, const DateFormatType& format,
                                   const DateFromStringOptions& options = {});

// Date(detectFromString:): the first date written in the text, among ISO 8601 dates and date
// times, "yyyy-MM-dd", "yyyy/MM/dd", "d MMM yyyy" and "MMM d, yyyy" (English month names,
// short or full), each optionally followed by " HH:mm" or " HH:mm:ss"; times without a zone
// are the device's local time.
std::optional<Date> dateDetectFromString(std::string_view detectFromString);

// Date.toString(format:timeZone:locale:).
// - ISO cases: in the zone, or in UTC when the choice gives none.
// - dotNet: "/Date(<integer milliseconds><sign><hhmm>)/" with the zone's offset at that date
//   (UTC when the choice gives none), which dateFromString reads back for dates from 1970 on.
// - the pattern cases: nothing for a zone that cannot be made.
std::optional<std::string> toString(Date date, const DateFormatType& format, const TimeZoneType& timeZone,
                                    const std::string& locale);

struct DateStyleOptions {
    TimeZone timeZone = TimeZone::current();
    std::string locale = DeviceProfile::current().localeIdentifier;
};

// Date.toString(dateStyle:timeStyle:isRelative:timeZone:locale:): the locale's styles, with
// words for the days next to today when isRelative.
std::optional<std::string> toString(Date date, DateFormatter::Style dateStyle, DateFormatter::Style timeStyle,
                                    bool isRelative, const DateStyleOptions& options = {});

// Date.toString(style:), in the device's zone and locale: the four styles for date and time
// alike; ordinalDay "1st", "22nd" (the locale's ordinal form); the weekday's and the month's
// full, abbreviated and shortest names (weekday 1 is the first name, Sunday; month 8 the
// eighth, August).
std::optional<std::string> toString(Date date, DateStyleType style);
