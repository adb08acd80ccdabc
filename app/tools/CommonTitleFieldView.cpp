/*
 * Lays out a title over a text field and answers the field's editing questions by the row's
 * current mode. The field talks to a small delegate object, which forwards to the row through a
 * weak pointer. The mode flags are looked up at the moment of an edit, so they can be set after
 * the row is built. The border colour depends on focus and on the refused mark, and is set again
 * when either changes.
 */
#include "app/tools/CommonTitleFieldView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <utility>

namespace {

constexpr CGFloat titleFieldSideInset = 24;
constexpr CGFloat titleFieldHeight = 56;
constexpr CGFloat fieldTop = 16;

std::shared_ptr<UIView> titleFieldSideSpacer()
{
    // A new view for each call, because a view has a single superview and the field may need one
    // spacer on the left and another on the right.
    return make<UIView>(CGRect{0, 0, 16, titleFieldHeight});
}

} // namespace

// Adapter between the field and the row. It holds the row weakly because the row owns it through
// delegate_; a strong pointer back would make a cycle and neither would be freed. Once the row is
// gone the questions get nullopt, which is no answer rather than a refusal.
class CommonTitleFieldView::FieldDelegate : public UITextFieldDelegate {
public:
    explicit FieldDelegate(std::weak_ptr<CommonTitleFieldView> row) : row_(std::move(row)) {}

    std::optional<bool> textFieldShouldBeginEditing(UITextField& field) override
    {
        auto row = row_.lock();
        return row ? std::optional<bool>(row->shouldBeginEditing(field)) : std::nullopt;
    }
    void textFieldDidBeginEditing(UITextField& field) override
    {
        if (auto row = row_.lock()) {
            row->didBeginEditing(field);
        }
    }
    std::optional<bool> textField(UITextField& field, NSRange range, const std::string& replacement) override
    {
        auto row = row_.lock();
        return row ? std::optional<bool>(row->shouldChange(field, range, replacement)) : std::nullopt;
    }
    std::optional<bool> textFieldShouldEndEditing(UITextField& field) override
    {
        auto row = row_.lock();
        return row ? std::optional<bool>(row->shouldEndEditing(field)) : std::nullopt;
    }

private:
    std::weak_ptr<CommonTitleFieldView> row_;
};

// Stores the arguments and sets built_, which tells initialize that there is a title and a
// placeholder to build the views from.
CommonTitleFieldView::CommonTitleFieldView(std::string title, std::string placeholder, std::shared_ptr<UIView> rightView,
                                           bool isAmount)
    : isAmount(isAmount), built_(true), title_(std::move(title)), placeholder_(std::move(placeholder)),
      rightView_(std::move(rightView))
{
}

void CommonTitleFieldView::initialize()
{
    BaseView::initialize();
    if (built_) {
        setupViews();
    }
}

void CommonTitleFieldView::setupViews()
{
    setBackgroundColor(Color::lightBackground1());
    titleLabel = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::roboto_medium(16));

    textField = chain<UITextField>().bgColor(UIColor::white()).cornerRadius(6);
    textField->layer()->masksToBounds = true;
    textField->setBorderStyle(UITextBorderStyle::none);
    makeBorder(*textField, {.width = 1, .borderColor = Color::border()});
    textField->setFont(UIFontExt::roboto(14));
    textField->setAttributedPlaceholder(
        NSAttributedString(placeholder_, TextAttributes{.foregroundColor = Color::subText()}));
    // The member keeps the adapter alive as long as the row, whatever hold the field has on it.
    delegate_ = std::make_shared<FieldDelegate>(weakOf(this));
    textField->setDelegate(delegate_);
    textField->setLeftView(titleFieldSideSpacer());
    textField->setLeftViewMode(UITextFieldViewMode::always);
    textField->setRightView(rightView_ ? rightView_ : titleFieldSideSpacer());
    textField->setRightViewMode(UITextFieldViewMode::always);

    addSubview(titleLabel);
    addSubview(textField);
    titleLabel->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(titleFieldSideInset);
        make.top().equalToSuperview();
    });
    textField->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(titleFieldSideInset);
        make.right().equalToSuperview().offset(-titleFieldSideInset);
        make.top().equalTo(titleLabel->snp().bottom()).offset(fieldTop);
        make.height().equalTo(titleFieldHeight);
        // Closes the vertical chain of title, 16 points, 56 points and bottom edge, from which the
        // row gets its height; without it nothing would tie that height to the content.
        make.bottom().equalToSuperview();
    });
}

bool CommonTitleFieldView::shouldBeginEditing(UITextField& field)
{
    // A picker row never starts editing, so it leaves secure entry alone: switched on here, it
    // would never be switched off by didBeginEditing.
    if (textFieldTappedBlock) {
        auto block = textFieldTappedBlock; // the block may replace itself
        block();
        return false;
    }
    if (isLetter) {
        field.setSecureTextEntry(true);
    }
    field.layer()->borderColor = refused_ ? Color::systemRed() : Color::text();
    return true;
}

void CommonTitleFieldView::didBeginEditing(UITextField& field)
{
    if (!isLetter) {
        return;
    }
    Common::beginLetterInput(field);
}

bool CommonTitleFieldView::shouldChange(UITextField& field, NSRange range, const std::string& replacement)
{
    // Tested as an optional, not as a number: amountPlaces = 0 counts as set and passes 0 on,
    // while an empty one leads to the call without a limit.
    if (isAmount && amountPlaces) {
        return Common::amountInput(field, range, replacement, *amountPlaces);
    }
    if (isAmount) {
        return Common::amountInput(field, range, replacement);
    }
    if (isLetter) {
        return Common::letterInput(field, range, replacement);
    }
    if (maxDigits > 0) {
        return Common::digitsInput(field, range, replacement, maxDigits);
    }
    return true;
}

bool CommonTitleFieldView::shouldEndEditing(UITextField& field)
{
    field.layer()->borderColor = refused_ ? Color::systemRed() : Color::border();
    return true;
}

// Repaints at once, since the mark may change in the middle of an edit or with no focus at all.
// The begin and end callbacks read refused_ too, so the red border outlasts focus changes until
// the mark is taken back.
void CommonTitleFieldView::setRefused(bool isRefused)
{
    refused_ = isRefused;
    // A row made from a plain frame has no field; the mark is still remembered.
    if (textField) {
        textField->layer()->borderColor = refused_ ? Color::systemRed()
                                          : textField->isFirstResponder() ? Color::text()
                                                                          : Color::border();
    }
}
