#pragma once
// The printed form of a value in the app's log lines, as the original language prints a
// collection: texts in double quotes with \" \\ \0 \n \r \t escaped and other ASCII controls
// (DEL included) as \u{XX}, numbers as their exact text, true/false, nil for null, arrays as
// [a, b] ([] when empty), objects as ["k": v, "k2": v2] in stored order ([:] when empty).
//
//     ["[ PARA ] --------", ["cardAssetId": "7", "fromAssetId": 3]]
#include "platform/foundation/Json.hpp"

#include <string>

std::string debugDescription(const Json& value);
