#include "app/wallet/AssetsManager.hpp"

#include "app/account/UserManager.hpp"
#include "app/network/API.hpp"

void AssetsManager::getAssets(std::function<void()> completion)
{
    if (!UserManager::isLogin()) {
        if (completion) {
            completion();
        }
        return;
    }
    API::assetList().apiRequest<NoModel>([completion](const APIModel<NoModel>&, std::int64_t, const std::string&) {
        if (completion) {
            completion();
        }
    });
}
