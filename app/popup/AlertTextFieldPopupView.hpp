#pragma once
// The popup that asks for one value: a title, one titled input row (plain or amount mode) and
// Cancel and Confirm side by side.
//
//     make<AlertTextFieldPopupView>(RS::amount_Setting(), RS::fill_Amount(), "0.00", true,
//                                   [weak = weakOf(this)](const std::string& amount) { ... })
//         ->showPopup();
//
// Confirm closes the popup and, once it has gone, hands the text to the block as typed (the
// empty text included; the caller decides what it accepts). A field that reports no text at all
// shakes and the popup stays. Cancel closes it without a result and drops any earlier
// dismissBlock. A tap while the popup is closing, or after it has gone, does nothing, so the
// block runs at most once. The popup is 24 points narrower than the screen.
#include "app/popup/BasePopupView.hpp"

#include <functional>
#include <memory>
#include <string>

class CommonTitleFieldView;
class UIButton;
class UILabel;

class AlertTextFieldPopupView : public BasePopupView {
public:
    using ConfirmBlock = std::function<void(const std::string&)>;

    AlertTextFieldPopupView(std::string title, std::string fieldTitle, std::string placeholder, bool isAmount = false,
                            ConfirmBlock comfirmBlock = nullptr);

    CGFloat widthAdaptePercent() const override;

    // The input row, open to the popup's users.
    std::shared_ptr<CommonTitleFieldView> titleField;

protected:
    void initialize() override;

private:
    void setupViews();
    void cancelAction();
    void confirmAction();

    std::string title_;
    std::string fieldTitle_;
    std::string placeholder_;
    bool isAmount_ = false;
    ConfirmBlock comfirmBlock_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> cancelButton_;
    std::shared_ptr<UIButton> confirmButton_;
};
