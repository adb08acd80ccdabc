#include "app/extensions/CommonLog.hpp"

#include "app/tools/Globals.hpp"
#include "platform/foundation/DebugDescription.hpp"

namespace {

const char* mark(LogLevel level)
{
    switch (level) {
    case LogLevel::trace:
        return "💙";
    case LogLevel::debug:
        return "💜";
    case LogLevel::info:
        return "💚";
    case LogLevel::warning:
        return "💛";
    case LogLevel::error:
        return "❤️";
    }
    return "";
}

} // namespace

std::string Common::logLine(LogLevel level, const Json::Array& items)
{
    return std::string(mark(level)) + " " + debugDescription(Json(items));
}

void Common::writeLog(LogLevel level, const Json::Array& items)
{
    ::LOG().log(level, logLine(level, items));
}
