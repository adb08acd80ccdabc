/*
 * One column is laid out by constraints, each view hanging from the one above: heading, field,
 * note, button. The controller is also the field's delegate and recolours the border as editing
 * starts and ends. The edit icon only moves the focus to the field, so a tap on the icon and a tap
 * on the field go through the same delegate calls.
 */
#include "app/card/detail/AdjustLimitViewController.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void AdjustLimitViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void AdjustLimitViewController::setupViews()
{
    setTitle(RS::adjust_Limit());
    auto heading = chain<UILabel>().text(RS::total_Quota()).textColor(Color::text()).font(UIFontExt::roboto(14));

    field_ = chain<UITextField>().cornerRadius(6);
    // The width set here stays; the delegate methods below change just the colour of the layer's
    // border.
    makeBorder(*field_, {.width = pixel(), .borderColor = Color::border()});
    field_->setText(std::string("$20,000.00"));
    field_->setTextColor(Color::text());
    field_->setFont(UIFontExt::roboto_medium(20));
    field_->setAttributedPlaceholder(toATTR(RS::adjust_Limit(), TextAttributes{.foregroundColor = Color::subText()}));
    // An empty view serves as padding: text fields have no inset of their own to set, so this
    // moves the text 24 in from the left edge.
    field_->setLeftView(make<UIView>(CGRect{0, 0, 24, 56}));
    field_->setLeftViewMode(UITextFieldViewMode::always);
    field_->setDelegate(sharedOf(this));
    // The icon is centred in this view: 24 + 20 + 24 gives the width of 68 and 18 + 20 + 18 the
    // height of 56, which is also the field's. Change the sizes together.
    auto rightView = make<UIView>(CGRect{0, 0, 68, 56});
    // The weak binding keeps the button, which this controller holds through the field, from
    // holding the controller in turn.
    auto editButton = chain<UIButton>().normalImage(RI::icon_limit_edit()).action(bindWeak(this, &AdjustLimitViewController::editTapped))
                          .asChildOf(*rightView);
    std::shared_ptr<UIButton>(editButton)->setFrame({24, 18, 20, 20});
    field_->setRightView(rightView);
    field_->setRightViewMode(UITextFieldViewMode::always);

    std::string note = RS::adjust_Limit_Range("$1000~$1990");
    note += "\n";
    note += RS::adjust_Limit_Current("$10");
    // The note has a line break in it, and a label shows a single line by default, so the limit on
    // lines is lifted.
    infoLabel_ = chain<UILabel>().text(note).textColor(Color::subText()).font(UIFontExt::roboto(12)).numOfLines(0)
                     .txtAlignment(NSTextAlignment::center);
    auto confirmButton = colorBackgroundButton(RS::btn_Confirm(), {.action = [] {}});
    std::shared_ptr<UIView> confirm = std::shared_ptr<UIButton>(confirmButton);
    // All four must be in the page's view before the constraints, which refer to that view and to
    // one another.
    appendSubviews(*view(), {heading, field_, infoLabel_, confirm});

    std::shared_ptr<UILabel> headingLabel = heading;
    headingLabel->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview().offset(36);
    });
    field_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(headingLabel->snp().bottom()).offset(16);
        make.height().equalTo(56);
    });
    // The note has no height of its own: it grows with its text and pushes the button down.
    infoLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(field_);
        make.top().equalTo(field_->snp().bottom()).offset(16);
    });
    confirm->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(field_);
        make.top().equalTo(infoLabel_->snp().bottom()).offset(80);
        make.height().equalTo(56);
    });
}

void AdjustLimitViewController::editTapped()
{
    // Taking the focus makes the field ask textFieldShouldBeginEditing, so the border changes
    // colour here too.
    field_->becomeFirstResponder();
}

std::optional<bool> AdjustLimitViewController::textFieldShouldBeginEditing(UITextField& textField)
{
    // The colour changes while the field is still asking for permission; returning true then lets
    // the editing begin.
    textField.layer()->borderColor = Color::text();
    return true;
}

// Undoes the colour set at the start of editing; returning true lets the field give up the focus.
std::optional<bool> AdjustLimitViewController::textFieldShouldEndEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::border();
    return true;
}
