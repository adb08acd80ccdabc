/*
 * Lays out one picker row from left to right and fills it from an asset record. The views and
 * constraints are built once in setupViews; after that setAsset changes only the contents and
 * setSelected only the mark. Neither touches the other's part, so whoever reuses a cell has to
 * call both.
 */
#include "app/card/funding/DepositAssetSheetCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void DepositAssetSheetCell::setupViews()
{
    BaseTableViewCell::setupViews();
    iconImageView_ = make<UIImageView>();
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(16));
    subtitleLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(14));
    selectedImageView_ = make<UIImageView>(RI::icon_checkmark());
    selectedImageView_->setHidden(true);
    // The views join contentView before any constraint is made, because equalToSuperview needs a
    // parent and constraints between siblings need a common ancestor.
    appendSubviews(*contentView(), {iconImageView_, titleLabel_, subtitleLabel_, selectedImageView_});

    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(36);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{30, 30});
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        // The title starts 82 points from the left: 36 margin, 30 icon, 16 gap.
        make.left().equalTo(iconImageView_->snp().right()).offset(16);
        make.centerY().equalToSuperview();
    });
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().right()).offset(16);
        // An upper limit, so short text may end earlier. The text stops at least 76 points from
        // the right edge (36 + 24 + 16), also on unmarked rows, since a hidden view keeps its
        // constraints.
        make.right().lessThanOrEqualTo(selectedImageView_->snp().left()).offset(-16);
        make.centerY().equalToSuperview();
    });
    selectedImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-36);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{24, 24});
    });
}

void DepositAssetSheetCell::setAsset(const std::optional<AssetBalanceModel>& asset)
{
    asset_ = asset;
    if (!asset) {
        return;
    }
    setImageUrl(iconImageView_, asset->icon);
    titleLabel_->setText(asset->currency);
    subtitleLabel_->setText(RS::available_Amount(asset->balance));
}

void DepositAssetSheetCell::setSelected(bool selected, bool)
{
    // Only the mark: the table's own selection look stays off.
    selectedImageView_->setHidden(!selected);
}
