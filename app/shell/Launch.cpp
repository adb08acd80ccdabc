#include "app/shell/Launch.hpp"

#include "app/encrypt/BaseKey.hpp"
#include "tmlutil/TmlDeviceInfo.hpp"
#include "tmlutil/UUIDManager.hpp"

#include <cstdio>

int launchApp(int, char**)
{
    // A base key the server would not share makes every request unreadable: refuse to start.
    if (auto problem = baseKeyConfigurationError()) {
        std::fprintf(stderr, "vorlix: %s\n", problem->c_str());
        return 2;
    }
    std::printf("install identifier: %s\n", UUIDManager::UUID().c_str());
    std::printf("hardware model: %s\n", TmlDeviceInfo::phoneModel().c_str());
    return 0;
}
