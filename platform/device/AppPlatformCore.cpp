#include "platform/device/AppPlatformCore.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    int calls = 0;
};

State& state()
{
    static State* instance = [] {
        auto* s = new State;
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->calls = 0;
        });
        return s;
    }();
    return *instance;
}

} // namespace

void AppPlatformCore::configure()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (++s.calls > 1) {
        NSLog("AppPlatformCore: already configured; this configure is ignored");
    }
}

bool AppPlatformCore::isConfigured()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.calls > 0;
}

int AppPlatformCore::configureCalls()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.calls;
}
