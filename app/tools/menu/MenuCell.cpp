/*
 * Lays out an icon and a title side by side, both centred vertically, and fills them from a
 * MenuModel. setupViews() creates the two views that setModel() writes to, so it has to run first.
 */
#include "app/tools/menu/MenuCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void MenuCell::setupViews()
{
    BaseTableViewCell::setupViews();
    iconImageView_ = chain<UIImageView>().asChildOf(*contentView());
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto(14)).asChildOf(*contentView());
    iconImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{18, 18});
        make.left().equalToSuperview().offset(16);
        make.centerY().equalToSuperview();
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(12);
        make.centerY().equalToSuperview();
    });
}

void MenuCell::setModel(const std::optional<MenuModel>& model)
{
    model_ = model;
    // model_ is already replaced here, so after none model() is empty while the former icon and
    // title stay visible.
    if (!model) {
        return;
    }
    iconImageView_->setImage(model->image);
    titleLabel_->setText(model->title);
}
