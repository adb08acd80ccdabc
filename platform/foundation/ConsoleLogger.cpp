/*
 * Sends each accepted line two ways: through an spdlog logger to a standard stream, and as an
 * entry into a recorder from which captures read it back. The minimum level and the choice of
 * stream are process-wide atomics that log() reads afresh on every call. A capture opens its
 * buffer in the recorder when constructed and closes it when destroyed.
 */
#include "platform/foundation/ConsoleLogger.hpp"

#include "platform/foundation/LineRecorder.hpp"

#include <atomic>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

namespace {

LineRecorder<ConsoleLogEntry>& recorder()
{
    static LineRecorder<ConsoleLogEntry> instance;
    return instance;
}

spdlog::level::level_enum toSpdlog(LogLevel level)
{
    switch (level) {
    case LogLevel::trace:
        return spdlog::level::trace;
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
        return spdlog::level::info;
    case LogLevel::warning:
        return spdlog::level::warn;
    case LogLevel::error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

std::shared_ptr<spdlog::logger> made(spdlog::sink_ptr sink)
{
    auto created = std::make_shared<spdlog::logger>("console", std::move(sink));
    created->set_pattern("%H:%M:%S.%e %-7l %v");
    // spdlog starts a logger at info, so without this trace and debug lines would pass log()'s own
    // check and still be lost here.
    created->set_level(spdlog::level::trace);
    created->flush_on(spdlog::level::trace);
    return created;
}

std::atomic<bool> toStandardError{false};

spdlog::logger& logger()
{
    static std::shared_ptr<spdlog::logger> out = made(std::make_shared<spdlog::sinks::stdout_sink_mt>());
    static std::shared_ptr<spdlog::logger> err = made(std::make_shared<spdlog::sinks::stderr_sink_mt>());
    return toStandardError.load() ? *err : *out;
}

std::atomic<LogLevel> minimum{LogLevel::trace};

} // namespace

ConsoleLogger::ConsoleLogger() = default;

ConsoleLogger& ConsoleLogger::shared()
{
    static ConsoleLogger instance;
    return instance;
}

void ConsoleLogger::log(LogLevel level, std::string_view message, const LogLocation& location)
{
    // Relies on the enum's order: with the minimum at warning, info (2 < 3) is dropped and reaches
    // neither the stream nor the captures.
    if (level < minimum.load()) {
        return;
    }
    spdlog::source_loc where;
    if (!location.file.empty()) {
        where = {location.file.c_str(), location.line, location.function.c_str()};
    }
    // The message goes in as an argument, not as the format, so braces in it are printed as they
    // are.
    logger().log(where, toSpdlog(level), "{}", message);
    recorder().record({level, std::string(message), location});
}

void ConsoleLogger::setMinimumLevel(LogLevel level)
{
    minimum.store(level);
}

void ConsoleLogger::setWritesToStandardError(bool standardError)
{
    toStandardError.store(standardError);
}

LogLevel ConsoleLogger::minimumLevel() const
{
    return minimum.load();
}

ConsoleLogCapture::ConsoleLogCapture() : buffer_(recorder().open()) {}

ConsoleLogCapture::~ConsoleLogCapture()
{
    recorder().close(buffer_);
}

std::vector<std::pair<LogLevel, std::string>> ConsoleLogCapture::lines() const
{
    std::vector<std::pair<LogLevel, std::string>> out;
    for (auto& entry : entries()) {
        // entries() returned a vector of its own, so moving the texts out leaves the capture's
        // buffer intact.
        out.emplace_back(entry.level, std::move(entry.message));
    }
    return out;
}

std::vector<std::string> ConsoleLogCapture::messages() const
{
    std::vector<std::string> out;
    for (auto& entry : entries()) {
        out.push_back(std::move(entry.message));
    }
    return out;
}

std::vector<ConsoleLogEntry> ConsoleLogCapture::entries() const
{
    return recorder().lines(buffer_);
}
