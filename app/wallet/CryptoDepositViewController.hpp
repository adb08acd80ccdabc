#pragma once
// The USDT deposit page, made without arguments with `asset` set by the opener before the push.
// Its title is "<currency>-Deposit" for an asset with a currency, else "Deposit". (Its place
// and title only: the crypto deposit feature builds the page.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <optional>

class CryptoDepositViewController : public BaseViewController {
public:
    std::optional<AssetBalanceModel> asset;

    void viewDidLoad() override;
};
