/*
 * Turns the base form row into a switch row. Both model setters let the base fill the row first
 * and then draw the placeholder again in the text colour; the right view carries the switch, whose
 * changes reach the owner's block through onValueChanged().
 */
#include "app/account/kyc/view/KycSwitchCell.hpp"

#include "app/tools/Color.hpp"
#include "platform/ui/controls/UISwitch.hpp"

void KycSwitchCell::setModel(const std::shared_ptr<KycCellModel>& model)
{
    KycCell::setModel(model);
    if (model) {
        showPlaceholder(model->placeholder, Color::text());
    }
}

void KycSwitchCell::setAddressModel(const std::shared_ptr<AddressCellModel>& addressModel)
{
    KycCell::setAddressModel(addressModel);
    if (addressModel) {
        showPlaceholder(addressModel->placeholder, Color::text());
    }
}

std::optional<bool> KycSwitchCell::textFieldShouldBeginEditing(UITextField&)
{
    return false;
}

std::shared_ptr<UIView> KycSwitchCell::createRightView()
{
    aSwitch_ = make<UISwitch>();
    aSwitch_->setOnTintColor(Color::systemBlue());
    // The cell keeps the switch and the switch keeps this action, so a strong capture of the cell
    // would be a cycle that frees neither.
    aSwitch_->addAction(UIControlEvents::valueChanged, [weak = weakOf(this)](UIControl& sender) {
        if (auto cell = weak.lock()) {
            cell->onValueChanged(static_cast<UISwitch&>(sender));
        }
    });
    aSwitch_->sizeToFit();
    const CGSize size = aSwitch_->frame().size;
    aSwitch_->setFrame({0, 0, size.width, size.height});
    auto container = make<UIView>(CGRect{0, 0, size.width + 16, size.height});
    container->addSubview(aSwitch_);
    return container;
}

void KycSwitchCell::onValueChanged(UISwitch& sender)
{
    if (switchValueChangedBlock) {
        switchValueChangedBlock(sender.isOn());
    }
}
