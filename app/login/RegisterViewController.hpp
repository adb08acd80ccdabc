#pragma once
// The sign-up form, made without arguments: e-mail, password, the agreement tick box, "Continue",
// an optional invitation code from a bottom sheet and, fixed at the bottom, the sign-in link.
// "Continue" (enabled while both fields hold any text) asks for the agreement when the box is
// not ticked ("Accept" lets this one request through, the box stays as it was), checks the
// entries, has a code sent to the address and pushes the e-mail code page with the address, the
// password and the invitation code. When the server refuses a new code because one went to the
// address less than a minute ago (632), that code still works: the page is pushed all the same,
// its Resend waiting the seconds the server named, and a window toast says so once
// (codePageCountdown). Any other refusal (631 "Too many wrong codes for this address; ...")
// is told on the form in the server's words and pushes nothing. The address is taken without
// leading or trailing white space; the password and the invitation code exactly as typed. The form creates no account.
#include "app/base/table/BaseTableViewController.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <memory>
#include <optional>
#include <string>

class CocoaTextField;
class InviteCodeSheet;
class TitleView;
class UIButton;
class UILabel;

class RegisterViewController : public BaseTableViewController, public UITextFieldDelegate {
public:
    void viewDidLoad() override;

    // Only the border colour follows the editing: dark while editing, grey after.
    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldEndEditing(UITextField& textField) override;

protected:
    void setupTableHeaderViews() override;

private:
    // The sign-in link over the bottom of the view.
    void setupViews();
    void bindContinueEnabled();
    void toggleAgreement();
    void openPrivacy();
    void showInviteCodeSheet();
    // Retitles the invitation button after every change of the code.
    void setInvitationCode(std::optional<std::string> code);
    void signInAction();
    void continueAction();
    void gotoVerify();

    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<CocoaTextField> emailTextField_;
    std::shared_ptr<CocoaTextField> passwordTextField_;
    std::shared_ptr<UIButton> checkButton_;
    std::shared_ptr<UILabel> agreeLabel_;
    std::shared_ptr<UIButton> continueButton_;
    std::shared_ptr<UIButton> invitationCodeButton_;
    std::shared_ptr<UIButton> signInButton_;
    std::optional<std::string> invitationCode_;
    // Made at the first tap on the invitation button, then kept with its text.
    std::shared_ptr<InviteCodeSheet> sheet_;
};
