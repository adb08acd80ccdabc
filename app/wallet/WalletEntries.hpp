#pragma once
// Where the wallet tab, its tiles and its payee strip lead. Each opener makes its screen without
// arguments, gives it at most the one property it names and pushes it, animated, on the screen
// on display (Common::push). An opener whose screen the app does not have yet is empty: its
// entry then does nothing, and the feature that brings the screen fills the opener in
// walletOpeners()'s defaults (WalletEntries.cpp), one line each.
//
//     if (auto asset = depositAsset(assets)) { openEntry(walletOpeners().cryptoDeposit, *asset); }
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/TransferModel.hpp"

#include <functional>
#include <type_traits>
#include <optional>
#include <string>
#include <vector>

struct WalletOpeners {
    std::function<void(const AssetBalanceModel&)> cryptoDeposit; // the USDT deposit page, its asset set
    std::function<void(const AssetBalanceModel&)> cryptoWithdraw; // the USDT withdraw page, its asset set
    std::function<void()> transfer;                              // the payee step of a transfer
    std::function<void()> exchange;
    std::function<void()> cardDeposit; // the card deposit page, no card set (it picks its own)
    std::function<void()> receiveCode;
    std::function<void()> scan; // the scanner without a result block: it handles a scan itself
    // The scanner with a result block: it hands the block the text it read, as read.
    std::function<void(const std::function<void(const std::string&)>&)> scanWithResult;
    std::function<void(const AssetBalanceModel&)> assetDetail;
    // The fund-flow records of the asset; none: the records screen without an asset.
    std::function<void(const std::optional<AssetBalanceModel>&)> records;
    std::function<void(const TransferModel&)> transferConfirm; // the payee only: no amount, no currency
};

// The openers of this process (made afresh with the process state; tests may replace one).
WalletOpeners& walletOpeners();

// Runs the opener when it is there.
template <class... Args>
void openEntry(const std::function<void(Args...)>& opener, const std::remove_reference_t<Args>&... args)
{
    if (opener) {
        opener(args...);
    }
}

// The asset "Deposit" opens: the first crypto asset of the list, in list order; none without one.
std::optional<AssetBalanceModel> depositAsset(const std::vector<AssetBalanceModel>& assets);
