/*
 * Builds one settings row and fills it. setupViews creates the two labels and the arrow and fixes
 * them to the content view; setModel afterwards only swaps the label texts. It uses the labels
 * without a check, so setupViews must have run before a row is given.
 */
#include "app/profile/setting/SettingCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void SettingCell::setupViews()
{
    BaseTableViewCell::setupViews();
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).asChildOf(*contentView());
    contentLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(14)).asChildOf(*contentView());
    arrowImageView_ = chain(make<UIImageView>(RI::icon_arrow())).asChildOf(*contentView());

    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(36);
        make.centerY().equalToSuperview();
    });
    // The value label hangs on the arrow, so both must already be in the content view: views can
    // only be tied to each other once they share an ancestor.
    contentLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(arrowImageView_->snp().left()).offset(-8);
        make.centerY().equalToSuperview();
    });
    arrowImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-36);
        make.centerY().equalToSuperview();
        make.width().height().equalTo(16);
    });
}

void SettingCell::setModel(std::optional<BaseCellModel> model)
{
    model_ = std::move(model);
    // An empty model is stored as well: model() then returns nothing although the labels still
    // show the earlier row.
    if (model_) {
        titleLabel_->setText(model_->title);
        contentLabel_->setText(model_->content);
    }
}
