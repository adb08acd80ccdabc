/*
 * Sends each line to standard error and then to one process-wide recorder, in which a capture
 * opens a buffer when built, reads it on request and closes it when destroyed. Filling a format is
 * plain text substitution and touches neither.
 */
#include "platform/foundation/SystemLog.hpp"

#include "platform/foundation/LineRecorder.hpp"

#include <cstdio>
#include <mutex>

namespace {

LineRecorder<std::string>& systemLogRecorder()
{
    static LineRecorder<std::string> instance;
    return instance;
}

} // namespace

void systemlog::write(const std::string& line)
{
    static std::mutex output; // whole lines, also from several threads
    {
        std::lock_guard lock(output);
        std::fprintf(stderr, "vorlix: %s\n", line.c_str());
    }
    systemLogRecorder().record(line);
}

std::string systemlog::fill(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            // Too few arguments read as "(null)" and surplus ones are dropped: "%@ %@" with only
            // "a" gives "a (null)".
            out += next != args.end() ? std::string(*next++) : std::string("(null)");
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

SystemLogCapture::SystemLogCapture() : buffer_(systemLogRecorder().open()) {}

SystemLogCapture::~SystemLogCapture()
{
    systemLogRecorder().close(buffer_);
}

std::vector<std::string> SystemLogCapture::lines() const
{
    return systemLogRecorder().lines(buffer_);
}
