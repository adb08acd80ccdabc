/*
 * Loads the asset list from the server into one shared vector and answers lookups from it.
 * getAssets() replaces the vector and posts the reload notification, while setDefaultAsset()
 * changes the default on the server and then calls getAssets() rather than editing the vector
 * itself. The sign-out hook set in initialize() empties it.
 */
#include "app/wallet/AssetsManager.hpp"

#include "app/account/UserManager.hpp"
#include "app/common/ListRefresh.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <algorithm>

namespace {

ProcessGlobal<AssetsManager>& assetsManagerGlobal()
{
    static ProcessGlobal<AssetsManager> global([] { return make<AssetsManager>(); });
    return global;
}

} // namespace

AssetsManager& AssetsManager::manager()
{
    return assetsManagerGlobal().get();
}

void AssetsManager::initialize()
{
    NSObject::initialize();
    // The hook holds only a weak pointer, so it does not keep the manager alive and does nothing
    // once the manager is gone.
    UserManager::manager().addSignOutReset([weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->assets.clear();
        }
    });
}

void AssetsManager::getAssets(std::function<void()> completion)
{
    if (!UserManager::isLogin()) {
        if (completion) {
            completion();
        }
        return;
    }
    refreshList<AssetBalanceModel>(
        API::assetList(), true,
        [](const std::vector<AssetBalanceModel>& assets) {
            // Stored before the post, so that an observer reading assets in its handler finds the
            // new list.
            manager().assets = assets;
            post(reloadedNotification);
        },
        std::move(completion));
}

std::optional<AssetBalanceModel> AssetsManager::cached(std::int64_t assetId)
{
    const auto& assets = manager().assets;
    const auto found = std::find_if(assets.begin(), assets.end(),
                                    [&](const AssetBalanceModel& asset) { return asset.assetId == assetId; });
    // Returns a copy, which stays valid when a later reload or sign-out replaces the vector's
    // contents.
    return found == assets.end() ? std::nullopt : std::optional<AssetBalanceModel>(*found);
}

void AssetsManager::setDefaultAsset(std::int64_t index, std::function<void()> completion)
{
    const auto& assets = manager().assets;
    if (index < 0 || index >= static_cast<std::int64_t>(assets.size())) {
        Common::LOG(LogLevel::error, "setDefaultAsset: no asset at index", index, "of",
                    static_cast<std::int64_t>(assets.size()));
        return;
    }
    Common::showLoading();
    API::setDefaultAsset(assets[static_cast<std::size_t>(index)].assetId)
        .apiRequest<CommonResponse>([completion](const APIModel<CommonResponse>&, std::int64_t code, const std::string&) {
            if (!Common::isSuccess(code)) {
                Common::hideLoading();
                return;
            }
            // The indicator stays up until the reload has ended, and completion runs after it is
            // hidden.
            getAssets([completion] {
                Common::hideLoading();
                if (completion) {
                    completion();
                }
            });
        });
}
