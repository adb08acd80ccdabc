/*
 * Supplies the address step of password recovery. The base class builds the screen from texts()
 * and makeField() and calls continueAction() from its button; that checks the trimmed address and
 * passes the request to the base's sendCode, whose callback opens the code page.
 */
#include "app/login/ForgetPwdViewController.hpp"

#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "platform/foundation/TextServices.hpp"

RecoveryStepViewController::Texts ForgetPwdViewController::texts() const
{
    return {.title = RS::forget_Pwd(),
            .subtitle = RS::forget_Pwd_Email_Tip(),
            .placeholder = RS::email_Address(),
            .button = RS::btn_Continue()};
}

std::shared_ptr<CocoaTextField> ForgetPwdViewController::makeField() const
{
    return Common::textField();
}

void ForgetPwdViewController::continueAction()
{
    const std::string email = text_services::trimmingWhitespacesAndNewlines(field()->text().value_or(""));
    if (!Common::validateEmail(email)) {
        field()->setError(RS::format_Error());
        return;
    }
    // The address is captured by value, so the code page gets the one the request was made for,
    // even if the field is edited meanwhile.
    sendCode(API::vcodeSend(email, SendCodeType::email), [weak = weakOf(this), email](int resendIn) {
        if (auto self = weak.lock()) {
            auto page = make<VerificationCodeViewController>();
            page->email = email;
            page->type = VerificationCodeType::forgetpwd;
            page->resendIn = resendIn;
            push(*self, page);
        }
    });
}
