#pragma once
// Common.LOG(level, items...): one line through the console logger: the level's mark
// ("💙" trace, "💜" debug, "💚" info, "💛" warning, "❤️" error), a blank, then the printed form
// of the list of items: texts quoted, numbers plain, lists [a, b], maps ["k": v].
//
//     Common::LOG(LogLevel::info, "[ PARA ] --------", parameters);   // 💚 ["[ PARA ] --------", ["k": "v"]]
//     Common::LOG(LogLevel::info, std::vector<std::string>{"[ PATH ] --------", path}); // 💚 [["[ PATH ] --------", "/x"]]
//
// An item is anything logItem() turns into a Json value: texts, numbers, Booleans, Json,
// vectors of items; a type of the app adds its own logItem() next to it.
//
// Every line is handed to the logger with this helper's own call site (one fixed place per
// level, function "LOG(_:_:)"), never the caller's. A line below the logger's minimum level is
// not built at all (logs() says so first, for a caller whose items cost something to make).
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/Json.hpp"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

inline Json logItem(const Json& value) { return value; }
inline Json logItem(const std::string& value) { return Json(value); }
inline Json logItem(std::string_view value) { return Json(value); }
inline Json logItem(const char* value) { return Json(value); }
inline Json logItem(bool value) { return Json(value); }
template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
Json logItem(N value)
{
    return Json(value);
}
template <class E>
Json logItem(const std::vector<E>& values)
{
    Json::Array array;
    for (const auto& value : values) {
        array.push_back(logItem(value));
    }
    return array;
}

namespace Common {

// The line Common::LOG writes for these items, without the time stamp.
std::string logLine(LogLevel level, const Json::Array& items);
void writeLog(LogLevel level, const Json::Array& items);
// Whether a line at this level reaches the logger.
bool logs(LogLevel level);

// Lets every level through, then logs "LOG START TRACE" ... "LOG START ERROR", one per level
// from trace up.
void initLog();

template <class... Items>
void LOG(LogLevel level, const Items&... items)
{
    if (logs(level)) {
        writeLog(level, Json::Array{logItem(items)...});
    }
}

} // namespace Common
