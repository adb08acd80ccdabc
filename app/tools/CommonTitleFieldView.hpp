#pragma once
// The titled input row of forms and sheets: a title line above a white, bordered field 56
// points high, 24 points in from each side, with an optional view at the field's right.
//
//     auto amount = make<CommonTitleFieldView>(RS::fill_Amount(), "0.00", nullptr, true);
//     auto name = make<CommonTitleFieldView>(title, placeholder);
//     name->isLetter = true;                                      // letters only, upper case
//     address->textFieldTappedBlock = bindWeak(this, &CardApplyViewController::pickAddress);
//
// The caller places the row and gives it a width; its height is the title's + 72. Modes, read
// at each edit or tap:
// - isAmount: Common::amountInput decides every edit (digits and at most one ".", and at most
//   amountPlaces digits after it when that is set);
// - isLetter: an edit is taken only when the whole resulting text is letters (any script, marks
//   included), and the row then writes it in upper case itself (the cursor goes to the end);
// - maxDigits above 0: Common::digitsInput decides every edit (ASCII digits only, at most that
//   many; an edit that would break either is refused whole: a PIN, a card number);
// - textFieldTappedBlock: a tap runs the block; the field never takes the focus or the keyboard.
// With isAmount and isLetter both set the row is an amount row; isAmount and isLetter come
// before maxDigits. Without a mode every edit is
// taken. The border is Color::text() while the field is being edited, else Color::border();
// while the owner marks the text as refused (setRefused(true): an amount above the balance) it
// is Color::systemRed() whatever the focus.
#include "app/base/view/BaseView.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class UILabel;

class CommonTitleFieldView : public BaseView {
public:
    // The plain frame constructor builds nothing: titleLabel and textField stay empty.
    explicit CommonTitleFieldView(CGRect frame = {}) : BaseView(frame) {}
    CommonTitleFieldView(std::string title, std::string placeholder, std::shared_ptr<UIView> rightView = nullptr,
                         bool isAmount = false);

    std::shared_ptr<UILabel> titleLabel;
    std::shared_ptr<UITextField> textField;
    std::function<void()> textFieldTappedBlock;
    bool isAmount = false;
    bool isLetter = false;
    std::size_t maxDigits = 0; // 0: off
    std::optional<std::int64_t> amountPlaces;

    bool isRefused() const { return refused_; }
    void setRefused(bool isRefused);

protected:
    void initialize() override;

private:
    class FieldDelegate;
    friend class FieldDelegate;

    void setupViews();
    // The field's delegate answers for the row (a separate object: the row's textField member
    // and the delegate's textField(...) operation cannot share one name).
    bool shouldBeginEditing(UITextField& field);
    void didBeginEditing(UITextField& field);
    bool shouldChange(UITextField& field, NSRange range, const std::string& replacement);
    bool shouldEndEditing(UITextField& field);

    bool built_ = false;
    bool refused_ = false;
    std::string title_;
    std::string placeholder_;
    std::shared_ptr<UIView> rightView_;
    std::shared_ptr<UITextFieldDelegate> delegate_;
};
