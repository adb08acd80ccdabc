#include "app/shell/Launch.hpp"

#include "app/encrypt/Secrets.hpp"
#include "tmlutil/TmlDeviceInfo.hpp"
#include "tmlutil/UUIDManager.hpp"

#include <cstdio>

int launchApp(int, char**)
{
    // A key the server or the other copies would not share makes every request, or every
    // receive code, unreadable: refuse to start.
    if (auto problem = secretsConfigurationError()) {
        std::fprintf(stderr, "vorlix: %s\n", problem->c_str());
        return 2;
    }
    std::printf("install identifier: %s\n", UUIDManager::UUID().c_str());
    std::printf("hardware model: %s\n", TmlDeviceInfo::phoneModel().c_str());
    return 0;
}
