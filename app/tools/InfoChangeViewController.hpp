#pragma once
// The one-field editor of the user record (the nickname): the current value in a form field and
// a "Confirm" button that is on only for a new, non-empty text. A confirmed change is sent, stored
// in the user record (userInfoChangedNotification) and the editor pops itself 0.5 s later.
//
//     auto editor = make<InfoChangeViewController>();
//     editor->type = InfoChangeType::nickname;
//     Common::push(editor);
#include "app/base/controller/BaseViewController.hpp"
#include "app/tools/InfoChangeType.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <memory>

class CocoaTextField;
class UIButton;

class InfoChangeViewController : public BaseViewController, public UITextFieldDelegate {
public:
    InfoChangeType type = InfoChangeType::nickname;

    void viewDidLoad() override;

    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldEndEditing(UITextField& textField) override;

    // For tests and galleries.
    const std::shared_ptr<CocoaTextField>& field() const { return field_; }
    const std::shared_ptr<UIButton>& button() const { return button_; }

private:
    void setupViews();
    void confirmTapped();

    std::shared_ptr<CocoaTextField> field_;
    std::shared_ptr<UIButton> button_;
};
