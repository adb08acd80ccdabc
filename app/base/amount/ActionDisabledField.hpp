#pragma once
// A text field without an edit menu: it refuses every edit-menu command (copy, paste, select
// and the rest), so nothing reaches its text but its keyboard.
#include "platform/ui/input/UITextField.hpp"

class ActionDisabledField : public UITextField {
public:
    using UITextField::UITextField;

    bool canPerformAction(UIResponderStandardEditAction /*action*/) const override { return false; }
};
