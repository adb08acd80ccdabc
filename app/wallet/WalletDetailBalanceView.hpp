#pragma once
// The white balance panel of the asset detail page: "Balance" with the security badge, the
// asset's balance as its text, and the asset's main money button under it. The page places it
// and gives its width; its height follows from its content (24 + title + 40 + balance + 40 + 56
// + 24).
//
// Each set of an asset shows its `balance` exactly as the model holds it (no symbol, no
// grouping) and titles the button "Deposit" for a crypto asset, else "Pay/Collect"; setting none
// changes nothing ("0.00" and "Deposit" until the first asset). The button reads the asset at the
// tap: a crypto asset opens the USDT deposit page with that asset (walletOpeners().cryptoDeposit),
// any other the scanner without a result block (walletOpeners().scan); without an asset it does
// nothing. The masking flag is never set, so the balance always shows in clear.
#include "app/base/view/BaseView.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <memory>
#include <optional>

class ImageTextView;
class UIButton;
class UIImageView;
class UILabel;

class WalletDetailBalanceView : public BaseView {
public:
    using BaseView::BaseView;

    const std::optional<AssetBalanceModel>& asset() const { return asset_; }
    void setAsset(std::optional<AssetBalanceModel> asset);

    const std::shared_ptr<ImageTextView>& amountView() const { return amountView_; }
    const std::shared_ptr<UIButton>& depositButton() const { return depositButton_; }

protected:
    void initialize() override;

private:
    void setupViews();
    void depositAction();

    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> securityImageView_;
    std::shared_ptr<ImageTextView> amountView_;
    std::shared_ptr<UIButton> depositButton_;
    bool isSecurity_ = false;
    std::optional<AssetBalanceModel> asset_;
};
