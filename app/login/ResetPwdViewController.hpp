#pragma once
// The new-password step of password recovery, pushed by the e-mail code page with the address
// and the code it checked. "Confirm" sends the new password as typed (8 to 24 allowed
// characters) with the address and the code; after success the key window tells "Password
// changed: sign in with the new one" and the stack goes back to the sign-in screen below, as the
// user left it (a new one is pushed when there is none).
#include "app/login/RecoveryStepViewController.hpp"

#include <string>

class ResetPwdViewController : public RecoveryStepViewController {
public:
    std::string email;
    // The code as typed on the code page; an empty one is not sent.
    std::string code;

protected:
    Texts texts() const override;
    std::shared_ptr<CocoaTextField> makeField() const override;
    void continueAction() override;

private:
    void backToSignIn();
};
