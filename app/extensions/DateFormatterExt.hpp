#pragma once
// DateFormatter.string(from:) with seconds since 1970 (the server's millisecond stamps divided
// by 1000), in the formatter's own pattern, calendar, locale and zone:
//
//     DateFormatter formatter;
//     formatter.setDateFormat("yyyy-MM-dd HH:mm");
//     timeLabel_->setText(string(formatter, millis / 1000));
#include "platform/foundation/DateFormatter.hpp"

#include <string>

std::string string(const DateFormatter& formatter, double from);
