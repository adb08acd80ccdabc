#include "app/wallet/WalletEntries.hpp"

#include "app/card/funding/CardDepositViewController.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/wallet/ExchangeViewController.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <algorithm>

namespace {

std::shared_ptr<WalletOpeners> defaultOpeners()
{
    auto openers = std::make_shared<WalletOpeners>();
    openers->cardDeposit = [] { Common::push(make<CardDepositViewController>()); };
    openers->transfer = [] { Common::push(make<TransferViewController>()); };
    openers->exchange = [] { Common::push(make<ExchangeViewController>()); };
    openers->transferConfirm = [](const TransferModel& payee) {
        auto confirm = make<TransferConfirmViewController>();
        confirm->transfer = payee;
        Common::push(confirm);
    };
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
