/*
 * Builds a form with one secure six-digit field and a button, and sends the entry for one card.
 * The field's text feeds followField, a tap runs continueAction, and the reply comes back through
 * answered. All three share sending_, which is set before the request leaves and cleared only by a
 * reply that is not a success, so one sheet has at most one request under way.
 */
#include "app/card/security/PINSheet.hpp"

#include "app/card/security/CvvCodeSheet.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/extensions/StringOperation.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"

namespace {

constexpr std::size_t kPINLength = 6;

} // namespace

void PINSheet::initialize()
{
    KeyboardSheetPopupView::initialize();
    titleField_ = make<CommonTitleFieldView>(RS::piN(), RS::card_Modify_PIN_Placeholder());
    titleField_->maxDigits = kPINLength;
    titleField_->textField->keyboardType = UIKeyboardType::numberPad;
    titleField_->textField->setSecureTextEntry(true);
    continueButton_ = colorBackgroundButton(RS::btn_Continue(), {.action = bindWeak(this, &PINSheet::continueAction)});
    buildSheet(RS::card_Modify_PIN(), titleField_, continueButton_);

    // Subscribed last, because followField uses continueButton_, which has to exist by then.
    rx::text(titleField_->textField).orEmpty().subscribe(bindWeak(this, &PINSheet::followField)).disposed(disposeBag);
}

// Continue follows the field, except while a change is on its way.
void PINSheet::followField(const std::string& text)
{
    continueButton_->setEnabled(!sending_ && length(text) == kPINLength);
}

void PINSheet::continueAction()
{
    const auto text = titleField_->textField->text();
    // Only six ASCII digits go into the body, which is not escaped.
    if (sending_ || !text || text->size() != kPINLength || !isVerificationCode(*text)) {
        return;
    }
    sending_ = true;
    continueButton_->setEnabled(false);
    Common::showLoading();
    API::cardPIN(std::to_string(card_.cardId), *text)
        .apiRequest<CommonResponse>([weak = weakOf(this)](const APIModel<CommonResponse>&, std::int64_t code, const std::string&) {
            Common::hideLoading();
            if (Common::isSuccess(code)) {
                Common::showToast(RS::msg_Successful());
            }
            if (auto self = weak.lock()) {
                self->answered(code);
            }
        });
}

void PINSheet::answered(std::int64_t code)
{
    // After a success sending_ stays true, so typing while the sheet closes cannot enable the
    // button again.
    if (Common::isSuccess(code)) {
        dismiss();
        return;
    }
    sending_ = false;
    // The text may have changed during the request, so the button is worked out afresh: five
    // characters leave it off, six turn it on. sending_ must be false first, since followField
    // reads it.
    followField(titleField_->textField->text().value_or(""));
}
