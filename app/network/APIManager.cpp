/*
 * Builds the request headers from the sign-in token and the device facts, asking both singletons
 * on each call and caching neither here.
 */
#include "app/network/APIManager.hpp"

#include "app/account/UserManager.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"

APIManager& APIManager::manager()
{
    static APIManager instance;
    return instance;
}

HTTPHeaders APIManager::headers() const
{
    const std::string& token = UserManager::manager().token();
    return {
        {"GeneralParam", DeviceInfo::sharedInfo().infoJSON()},
        {"Authorization", token.empty() ? token : "Bearer " + token},
    };
}
