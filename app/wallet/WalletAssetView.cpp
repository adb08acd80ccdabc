/*
 * Builds an asset's tile once, from the asset given at construction, and turns a tap on it into a
 * call of the matching wallet opener. The texts are copied from the asset while the views are
 * built, so a changed balance needs a new tile.
 */
#include "app/wallet/WalletAssetView.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/extensions/PicturePlaceholders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void WalletAssetView::initialize()
{
    BaseView::initialize();
    // Without an asset there is nothing to show, and setupViews dereferences asset_ unchecked, so
    // this test is its precondition.
    if (asset_) {
        setupViews();
    }
}

void WalletAssetView::setupViews()
{
    setBackgroundColor(UIColor::white());
    layer()->cornerRadius = 6;
    // The weak capture keeps the tile's own action from holding it alive. Dereferencing asset_
    // inside is sound because the action exists only on a tile built with an asset.
    addViewAction(*this, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            openEntry(walletOpeners().assetDetail, *self->asset_);
        }
    });

    titleView_ = make<ImageTextView>(nullptr, asset_->currency, CommonViewPosition::left, CGSize{30, 30}, Color::text(),
                                     UIFontExt::roboto(16), 16);
    setImageUrl(titleView_->imageView(), asset_->icon, assetIconPlaceholder());
    amountView_ = make<ImageTextView>(RI::icon_arrow(), asset_->balance, CommonViewPosition::right, CGSize{16, 16},
                                      Color::text(), UIFontExt::roboto_medium(16), 10);
    appendSubviews(*this, {titleView_, amountView_});
    titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.centerY().equalToSuperview();
    });
    amountView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalToSuperview();
    });
}
