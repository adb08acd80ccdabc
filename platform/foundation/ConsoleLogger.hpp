#pragma once
// The console logger behind the app's LOG: five levels, one line each, written to standard
// output (or standard error, for a program whose standard output is its result) with a time
// stamp. Created once, thread-safely, at first use. Tests capture its lines.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class LogLevel { trace, debug, info, warning, error };

// The call site a line is logged from, as the caller gives it; empty when it gives none.
struct LogLocation {
    std::string file;
    int line = 0;
    int column = 0;
    std::string function;

    bool operator==(const LogLocation&) const = default;
};

struct ConsoleLogEntry {
    LogLevel level = LogLevel::info;
    std::string message;
    LogLocation location;
};

class ConsoleLogger {
public:
    static ConsoleLogger& shared();

    void log(LogLevel level, std::string_view message, const LogLocation& location = {});
    // Lines below this level are dropped (the app logs from trace up).
    void setMinimumLevel(LogLevel level);
    LogLevel minimumLevel() const;
    // Where the lines go from now on: standard error when true, else standard output.
    void setWritesToStandardError(bool toStandardError);

private:
    ConsoleLogger();
};

// While alive, collects what the console logger writes from its creation on (it still goes
// to standard output). Captures are independent of each other.
class ConsoleLogCapture {
public:
    ConsoleLogCapture();
    ~ConsoleLogCapture();
    ConsoleLogCapture(const ConsoleLogCapture&) = delete;
    ConsoleLogCapture& operator=(const ConsoleLogCapture&) = delete;

    std::vector<std::pair<LogLevel, std::string>> lines() const;
    // The messages alone, in order.
    std::vector<std::string> messages() const;
    // Everything logged, call sites included, in order.
    std::vector<ConsoleLogEntry> entries() const;

private:
    std::shared_ptr<std::vector<ConsoleLogEntry>> buffer_;
};
