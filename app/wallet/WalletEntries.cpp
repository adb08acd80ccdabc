/*
 * Connects the wallet's entry points to the screens they open, so that callers depend on a table
 * of functions and not on the screen classes. The table is filled with defaults by defaultOpeners
 * and handed out by reference through walletOpeners, so replacing an entry affects later calls,
 * including those from views already on screen. A separate helper picks the asset to deposit to.
 */
#include "app/wallet/WalletEntries.hpp"

#include "app/card/funding/CardDepositViewController.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/wallet/ExchangeViewController.hpp"
#include "app/wallet/AssetsRecordsViewController.hpp"
#include "app/wallet/CodeViewController.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "app/wallet/CryptoWithdrawViewController.hpp"
#include "app/wallet/ScanViewController.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "app/wallet/WalletDetailViewController.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <algorithm>

namespace {

// Fills every opener of the struct. Each call makes a new screen, so no state carries over from an
// earlier visit.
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
    openers->receiveCode = [] { Common::push(make<CodeViewController>()); };
    openers->assetDetail = [](const AssetBalanceModel& asset) {
        auto detail = make<WalletDetailViewController>();
        // Set before the push, because the page builds its title and its buttons from the asset
        // when its view loads. The other openers that hand something over keep the same order.
        detail->setAsset(asset);
        Common::push(detail);
    };
    openers->records = [](const std::optional<AssetBalanceModel>& asset) {
        auto records = make<AssetsRecordsViewController>();
        records->asset = asset;
        Common::push(records);
    };
    openers->cryptoDeposit = [](const AssetBalanceModel& asset) {
        auto page = make<CryptoDepositViewController>();
        page->asset = asset;
        Common::push(page);
    };
    openers->cryptoWithdraw = [](const AssetBalanceModel& asset) {
        auto page = make<CryptoWithdrawViewController>();
        page->asset = asset;
        Common::push(page);
    };
    openers->scan = [] { Common::push(make<ScanViewController>()); };
    openers->scanWithResult = [](const std::function<void(const std::string&)>& block) {
        auto scanner = make<ScanViewController>();
        // The block is the only difference from the plain scan opener, which leaves it unset.
        scanner->scanResultBlock = block;
        Common::push(scanner);
    };
    return openers;
}

} // namespace

WalletOpeners& walletOpeners()
{
    // The function itself is passed, not its result, so the holder can build the defaults when it
    // needs them.
    static ProcessGlobal<WalletOpeners> global(defaultOpeners);
    return global.get();
}

std::optional<AssetBalanceModel> depositAsset(const std::vector<AssetBalanceModel>& assets)
{
    // The search stops at the first match: for a list of one ordinary asset followed by two crypto
    // assets it returns the second element. An empty list ends at end() and gives none.
    const auto crypto = std::find_if(assets.begin(), assets.end(), [](const auto& asset) { return asset.isCrypto(); });
    if (crypto == assets.end()) {
        return std::nullopt;
    }
    // Returns a copy, so the result stays valid after the caller's list changes or goes away.
    return *crypto;
}
