/*
 * Builds the address card once and refills it whenever a model is set. setupViews() makes the
 * views and their constraints, leaving the bottom edge to setupBottomViews(), which a subclass may
 * replace; setModel() stores the record and hands over to updateViews(), which a subclass may
 * extend. The stored record also serves the edit icon, so a tap opens the form for the address
 * last set.
 */
#include "app/address/view/AddressListCell.hpp"

#include "app/address/AddressAddViewController.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UILabelBuilders.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

CGFloat AddressListCell::rowHeight() const
{
    // The height follows from the constraints, top to bottom: 16 + 12 + 18 + 8 + the address text
    // + 12 makes 66 plus the text in the plain row; the edit row comes to 110.5 plus the text.
    return UITableView::automaticDimension;
}

void AddressListCell::setupViews()
{
    BaseTableViewCell::setupViews();
    setBackgroundColor(Color::lightBackground());
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(6).asChildOf(*contentView());
    nameLabel_ = ::makeLabel("", {.font = UIFontExt::roboto(14), .color = Color::text()}).asChildOf(*container_);
    phoneLabel_ = ::makeLabel("", {.font = UIFontExt::roboto(12), .color = Color::subText()}).asChildOf(*container_);
    defaultLabel_ = chain<EdgeLabel>()
                        .text(RS::address_Default2())
                        .textColor(UIColor::white())
                        .font(UIFontExt::roboto(12))
                        .bgColor(Color::systemBlue())
                        .cornerRadius(1)
                        .edge({0, 5, 0, 5})
                        .asChildOf(*container_);
    addressLabel_ = ::makeLabel("", {.font = UIFontExt::roboto(12), .color = Color::subText()}).asChildOf(*container_);
    editButton_ = chain<UIButton>()
                      .normalImage(RI::icon_limit_edit())
                      .action(bindWeak(this, &AddressListCell::editTapped))
                      .asChildOf(*container_);

    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview().inset(24);
        make.top().equalToSuperview().offset(16);
        make.bottom().equalToSuperview();
    });
    nameLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(12);
        make.top().equalToSuperview().offset(12);
        make.height().equalTo(18);
    });
    phoneLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(nameLabel_->snp().right()).offset(8);
        make.right().lessThanOrEqualToSuperview().offset(-12);
        make.bottom().equalTo(nameLabel_->snp().bottom());
    });
    defaultLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(phoneLabel_->snp().right()).offset(8);
        make.centerY().equalTo(phoneLabel_->snp().centerY());
    });
    addressLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(12);
        make.top().equalTo(nameLabel_->snp().bottom()).offset(8);
        // Leaves 44 free at the right (12 to the icon, its width of 20 and 12 to the card's edge),
        // so a long address does not run under the icon.
        make.right().equalTo(editButton_->snp().left()).offset(-12);
    });
    editButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{20, 20});
        make.right().equalToSuperview().offset(-12);
        make.centerY().equalTo(addressLabel_->snp().centerY());
    });
    // Comes last because the subclass version refers to the address label and the card made above.
    setupBottomViews();
}

void AddressListCell::setupBottomViews()
{
    // Adds to the constraints the label already has; makeConstraints does not remove earlier ones.
    addressLabel_->snp().makeConstraints(
        [&](ConstraintMaker& make) { make.bottom().equalToSuperview().offset(-12); });
}

void AddressListCell::setModel(const std::optional<AddressListModel>& model)
{
    if (!model) {
        return;
    }
    // Stored first, as updateViews() reads model_ without a check.
    model_ = model;
    updateViews();
}

void AddressListCell::updateViews()
{
    nameLabel_->setText(model_->name);
    addressLabel_->setText(model_->detailedAddress);
    phoneLabel_->setText(model_->mobile);
    // Set in both directions, because a reused cell may still show the badge of its former row.
    defaultLabel_->setHidden(!model_->default_);
}

void AddressListCell::editTapped()
{
    if (!model_) {
        return;
    }
    auto form = make<AddressAddViewController>();
    form->addressId = model_->addressId;
    Common::push(form);
}
