#pragma once
// Time zones by IANA name, on ICU. The device's zone is the device profile's.
#include "platform/foundation/Date.hpp"

#include <optional>
#include <string>

class TimeZone {
public:
    // The device's current time zone (DeviceProfile::timeZoneIdentifier; GMT when unknown).
    static TimeZone current();
    explicit TimeZone(std::string identifier) : identifier_(std::move(identifier)) {}
    // TimeZone(secondsFromGMT:): a zone of that fixed offset, named "GMT", "GMT+0200",
    // "GMT-0530" (and seconds, "GMT+013045", when there are any); nothing beyond 18 hours
    // either way.
    static std::optional<TimeZone> withSecondsFromGMT(int seconds);

    const std::string& identifier() const { return identifier_; }
    // The zone's offset from GMT at that moment, in seconds (daylight saving included).
    int secondsFromGMT(Date date = Date::now()) const;

private:
    std::string identifier_;
};
