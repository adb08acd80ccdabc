#pragma once
// Differences between two dates (the Date extension's getSecondFromLastdate family). Spans are
// counted whole: a span of one day and two hours is 93600 seconds, "26:0:0".
#include "platform/foundation/Date.hpp"

#include <cstdint>
#include <string>

// The seconds from lastDate to toDate, whole (truncated toward zero; negative when toDate is
// earlier).
std::int64_t getSecondFromLastdate(Date lastDate, Date toDate);
// The same span as "hours:minutes:seconds", each in decimal without leading zeros; the hours
// count every hour of the span ("26:5:9"). A negative span has each part negative ("-1:-2:-3").
std::string getDateIntervalFromLastdate(Date lastDate, Date toDate);
// The whole years of the span in the current calendar.
int getSecondFormLastdataYear(Date lastDate, Date toDate);
