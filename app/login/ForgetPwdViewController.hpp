#pragma once
// The forgotten-password screen, made without arguments and pushed by the sign-in screen's
// "Forget Password?" link: the user types the account's address, "Continue" has a code sent to
// it and opens the e-mail code page in its forgotten-password mode for that address (also when
// the server refused a new code because the one it sent less than a minute ago still works:
// told once, Resend waiting the seconds it named, as the sign-up form does). The address
// is taken without leading or trailing white space and must be one address as a whole; its
// letter case is kept.
#include "app/login/RecoveryStepViewController.hpp"

class ForgetPwdViewController : public RecoveryStepViewController {
protected:
    Texts texts() const override;
    std::shared_ptr<CocoaTextField> makeField() const override;
    void continueAction() override;
};
