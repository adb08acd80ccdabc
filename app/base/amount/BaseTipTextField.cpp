/*
 * Builds a dollar amount field with a tip below it and filters what is entered. Pad keys arrive
 * through keyboard() and the field's own edits through textField(); both apply the same filter, so
 * the two routes accept the same amounts. The owner's closure is called only when editing ends,
 * not on each change.
 */
#include "app/base/amount/BaseTipTextField.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// With two decimals, "12.34" is accepted and "12.345" refused.
constexpr int decimals = 2;

} // namespace

void BaseTipTextField::initialize()
{
    BaseView::initialize();
    if (working_) {
        setupViews();
    }
}

void BaseTipTextField::setupViews()
{
    field_ = make<UITextField>();
    field_->setBorderStyle(UITextBorderStyle::none);
    field_->setTextColor(Color::text());
    field_->setFont(UIFontExt::roboto_bold(21));

    std::shared_ptr<UILabel> prefix =
        chain<UILabel>().text("$ ").textColor(Color::text()).font(UIFontExt::roboto_bold(21)).sizeToFit(true);
    // The width comes from the fitted label, so this must follow sizeToFit; the height is raised
    // to the field's 35 to line the prefix up with the text.
    prefix->setFrame({0, 0, prefix->frame().size.width, 35});
    field_->setLeftView(prefix);
    field_->setLeftViewMode(UITextFieldViewMode::always);

    field_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(sharedOf(this)));
    field_->setInputView(make<KeyboardView>(std::static_pointer_cast<KeyboardViewDelegate>(sharedOf(this)), field_));
    addSubview(field_);

    tipLabel_ = chain<UILabel>()
                    .textColor(Color::subText())
                    .font(UIFontExt::system(12))
                    .numOfLines(0)
                    .sizeToFit(true)
                    .asChildOf(*this);

    field_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(35);
        make.top().equalToSuperview();
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
    });
    tipLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        // Tied to the field above and the view's bottom below, the tip sets the view's height, so
        // a longer text that wraps makes the view taller.
        make.top().equalTo(field_->snp().bottom()).offset(20);
        make.bottom().equalToSuperview();
    });
    makeSeperator(*this, {.position = CommonViewPosition::top, .edge = {47, 15, 0, 15}, .separatorColor = Color::separator()});
}

std::optional<bool> BaseTipTextField::textField(UITextField& textField, NSRange range, const std::string& replacement)
{
    return Common::isValid(textField, range, replacement, decimals);
}

void BaseTipTextField::textFieldDidEndEditing(UITextField& textField)
{
    // The closure is looked up at each end of editing, so it can be set or replaced after
    // creation.
    if (didEndEndingBlock) {
        didEndEndingBlock(textField.text().value_or(""));
    }
}

bool BaseTipTextField::keyboard(KeyboardView& /*keyboard*/, NSRange range, const std::string& replacement)
{
    // A bare view has no field and refuses every edit.
    return field_ && Common::isValid(*field_, range, replacement, decimals);
}
