/*
 * Shows one asset of the shared asset cache and lets a tap replace it. The chip keeps its own copy
 * of the record; assetIndex_ serves to mark a row in the sheet, while identity goes by assetId,
 * because a reload may reorder the cache. The default asset and picks pass through setAssetIndex()
 * and setAsset(), which redraw the chip, whereas a reload swaps the record in place and reports a
 * changed balance.
 */
#include "app/card/funding/DepositAmountSelectAssetView.hpp"

#include "app/card/funding/DepositAssetSheet.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

void DepositAmountSelectAssetView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void DepositAmountSelectAssetView::setupViews()
{
    setBackgroundColor(Color::lightBackground());
    iconImageView_ = make<UIImageView>();
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).huggingMore();
    arrowImageView_ = make<UIImageView>(RI::icon_arrow_down());
    appendSubviews(*this, {iconImageView_, titleLabel_, arrowImageView_});
    addViewAction(*this, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->show();
        }
    });
    // The range check in setAssetIndex() covers an empty cache: asset_ then stays empty.
    setAssetIndex(defaultAssetIndex(AssetsManager::manager().assets));
    addObserver(AssetsManager::reloadedNotification, sharedOf(this), &DepositAmountSelectAssetView::assetsReloaded);

    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(10);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{24, 24});
    });
    layoutRow();
}

void DepositAmountSelectAssetView::layoutRow()
{
    // Remade rather than added to, since this runs again on each setEnabledChange(). The chain of
    // constraints gives the chip its width: 10 + 24 + 10 + title + 12 without the arrow, and
    // another 12 + 12 with it.
    titleLabel_->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(10);
        make.centerY().equalToSuperview();
        if (!isEnabledChange_) {
            make.right().equalToSuperview().offset(-12);
        }
    });
    if (!isEnabledChange_) {
        // A hidden view still takes part in layout, so its old constraints would go on holding the
        // title away from the right edge.
        arrowImageView_->snp().removeConstraints();
        return;
    }
    arrowImageView_->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().right()).offset(12);
        make.right().equalToSuperview().offset(-12);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{12, 12});
    });
}

void DepositAmountSelectAssetView::setEnabledChange(bool enabled)
{
    // Set before layoutRow(), which reads it to choose the constraints.
    isEnabledChange_ = enabled;
    arrowImageView_->setHidden(!enabled);
    layoutRow();
}

void DepositAmountSelectAssetView::setAsset(const std::optional<AssetBalanceModel>& asset)
{
    asset_ = asset;
    if (!asset) {
        return;
    }
    if (assetChangedBlock) {
        auto block = assetChangedBlock; // the block may replace itself
        block();
    }
    setImageUrl(iconImageView_, asset->icon);
    titleLabel_->setText(asset->currency);
}

void DepositAmountSelectAssetView::setAssetIndex(std::int64_t index)
{
    const auto& assets = AssetsManager::manager().assets;
    // With three cached assets, 0 to 2 are taken; -1 and 3 leave both the index and the asset as
    // they were.
    if (index < 0 || static_cast<std::size_t>(index) >= assets.size()) {
        return;
    }
    assetIndex_ = index;
    setAsset(assets[static_cast<std::size_t>(index)]);
}

void DepositAmountSelectAssetView::assetsReloaded()
{
    if (!asset_) {
        return;
    }
    const auto& assets = AssetsManager::manager().assets;
    const auto current = std::find_if(assets.begin(), assets.end(),
                                      [&](const AssetBalanceModel& a) { return a.assetId == asset_->assetId; });
    // Reloads that bring the same balance and places end here, so the owner is not called for
    // nothing. Balances are compared as text: "5" and "5.0" count as a change.
    if (current == assets.end() ||
        (current->balance == asset_->balance && current->decimalPlaces == asset_->decimalPlaces)) {
        return;
    }
    assetIndex_ = current - assets.begin();
    asset_ = *current; // the same asset: the icon and currency stay
    auto block = balanceChangedBlock ? balanceChangedBlock : assetChangedBlock;
    if (block) {
        block();
    }
}

void DepositAmountSelectAssetView::show()
{
    auto sheet = make<DepositAssetSheet>();
    sheet->setSelectIndex(assetIndex_);
    // The cache may have been reloaded in another order while the sheet was open: the pick is
    // the asset of the row the user saw, taken from the cache by id.
    sheet->selectBlock = [weak = weakOf(this), weakSheet = std::weak_ptr<DepositAssetSheet>(sheet)](std::int64_t index) {
        auto self = weak.lock();
        auto sheet = weakSheet.lock();
        auto picked = sheet ? sheet->asset(index) : std::nullopt;
        if (!self || !picked) {
            return;
        }
        // The index counts the sheet's rows, not the cache's. If the sheet shows A, B, C and the
        // cache has since become B, C, A, a pick of row 1 is B and is found at cache index 0.
        const auto& assets = AssetsManager::manager().assets;
        auto found = std::find_if(assets.begin(), assets.end(),
                                  [&](const AssetBalanceModel& a) { return a.assetId == picked->assetId; });
        if (found != assets.end()) {
            self->setAssetIndex(found - assets.begin());
        }
    };
    sheet->showPopup(BasePopupView::Style::actionSheet);
}
