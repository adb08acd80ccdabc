#include "app/wallet/WalletEntries.hpp"

#include "app/card/funding/CardDepositViewController.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <algorithm>

namespace {

std::shared_ptr<WalletOpeners> defaultOpeners()
{
    auto openers = std::make_shared<WalletOpeners>();
    openers->cardDeposit = [] { Common::push(make<CardDepositViewController>()); };
    return openers;
}

} // namespace

WalletOpeners& walletOpeners()
{
    static ProcessGlobal<WalletOpeners> global(defaultOpeners);
    return global.get();
}

std::optional<AssetBalanceModel> depositAsset(const std::vector<AssetBalanceModel>& assets)
{
    const auto crypto = std::find_if(assets.begin(), assets.end(), [](const auto& asset) { return asset.isCrypto(); });
    if (crypto == assets.end()) {
        return std::nullopt;
    }
    return *crypto;
}
