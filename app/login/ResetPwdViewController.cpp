/*
 * Fills the shared recovery page with the texts, field and action for choosing a new password. A
 * valid password goes out through send(), and only a success reaches backToSignIn().
 */
#include "app/login/ResetPwdViewController.hpp"

#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"

RecoveryStepViewController::Texts ResetPwdViewController::texts() const
{
    return {.title = RS::reset_Pwd(),
            .subtitle = RS::forget_Pwd_New_Tip(),
            .placeholder = RS::new_Password(),
            .button = RS::btn_Confirm()};
}

std::shared_ptr<CocoaTextField> ResetPwdViewController::makeField() const
{
    return Common::passwordTextField();
}

void ResetPwdViewController::continueAction()
{
    // Not trimmed: white space is part of what validatePwd() judges.
    const std::string password = field()->text().value_or("");
    if (!Common::validatePwd(password)) {
        field()->setError(RS::password_Formatter_Error());
        return;
    }
    // email and code must have been set by whoever pushed this page; they are sent unchecked.
    send(API::resetPwd(email, password, code), bindWeak(this, &ResetPwdViewController::backToSignIn));
}

void ResetPwdViewController::backToSignIn()
{
    // On the window: this page is gone a moment later.
    Common::showToast(RS::password_Changed());
    // The new controller serves only if no sign-in screen is below.
    pushNewOrPopExist(*this, make<LoginViewController>());
}
