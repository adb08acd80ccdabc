/*
 * Builds a list row around an inner block and fills it from an operation whose icon is either a
 * shipped image or a web address. The views are made once in setupViews, and setModel and
 * setCorner then change the row independently, which suits a row that is reused. Both write to
 * views made in setupViews, so that has to have run first.
 */
#include "app/card/view/DetailOperationCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/web/RemoteImageLoader.hpp"

namespace {

constexpr CGFloat operationSideInset = 24;
constexpr CGFloat cornerRadius = 6;

} // namespace

void DetailOperationCell::setupViews()
{
    BaseTableViewCell::setupViews();
    setBackgroundColor(Color::lightBackground());

    // Framed now, so that setCorner can mask it before the first layout pass.
    container_ = chain<UIView>().bgColor(Color::background()).asChildOf(*contentView());
    container_->setFrame({operationSideInset, 0, screenWidth() - 2 * operationSideInset, rowHeight()});
    iconImageView_ = chain<UIImageView>().asChildOf(*container_);
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).asChildOf(*container_);
    arrowImageView_ = chain(make<UIImageView>(RI::icon_arrow())).asChildOf(*container_);

    // These constraints give the same place as the frame set above, so the early mask still fits
    // after layout: on a 375-point screen x 24, 327 wide and 64 high.
    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview().inset(operationSideInset);
        make.top().bottom().equalToSuperview();
    });
    iconImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        make.centerY().equalToSuperview();
        make.width().height().equalTo(32);
    });
    // Starts 20 + 32 + 16 = 68 from the block's left edge and takes its vertical centre from the
    // icon.
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(16);
        make.centerY().equalTo(iconImageView_->snp().centerY());
    });
    arrowImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-operationSideInset);
        make.centerY().equalToSuperview();
    });
}

// None is stored as well, so model() then reports none although the row still displays its last
// operation.
void DetailOperationCell::setModel(std::optional<CardOperation> model)
{
    model_ = std::move(model);
    updateViews();
}

void DetailOperationCell::updateViews()
{
    if (!model_) {
        return;
    }
    if (model_->local) {
        // A remote load of the row's earlier operation must not land on the shipped icon.
        RemoteImageLoader::shared().cancelLoad(*iconImageView_);
        iconImageView_->setImage(UIImage::named(model_->icon));
    } else {
        setImageUrl(iconImageView_, model_->icon);
    }
    titleLabel_->setText(model_->title);
}

// The free function is called as ::corner because both the parameter and the member function
// corner() hide its name here. Clearing uses radius 0 on all corners, which replaces the old mask
// with one that cuts nothing off the block's corners.
void DetailOperationCell::setCorner(std::optional<UIRectCorner> corner)
{
    corner_ = corner;
    if (corner_) {
        ::corner(*container_, *corner_, cornerRadius);
    } else {
        ::corner(*container_, UIRectCorner::allCorners, 0);
    }
}
