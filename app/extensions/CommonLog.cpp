/*
 * Turns a level and a list of Json items into one marked line and hands it to the console logger.
 * The LOG template in the header asks logs() first and then calls writeLog, which joins the line
 * from logLine with a source position chosen by level. The threshold lives in the logger, so
 * changing it there affects these calls too.
 */
#include "app/extensions/CommonLog.hpp"

#include "app/tools/Globals.hpp"
#include "platform/foundation/DebugDescription.hpp"

#include <source_location>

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

// The function name is a fixed text; file, line and column come from the site passed in.
LogLocation at(const std::source_location& site)
{
    return {site.file_name(), static_cast<int>(site.line()), static_cast<int>(site.column()), "LOG(_:_:)"};
}

// One call site per level, the same for every caller.
LogLocation location(LogLevel level)
{
    // current() reports the place where it is written, so each case needs its own call. Merging
    // the cases, or moving the call into at(), would give every level the same line.
    switch (level) {
    case LogLevel::trace:
        return at(std::source_location::current());
    case LogLevel::debug:
        return at(std::source_location::current());
    case LogLevel::info:
        return at(std::source_location::current());
    case LogLevel::warning:
        return at(std::source_location::current());
    case LogLevel::error:
        return at(std::source_location::current());
    }
    return at(std::source_location::current());
}

} // namespace

std::string Common::logLine(LogLevel level, const Json::Array& items)
{
    return std::string(mark(level)) + " " + debugDescription(Json(items));
}

bool Common::logs(LogLevel level)
{
    // The comparison relies on LogLevel ordering its values from the least to the most severe.
    return level >= ::LOG().minimumLevel();
}

void Common::writeLog(LogLevel level, const Json::Array& items)
{
    ::LOG().log(level, logLine(level, items), location(level));
}

void Common::initLog()
{
    ::LOG().setMinimumLevel(LogLevel::trace);
    // The threshold has to be lowered before these calls, since LOG drops a line below the minimum
    // without building it.
    LOG(LogLevel::trace, "LOG START TRACE");
    LOG(LogLevel::debug, "LOG START DEBUG");
    LOG(LogLevel::info, "LOG START INFO");
    LOG(LogLevel::warning, "LOG START WARNING");
    LOG(LogLevel::error, "LOG START ERROR");
}
