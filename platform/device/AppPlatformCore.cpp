#include "platform/device/AppPlatformCore.hpp"

#include "platform/device/internal/StandInState.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/foundation/SystemLog.hpp"

namespace {

struct Fields {
    int calls = 0;
};

using State = StandInState<Fields>;

State& state()
{
    return State::shared();
}

} // namespace

void AppPlatformCore::configure()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    service_calls::record("AppPlatformCore", "configure");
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
