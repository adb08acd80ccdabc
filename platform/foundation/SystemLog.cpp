#include "platform/foundation/SystemLog.hpp"

#include <cstdio>
#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    int captures = 0;
    std::vector<std::string> captured;
};

State& state()
{
    static State instance;
    return instance;
}

} // namespace

void systemlog::write(const std::string& line)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::fprintf(stderr, "vorlix: %s\n", line.c_str());
    if (s.captures > 0) {
        s.captured.push_back(line);
    }
}

std::string systemlog::fill(std::string_view format, std::initializer_list<std::string_view> args)
{
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            out += next != args.end() ? std::string(*next++) : std::string("(null)");
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

SystemLogCapture::SystemLogCapture()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.captures++ == 0) {
        s.captured.clear();
    }
}

SystemLogCapture::~SystemLogCapture()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    --s.captures;
}

std::vector<std::string> SystemLogCapture::lines() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.captured;
}
