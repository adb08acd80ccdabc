#pragma once
// One tile of the wallet tab: a white rounded card with the asset's picture (loaded from its
// icon address, a grey disc until it arrives and when it never does; an empty or invalid
// address loads nothing and keeps the 30-point box) and
// currency on the left, and its balance, as the model holds it, before an arrow on the right. A
// tap anywhere opens the asset's detail page (walletOpeners().assetDetail). The owner gives the
// tile its width and its height (62). The bare creation (make<WalletAssetView>(frame)) builds
// nothing.
#include "app/base/view/BaseView.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <memory>
#include <optional>

class ImageTextView;

class WalletAssetView : public BaseView {
public:
    explicit WalletAssetView(AssetBalanceModel asset) : BaseView(CGRect{}), asset_(std::move(asset)) {}
    explicit WalletAssetView(CGRect frame) : BaseView(frame) {}

    const std::optional<AssetBalanceModel>& asset() const { return asset_; }
    const std::shared_ptr<ImageTextView>& titleView() const { return titleView_; }
    const std::shared_ptr<ImageTextView>& amountView() const { return amountView_; }

protected:
    void initialize() override;

private:
    void setupViews();

    std::optional<AssetBalanceModel> asset_;
    std::shared_ptr<ImageTextView> titleView_;
    std::shared_ptr<ImageTextView> amountView_;
};
