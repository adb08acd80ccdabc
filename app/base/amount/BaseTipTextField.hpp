#pragma once
// A dollar amount input: a borderless field in bold 21 with a fixed "$ " in front, the app's
// number pad as its keyboard, a separator line 12 points under the field and a grey tip text
// (set by the owner) under the line. Every edit, typed on the pad or pasted, passes the amount
// filter with two decimals (Common::isValid judges the text the edit would give). The owner
// hears the final text when editing ends:
//
//     auto amount = make<BaseTipTextField>();
//     amount->tipLabel()->setText(RS::...());
//     amount->didEndEndingBlock = bindWeak(this, &Screen::amountEntered);
//
// Layout from the top: the field 0 to 35, the line at 47 (15 in from both sides), the tip from
// 55 to the bottom; with an empty tip the view fits at 55 high.
#include "app/base/amount/KeyboardView.hpp"
#include "app/base/view/BaseView.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <functional>
#include <memory>
#include <string>

class UILabel;

class BaseTipTextField : public BaseView, public UITextFieldDelegate, public KeyboardViewDelegate {
public:
    BaseTipTextField() : BaseView(CGRect{}), working_(true) {}
    // A bare view: nothing built.
    explicit BaseTipTextField(CGRect frame) : BaseView(frame) {}

    // Called each time editing ends, with the field's text ("" when empty).
    std::function<void(const std::string&)> didEndEndingBlock;

    const std::shared_ptr<UITextField>& field() const { return field_; }
    const std::shared_ptr<UILabel>& tipLabel() const { return tipLabel_; }

    // ---- the field's delegate (pastes and the platform keyboard) ----
    std::optional<bool> textField(UITextField& textField, NSRange range, const std::string& replacement) override;
    void textFieldDidEndEditing(UITextField& textField) override;

    // ---- the pad's delegate ----
    bool keyboard(KeyboardView& keyboard, NSRange range, const std::string& replacement) override;

protected:
    void initialize() override;

private:
    void setupViews();

    bool working_ = false;
    std::shared_ptr<UITextField> field_;
    std::shared_ptr<UILabel> tipLabel_;
};
