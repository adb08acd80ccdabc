/*
 * Builds two kinds of form field. The plain builder makes and styles a field, and the password
 * builder starts from that same field, so a styling change reaches both. The button's selected
 * state is what decides between hidden and readable text.
 */
#include "app/extensions/CommonTextFields.hpp"

#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/input/KeyboardManager.hpp"

namespace Common {

std::shared_ptr<CocoaTextField> textField()
{
    auto field = make<CocoaTextField>();
    field->setFont(UIFontExt::roboto(14));
    field->setTextColor(Color::text());
    field->layer()->cornerRadius = 6;
    field->setInactiveHintColor(Color::subText());
    field->setActiveHintColor(Color::text());
    field->setFocusedBackgroundColor(Color::background());
    field->setDefaultBackgroundColor(Color::background());
    field->setBorderColor(Color::border());
    field->setErrorColor(Color::error());
    KeyboardManager::setResignOnTouchOutsideMode(*field, KeyboardEnableMode::enabled);
    return field;
}

std::shared_ptr<CocoaTextField> passwordTextField()
{
    auto field = textField();
    // Must agree with the button's starting state below, since a tap copies the button's new state
    // into the field and never reads the field's own.
    field->setSecureTextEntry(true);
    auto container = make<UIView>(CGRect{0, 0, 40, 56});
    // Centred in height: 16 above, 24 for the button and 16 below make 56. The 16 left over in
    // width falls on the right.
    auto eye = make<UIButton>(CGRect{0, 16, 24, 24});
    eye->setImage(RI::icon_eye_open(), UIControlState::normal);
    eye->setImage(RI::icon_eye_close(), UIControlState::selected);
    eye->setSelected(true);
    // The field owns the button through its right view: the action holds the field weakly.
    addAction(*eye, [weak = std::weak_ptr<CocoaTextField>(field)](UIButton& button) {
        button.setSelected(!button.isSelected());
        if (auto field = weak.lock()) {
            field->setSecureTextEntry(button.isSelected());
        }
    });
    container->addSubview(eye);
    field->setRightView(container);
    field->setRightViewMode(UITextFieldViewMode::always);
    return field;
}

} // namespace Common
