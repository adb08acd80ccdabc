#pragma once
// The tappable asset chip of the amount entry: icon (24 x 24), currency and a down arrow on the
// light background. At creation it takes the first default asset of the asset cache (else the
// first asset; nothing when the cache is empty) without calling assetChangedBlock, which the
// owner sets afterwards. Its content is 80 points plus the title wide, 56 plus the title while
// the arrow is hidden (isEnabledChange false, which changes only the look).
//
// Assigning an asset calls assetChangedBlock first (asset() already answers the new one while
// the icon and title still show the old one), then redraws; every assignment does so, the same
// asset included. Assigning nothing stores nothing and keeps the display, with no call.
//
// A tap opens the asset picker sheet with the row of the chip's last pick (or of the default
// asset) marked. A pick is taken as the asset the user saw in the sheet, found by assetId in the
// asset cache as it is when the pick arrives (its current balance, its current index); an asset
// no longer cached leaves the chip as it was.
//
// When the asset cache is reloaded with another balance (or number of places) for the chip's
// asset, the chip takes the new record and calls balanceChangedBlock (assetChangedBlock when
// there is none), so an entry left on the stack offers the balance as it is now. An asset no
// longer cached stays.
#include "app/base/view/BaseView.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class DepositAmountSelectAssetView : public BaseView {
public:
    using BaseView::BaseView;

    bool isEnabledChange() const { return isEnabledChange_; }
    void setEnabledChange(bool enabled);

    const std::optional<AssetBalanceModel>& asset() const { return asset_; }
    void setAsset(const std::optional<AssetBalanceModel>& asset);

    std::function<void()> assetChangedBlock;
    std::function<void()> balanceChangedBlock;

protected:
    void initialize() override;

private:
    void setupViews();
    void show();
    void assetsReloaded();
    // Takes the cached asset at that index, if there is one.
    void setAssetIndex(std::int64_t index);
    // The arrow's constraints and the title's, with or without the arrow.
    void layoutRow();

    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> arrowImageView_;
    bool isEnabledChange_ = true;
    std::optional<AssetBalanceModel> asset_;
    std::int64_t assetIndex_ = 0;
};
