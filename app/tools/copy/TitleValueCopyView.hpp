#pragma once
// A title over a bordered box holding a value and a copy button (deposit addresses, invite
// codes and links). The button copies the stored value (Common::copyText) and toasts; while the
// value is empty it does nothing, so a view still waiting for its value never wipes the
// clipboard. The view's height comes from its content: 60, or 70 after inviteStyle(). The
// button, an image only, is found by its accessibility identifier "copy " and the title.
//
//     address_ = make<TitleValueCopyView>(RS::recharge_Address(), "");
//     address_->update(model.address);                       // later, when the server answers
#include "app/base/view/BaseView.hpp"

#include <memory>
#include <string>

class UIButton;
class UILabel;

class TitleValueCopyView : public BaseView {
public:
    TitleValueCopyView(std::string title, std::string value) : title_(std::move(title)), value_(std::move(value)) {}

    // The invite look: white background, grey title in 14, value in medium 14, the invite copy
    // icon, and 15 points above and below the value.
    void inviteStyle();
    void update(const std::string& title, const std::string& value);
    // What the button copies from now on, also shown in the value label.
    void update(const std::string& value);

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<UIButton>& copyButton() const { return copyButton_; }

protected:
    void initialize() override;

private:
    void setupViews();
    void copyAction();

    std::string title_;
    std::string value_;
    std::shared_ptr<UILabel> valueLabel_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> copyButton_;
};
