#pragma once
// A point in time, as the platform's Date: seconds since 1970 read from the current Clock.
#include "platform/foundation/Clock.hpp"

#include <compare>

struct Date {
    TimeInterval timeIntervalSince1970 = 0;

    static Date now() { return {Clock::current().now()}; }
    static Date distantPast() { return {-62135769600.0}; }  // 0001-01-01
    static Date distantFuture() { return {64092211200.0}; } // 4001-01-01

    Date addingTimeInterval(TimeInterval seconds) const { return {timeIntervalSince1970 + seconds}; }
    TimeInterval timeIntervalSince(Date other) const { return timeIntervalSince1970 - other.timeIntervalSince1970; }

    auto operator<=>(const Date&) const = default;
};
