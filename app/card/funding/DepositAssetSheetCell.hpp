#pragma once
// One row of the asset picker sheet, 62 points high: the asset's icon (30 x 30, 36 from the left),
// its currency, "Available <balance>" with the balance text as the record holds it (no
// formatting, no currency), and a check mark 36 in from the right. The check mark is the cell's
// selected state and nothing else: setSelected shows or hides it, so a reused cell shows the mark
// of the row it now stands for. Assigning an asset refills the row; assigning nothing keeps it.
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <memory>
#include <optional>

class UIImageView;
class UILabel;

class DepositAssetSheetCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;

    CGFloat rowHeight() const override { return 62; }

    const std::optional<AssetBalanceModel>& asset() const { return asset_; }
    void setAsset(const std::optional<AssetBalanceModel>& asset);

    void setSelected(bool selected, bool animated) override;

protected:
    void setupViews() override;

private:
    std::optional<AssetBalanceModel> asset_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UIImageView> selectedImageView_;
};
