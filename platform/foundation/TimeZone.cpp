#include "platform/foundation/TimeZone.hpp"

#include "platform/foundation/DeviceProfile.hpp"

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
    zone->getOffset(date.timeIntervalSince1970 * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}
