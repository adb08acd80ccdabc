#pragma once
// Time zones by IANA name, on ICU. The device's zone is the device profile's.
#include "platform/foundation/Date.hpp"

#include <string>

class TimeZone {
public:
    // The device's current time zone (DeviceProfile::timeZoneIdentifier; GMT when unknown).
    static TimeZone current();
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    // The zone's offset from GMT at that moment, in seconds (daylight saving included).
    int secondsFromGMT(Date date = Date::now()) const;

private:
    std::string identifier_;
};
