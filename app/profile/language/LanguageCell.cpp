/*
 * Lays out a table row with a round image, a name and a check mark, and fills it from a model.
 * setupViews creates the three views and pins them; setModel only changes their contents, so it
 * needs setupViews to have run.
 */
#include "app/profile/language/LanguageCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void LanguageCell::setupViews()
{
    BaseTableViewCell::setupViews();
    iconImageView_ = chain<UIImageView>().bgColor(Color::lightBackground()).asChildOf(*contentView());
    // Half of the 30-point side set below, which makes the square a disc, so the two numbers must
    // change together. Clipping cuts the image to that shape.
    iconImageView_->layer()->cornerRadius = 15;
    iconImageView_->setClipsToBounds(true);
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(16)).asChildOf(*contentView());
    selectImageView_ = chain(make<UIImageView>(RI::icon_checkmark())).asChildOf(*contentView());
    selectImageView_->setHidden(true);

    iconImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
        make.width().height().equalTo(30);
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(16);
        make.centerY().equalToSuperview();
    });
    selectImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-36);
        make.centerY().equalToSuperview();
        make.width().height().equalTo(24);
    });
}

void LanguageCell::setModel(std::optional<BaseCellImageSelectModel> model)
{
    model_ = std::move(model);
    if (model_) {
        iconImageView_->setImage(model_->image);
        titleLabel_->setText(model_->title);
        // Set for both values, since a reused cell may still show the mark of the row it had
        // before.
        selectImageView_->setHidden(!model_->select);
    }
}
