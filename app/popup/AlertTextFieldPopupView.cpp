/*
 * Lays out an input row between a title and two buttons, and turns both buttons into dismissals.
 * The constraints run unbroken from the top edge through the title, the row and Cancel to the
 * bottom edge, so they settle the popup's height. Confirm reads the text while the popup is still
 * up and passes it on inside the block given to dismiss(), so the receiver runs only after the
 * popup has gone.
 */
#include "app/popup/AlertTextFieldPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <utility>

AlertTextFieldPopupView::AlertTextFieldPopupView(std::string title, std::string fieldTitle, std::string placeholder,
                                                 bool isAmount, ConfirmBlock comfirmBlock)
    : title_(std::move(title)), fieldTitle_(std::move(fieldTitle)), placeholder_(std::move(placeholder)),
      isAmount_(isAmount), comfirmBlock_(std::move(comfirmBlock))
{
}

CGFloat AlertTextFieldPopupView::widthAdaptePercent() const
{
    // Leaves 24 points of the screen free whatever its width: at 390 the share is 366 / 390, which
    // the base turns back into 366.
    return (screenWidth() - 24) / screenWidth();
}

void AlertTextFieldPopupView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void AlertTextFieldPopupView::setupViews()
{
    setBackgroundColor(Color::background());
    layer()->cornerRadius = 6;
    layer()->masksToBounds = true;

    titleLabel_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::roboto_medium(16)).numOfLines(1);
    titleField = make<CommonTitleFieldView>(fieldTitle_, placeholder_, nullptr, isAmount_);
    titleField->setBackgroundColor(Color::background());
    // The popup owns its buttons, so their actions are bound to it weakly; a strong binding would
    // be a cycle.
    cancelButton_ = colorBackgroundButton(RS::btn_Cancel(), {.backgroundColor = Color::border(),
                                                             .action = bindWeak(this, &AlertTextFieldPopupView::cancelAction)});
    confirmButton_ = colorBackgroundButton(RS::btn_Confirm(), {.action = bindWeak(this, &AlertTextFieldPopupView::confirmAction)});

    // The views join the popup before they are constrained, since constraints between views need a
    // common ancestor.
    addSubview(titleLabel_);
    addSubview(titleField);
    addSubview(cancelButton_);
    addSubview(confirmButton_);

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(24);
    });
    titleField->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(titleLabel_->snp().bottom()).offset(40);
    });
    cancelButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.height().equalTo(42);
        make.top().equalTo(titleField->snp().bottom()).offset(60);
        // Cancel alone ties the column to the bottom edge; Confirm copies its top and height.
        make.bottom().equalToSuperview().offset(-24);
    });
    confirmButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(cancelButton_->snp().right()).offset(20);
        make.right().equalToSuperview().offset(-24);
        // Neither button has a width of its own: equal widths share what the margins and the gap
        // leave. In a popup 366 wide that is (366 - 24 - 20 - 24) / 2 = 149 each.
        make.top().height().width().equalTo(cancelButton_);
    });
}

void AlertTextFieldPopupView::cancelAction()
{
    dismiss(); // no block: an earlier dismissBlock goes too
}

void AlertTextFieldPopupView::confirmAction()
{
    // A second tap while the popup closes, or one after it has gone, must not hand the text
    // over again (nor leave a block behind for a later showing).
    if (isDismissing() || !window()) {
        return;
    }
    // A missing text differs from an empty one: the empty text passes the check below and is
    // handed over.
    auto text = titleField->textField->text();
    if (!text) {
        shake(*titleField->textField);
        return;
    }
    // The closure holds its own copies of the block and the text, so it needs neither the popup
    // nor the field when it runs.
    dismiss([block = comfirmBlock_, value = *text] {
        // The block is optional; without one Confirm just closes the popup.
        if (block) {
            block(value);
        }
    });
}
