#include "platform/device/UIPasteboard.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    std::optional<std::string> text;
    std::int64_t changeCount = 0;
    std::vector<std::string> writes;
};

State& state()
{
    static State* instance = [] {
        auto* s = new State;
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->text.reset();
            s->changeCount = 0;
            s->writes.clear();
        });
        return s;
    }();
    return *instance;
}

} // namespace

UIPasteboard& UIPasteboard::general()
{
    static UIPasteboard instance;
    return instance;
}

std::optional<std::string> UIPasteboard::string() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.text;
}

void UIPasteboard::setString(const std::string& text)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.text = text;
    ++s.changeCount;
    s.writes.push_back(text);
}

std::int64_t UIPasteboard::changeCount() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.changeCount;
}

std::vector<std::string> UIPasteboard::callLog() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.writes;
}
