#pragma once
// The countdown of a free-card participation, shared by the activity page's badge and the
// records' ongoing cards.
//
// cardFreeTimeLeft: the whole seconds left of a participation that started at `createTime`
// (milliseconds since 1970 as text, read leniently: a text that is no number is 0) and allows
// `timeLimit` seconds, at `now` (seconds since 1970): `timeLimit` minus the whole seconds
// elapsed (truncated toward zero). Never below 0. It is also 0 when the elapsed time is not
// finite ("1e400" reads as infinity) or outside the 64-bit range, or when the subtraction would
// leave that range: the countdown has then ended.
//
// cardFreeTimeLeftText: "Time Left HH:MM:SS" in the app's language; hours are not folded into
// days ("25:01:01"); a negative count reads as 0.
#include <cstdint>
#include <string>
#include <string_view>

std::int64_t cardFreeTimeLeft(std::string_view createTime, std::int64_t timeLimit, double now);
std::string cardFreeTimeLeftText(std::int64_t count);
