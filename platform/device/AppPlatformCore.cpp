/*
 * Counts configure calls in one shared, mutex-guarded state and derives from that count whether
 * the core is configured.
 */
#include "platform/device/AppPlatformCore.hpp"

#include "platform/device/internal/StandInState.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/foundation/SystemLog.hpp"

namespace {

struct AppPlatformCoreFields {
    int calls = 0;
};

using AppPlatformCoreState = StandInState<AppPlatformCoreFields>;

AppPlatformCoreState& appPlatformCoreState()
{
    return AppPlatformCoreState::shared();
}

} // namespace

void AppPlatformCore::configure()
{
    auto& s = appPlatformCoreState();
    std::lock_guard lock(s.mutex);
    service_calls::record("AppPlatformCore", "configure");
    // The count rises before the test, so refused calls are included: after two calls
    // configureCalls() gives 2, with one line logged, and isConfigured() stays true.
    if (++s.calls > 1) {
        NSLog("AppPlatformCore: already configured; this configure is ignored");
    }
}

bool AppPlatformCore::isConfigured()
{
    auto& s = appPlatformCoreState();
    std::lock_guard lock(s.mutex);
    return s.calls > 0;
}

int AppPlatformCore::configureCalls()
{
    auto& s = appPlatformCoreState();
    std::lock_guard lock(s.mutex);
    return s.calls;
}
