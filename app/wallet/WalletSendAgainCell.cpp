/*
 * Builds a picture and a caption in setupViews and afterwards only swaps what they show, so reuse
 * needs no new views or constraints. Both setters write into those views, so setupViews has to
 * come first. isAdd_ and model_ are stored separately: switching to the add look leaves the last
 * payee in model_, so model() alone does not tell which look is showing.
 */
#include "app/wallet/WalletSendAgainCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewPersonPhoto.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/web/RemoteImageLoader.hpp"

void WalletSendAgainCell::setupViews()
{
    BaseCollectionViewCell::setupViews();
    contentView()->setBackgroundColor(Color::lightBackground1());
    iconImageView_ = chain<UIImageView>().cornerRadius(12).bgColor(Color::background()).asChildOf(*contentView());
    iconImageView_->contentMode = UIViewContentMode::scaleAspectFit;
    textLabel_ = chain<UILabel>()
                     .textColor(Color::text())
                     .font(UIFontExt::roboto(14))
                     .txtAlignment(NSTextAlignment::center)
                     .asChildOf(*contentView());
    iconImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{38, 38});
        make.top().equalToSuperview();
        make.centerX().equalToSuperview();
    });
    textLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        // Together with the centring this bounds both sides: a caption wanting 80 points would
        // start at -8 in the 64-point cell, so it is held to 0 and thereby to 64 points wide.
        make.left().greaterThanOrEqualToSuperview();
        make.bottom().equalToSuperview();
    });
}

void WalletSendAgainCell::setIsAdd(bool isAdd)
{
    isAdd_ = isAdd;
    if (isAdd) {
        RemoteImageLoader::shared().cancelLoad(*iconImageView_); // a payee's late photo stays away
        iconImageView_->setImage(RI::icon_wallet_add());
        textLabel_->setText(RS::btn_Add());
    }
}

void WalletSendAgainCell::setModel(const std::optional<TransferModel>& model)
{
    model_ = model;
    if (model) {
        setPersonPhoto(iconImageView_, model->profilePhoto);
        textLabel_->setText(model->nickname);
    }
}
