#include "app/shell/Launch.hpp"

#include "tmlutil/TmlDeviceInfo.hpp"
#include "tmlutil/UUIDManager.hpp"

#include <cstdio>

int launchApp(int, char**)
{
    std::printf("install identifier: %s\n", UUIDManager::UUID().c_str());
    std::printf("hardware model: %s\n", TmlDeviceInfo::phoneModel().c_str());
    return 0;
}
