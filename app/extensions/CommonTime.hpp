#pragma once
// CommonTime: units of time that phrase a count in the app's current language, read at each
// call ("24 hours", "1 minute"; "Average arrival time: %@" takes format(CommonTime::minute, 1)).
#include <cstdint>
#include <string>

enum class CommonTime { year, month, week, day, hour, minute, second };

// The count in decimal, a space, then the unit's singular text for exactly 1 and its plural
// text for every other count ("0 days", "-1 days").
std::string format(CommonTime unit, std::int64_t count);
// The text as given, a space, then the plural text when `plural`, else the singular one; the
// flag chooses, not the text ("1 weeks").
std::string stringFormat(CommonTime unit, const std::string& text, bool plural);
