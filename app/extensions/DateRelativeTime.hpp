#pragma once
// Date.toStringWithRelativeTime(customStrings:): the distance from now in words ("just now",
// "3 minutes ago", "yesterday", "last week", "in 2 months"), by fixed thresholds in seconds and,
// from 28 days on, by calendar weeks, months and years in the device's current calendar.
//
//     toStringWithRelativeTime(date);                                        // "3 hours ago"
//     toStringWithRelativeTime(date, {{RelativeTimeType::hoursPast, "%.f h"}}); // "3 h"
#include "platform/foundation/Date.hpp"

#include <optional>
#include <string>
#include <unordered_map>

// Date.RelativeTimeType: each kind of phrase, past before future.
enum class RelativeTimeType {
    nowPast, nowFuture,
    secondsPast, secondsFuture,
    oneMinutePast, oneMinuteFuture,
    minutesPast, minutesFuture,
    oneHourPast, oneHourFuture,
    hoursPast, hoursFuture,
    oneDayPast, oneDayFuture,
    daysPast, daysFuture,
    oneWeekPast, oneWeekFuture,
    weeksPast, weeksFuture,
    oneMonthPast, oneMonthFuture,
    monthsPast, monthsFuture,
    oneYearPast, oneYearFuture,
    yearsPast, yearsFuture,
};

// The English text ("%.f minutes ago", "tomorrow"), looked up as a key in the main bundle's
// Localizable table (a missing key is the text itself).
std::string defaultFormat(RelativeTimeType type);

// The phrase of the date's kind: the caller's text for the kind when the map has one, else the
// default. The counting kinds (seconds, minutes, hours, days, weeks, months, years) put their
// number into the text's one floating-point conversion ("%.f": no decimals); other kinds give
// the text unchanged. Only one conversion of a double is filled ("%%" is "%"): any other
// "%" sequence stays as written. Nothing when a calendar count cannot be made.
std::optional<std::string> toStringWithRelativeTime(
    Date date, const std::unordered_map<RelativeTimeType, std::string>& customStrings = {});
