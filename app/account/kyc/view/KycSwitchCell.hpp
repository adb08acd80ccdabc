#pragma once
// The form row with an on/off switch at the right end of its field (the address form's
// default-address row): a KycCell whose field never edits (a tap on it does nothing) and whose
// placeholder is drawn in Color::text, for either kind of row. The switch is the platform's,
// with the on tint Color::systemBlue; a flip by the user calls switchValueChangedBlock with the
// new state. Screens set the switch's state when they draw the row (setOn sends nothing).
#include "app/account/kyc/view/KycCell.hpp"

#include <functional>

class UISwitch;

class KycSwitchCell : public KycCell {
public:
    using KycCell::KycCell;

    std::function<void(bool)> switchValueChangedBlock;
    const std::shared_ptr<UISwitch>& aSwitch() const { return aSwitch_; }

    void setModel(const std::shared_ptr<KycCellModel>& model) override;
    void setAddressModel(const std::shared_ptr<AddressCellModel>& addressModel) override;

    using KycCell::textFieldShouldBeginEditing;
    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;

protected:
    // The switch, its right edge 16 inside a container of its height.
    std::shared_ptr<UIView> createRightView() override;
    virtual void onValueChanged(UISwitch& sender);

private:
    std::shared_ptr<UISwitch> aSwitch_;
};
