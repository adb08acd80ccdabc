#pragma once
// The wallet-asset cache: the signed-in user's assets, which many screens read at once. A
// refresh replaces the whole list when the answer is good and keeps it otherwise; the assets are
// emptied at sign-out, and a list answer to a request sent before the latest sign-out or sign-in
// is dropped. Every reload that replaced the list posts reloadedNotification (no object) on the
// default centre, so that screens showing a balance can show the new one. Main thread only.
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "platform/foundation/Object.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class AssetsManager : public NSObject {
public:
    static AssetsManager& manager();

    std::vector<AssetBalanceModel> assets;

    static constexpr const char* reloadedNotification = "assetsReloadedNotification";

    // The cached asset of that id, if there is one.
    static std::optional<AssetBalanceModel> cached(std::int64_t assetId);

    // Reloads the assets; while signed out nothing is sent. The completion runs after every
    // answer, or at once when signed out.
    static void getAssets(std::function<void()> completion = nullptr);
    // Makes assets[index] the default asset, under the key window's loading indicator, then
    // reloads the assets; the completion runs only after a successful change and that reload.
    // A refusal hides the indicator and changes nothing; an index outside `assets` does nothing
    // at all (an error line in the log).
    static void setDefaultAsset(std::int64_t index, std::function<void()> completion = nullptr);

protected:
    void initialize() override;
};
