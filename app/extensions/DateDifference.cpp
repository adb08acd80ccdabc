/*
 * Measures the span between two dates, either as elapsed seconds split by plain arithmetic or as
 * whole years counted by the calendar.
 */
#include "app/extensions/DateDifference.hpp"

#include "platform/foundation/Calendar.hpp"

#include <cmath>

std::int64_t getSecondFromLastdate(Date lastDate, Date toDate)
{
    return static_cast<std::int64_t>(std::trunc(toDate.timeIntervalSince(lastDate)));
}

std::string getDateIntervalFromLastdate(Date lastDate, Date toDate)
{
    const std::int64_t seconds = getSecondFromLastdate(lastDate, toDate);
    // For 93784 seconds: 26 hours, then 184 / 60 = 3 minutes, then 4 seconds, giving "26:3:4".
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds % 3600 / 60) + ":" +
           std::to_string(seconds % 60);
}

int getSecondFormLastdataYear(Date lastDate, Date toDate)
{
    return Calendar::current().dateComponents({CalendarComponent::year}, lastDate, toDate).year.value_or(0);
}
