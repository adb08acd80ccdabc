#pragma once
// The system log (NSLog): lines of the platform and of the utility library, kept apart from
// the app's console logger. Lines go to standard error; tests capture them.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace systemlog {
// Writes one line.
void write(const std::string& line);
// Fills each "%@" of `format` with the next argument, in order.
std::string fill(std::string_view format, std::initializer_list<std::string_view> args);
} // namespace systemlog

// NSLog("Unarchive of %@ failed: %@", key, reason): one line in the system log.
template <class... Args>
void NSLog(std::string_view format, const Args&... args)
{
    systemlog::write(systemlog::fill(format, {std::string_view(args)...}));
}

// While alive, collects the system log's lines from its creation on (they still go to
// standard error). Captures are independent of each other.
class SystemLogCapture {
public:
    SystemLogCapture();
    ~SystemLogCapture();
    SystemLogCapture(const SystemLogCapture&) = delete;
    SystemLogCapture& operator=(const SystemLogCapture&) = delete;

    std::vector<std::string> lines() const;

private:
    std::shared_ptr<std::vector<std::string>> buffer_;
};
