/*
 * Keeps a zone as its name alone and has ICU work out the offset at each query. Fixed offsets are
 * therefore written as names in ICU's custom "GMT+hhmm" form.
 */
#include "platform/foundation/TimeZone.hpp"

#include "platform/foundation/DeviceProfile.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unicode/timezone.h>

TimeZone TimeZone::current()
{
    return TimeZone(DeviceProfile::current().timeZoneIdentifier);
}

int TimeZone::secondsFromGMT(Date date) const
{
    // An unknown identifier gives ICU's "Etc/Unknown" zone, which is GMT.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier_)));
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds, both for the moment and for the two offsets; `false` says that
    // the moment is in GMT, not local time.
    zone->getOffset(date.timeIntervalSince1970 * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

std::optional<TimeZone> TimeZone::withSecondsFromGMT(int seconds)
{
    constexpr int kLimit = 18 * 3600;
    if (seconds < -kLimit || seconds > kLimit) {
        return std::nullopt;
    }
    if (seconds == 0) {
        return TimeZone("GMT");
    }
    const int magnitude = std::abs(seconds);
    const int hours = magnitude / 3600;
    // For -19800 the magnitude gives 5 hours, 30 minutes and no rest, so the name is "GMT-0530".
    const int minutes = magnitude % 3600 / 60;
    const int rest = magnitude % 60;
    char name[24];
    if (rest == 0) {
        std::snprintf(name, sizeof name, "GMT%c%02d%02d", seconds < 0 ? '-' : '+', hours, minutes);
    } else {
        std::snprintf(name, sizeof name, "GMT%c%02d%02d%02d", seconds < 0 ? '-' : '+', hours, minutes, rest);
    }
    return TimeZone(name);
}
