/*
 * Builds the field and button once, then lets the field's text switch the button and the button's
 * tap read the field.
 */
#include "app/login/InviteCodeSheet.hpp"

#include "app/extensions/UIButtonBuilders.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"

void InviteCodeSheet::initialize()
{
    KeyboardSheetPopupView::initialize();
    setupViews();
}

void InviteCodeSheet::setupViews()
{
    titleField_ = make<CommonTitleFieldView>(RS::invite_Code(), RS::invite_Code(), nullptr, false);
    confirmButton_ = colorBackgroundButton(RS::btn_Continue(), {.action = bindWeak(this, &InviteCodeSheet::confirmAction)});
    buildSheet(RS::invite_Code(), titleField_, confirmButton_);

    rx::text(titleField_->textField).orEmpty()
        .subscribe([weak = weakOf(this)](const std::string& text) {
            // The subscription lives in the sheet's own disposeBag, so a strong capture would make
            // the sheet keep itself alive.
            if (auto self = weak.lock()) {
                self->confirmButton_->setEnabled(!text.empty());
            }
        })
        .disposed(disposeBag);
}

void InviteCodeSheet::confirmAction()
{
    // Without a confirmBlock the tap just closes the sheet.
    if (confirmBlock) {
        confirmBlock(titleField_->textField->text().value_or(""));
    }
    dismiss();
}
