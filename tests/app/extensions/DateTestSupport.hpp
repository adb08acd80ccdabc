#pragma once
// The date tests' set-up: the device's zone, locale and first weekday, the virtual clock set to
// a chosen instant, and local times made from fields in the device's zone.
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "tests/support/PlatformTest.hpp"

#include <optional>
#include <ostream>
#include <string>

// Readable failure messages (found by argument-dependent lookup).
inline void PrintTo(const Date& date, std::ostream* out)
{
    *out << "Date{" << std::fixed << date.timeIntervalSince1970 << "}";
}

class DateTest : public PlatformTest {
protected:
    void useDevice(const std::string& zone, std::optional<int> firstWeekday = std::nullopt,
                   const std::string& locale = "en_US")
    {
        auto profile = DeviceProfile::current();
        profile.timeZoneIdentifier = zone;
        profile.localeIdentifier = locale;
        profile.firstWeekday = firstWeekday;
        DeviceProfile::set(profile);
    }
    void setNow(Date now) { clock_control::virtualClock()->set(now.timeIntervalSince1970); }
    // A wall-clock time in the device's zone.
    static Date local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return *Calendar::current().date(
            DateComponents{.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second});
    }
};
