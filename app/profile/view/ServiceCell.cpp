/*
 * Builds the customer-service row and fills it from a model. Everything visible sits inside one
 * grey box, so the icon, title and arrow are placed relative to the box and not to the cell.
 * setModel needs the views that setupViews makes.
 */
#include "app/profile/view/ServiceCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void ServiceCell::setupViews()
{
    BaseTableViewCell::setupViews();
    grayContainer_ = chain<UIView>().bgColor(Color::lightBackground1()).cornerRadius(6).asChildOf(*contentView());
    grayContainer_->setClipsToBounds(true);
    iconImageView_ = chain<UIImageView>().asChildOf(*grayContainer_);
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(16)).numOfLines(0).asChildOf(*grayContainer_);
    arrowImageView_ = chain(make<UIImageView>(RI::icon_arrow())).asChildOf(*grayContainer_);

    // The 16 left free above the box separates it from the row before. The box is 88 - 16 = 72
    // high, so the centred 62 icon has 5 above and below, the same as on its left.
    grayContainer_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(16);
        make.bottom().equalToSuperview();
    });
    iconImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().height().equalTo(62);
        make.centerY().equalToSuperview();
        make.left().equalToSuperview().offset(5);
    });
    arrowImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalToSuperview();
    });
    // Fixed on both sides, which gives the title the limited width it needs to wrap into several
    // lines.
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(5);
        make.right().equalTo(arrowImageView_->snp().left()).offset(-5);
        make.centerY().equalToSuperview();
    });
}

void ServiceCell::setModel(std::optional<ServiceModel> model)
{
    // Returns before storing, so model() still describes the icon and title on display.
    if (!model) {
        return;
    }
    model_ = std::move(model);
    setImageUrl(iconImageView_, model_->icon);
    titleLabel_->setText(model_->contactTypeDesc);
}
