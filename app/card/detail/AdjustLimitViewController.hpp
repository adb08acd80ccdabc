#pragma once
// The adjust-limit page: "Total quota" over a limit field that opens with the fixed text
// "$20,000.00" (the placeholder "Adjust limit" shows once it is emptied), an edit icon at the
// field's right that focuses it, the note "The adjustable range is $1000~$1990" and, on the
// next line, "The current amount used is $10", and a Confirm that does nothing: it sends
// nothing, shows nothing and leaves the page open, so it never suggests that a limit changed.
// The field keeps the default keyboard and no filter; what is typed is read by nothing. Its
// border is Color::text() while it is edited and Color::border() otherwise.
#include "app/base/controller/BaseViewController.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <memory>

class UILabel;

class AdjustLimitViewController : public BaseViewController, public UITextFieldDelegate {
public:
    void viewDidLoad() override;

    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldEndEditing(UITextField& textField) override;

private:
    void setupViews();
    void editTapped();

    std::shared_ptr<UITextField> field_;
    std::shared_ptr<UILabel> infoLabel_;
};
