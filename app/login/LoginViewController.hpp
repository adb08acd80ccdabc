#pragma once
// The e-mail and password sign-in screen, made without arguments and shown by a push (from the
// welcome page) or as the root of a new stack (the sign-in route).
//
// The e-mail field starts with UserManager's remembered e-mail (the screen never writes it);
// "Sign In" is enabled while both fields hold at least one character, and sends both texts as
// typed. A failure is told once (Common::refusalText) and leaves the form as it was; a
// success with a token hands it to UserManager and makes a new BaseTabBarController the key
// window's root, also when the screen has already left its stack. A success without a token
// (no data, or an empty one) changes nothing. The links push a new ForgetPwdViewController, and
// go back to the RegisterViewController on the stack or push a new one.
#include "app/base/table/BaseTableViewController.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <memory>
#include <optional>

class CocoaTextField;
class TitleView;
class UIButton;

class LoginViewController : public BaseTableViewController, public UITextFieldDelegate {
public:
    void viewDidLoad() override;

    // The field's border: Color::text() when it begins editing, Color::subText() when it ends.
    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldEndEditing(UITextField& textField) override;

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void bindSignInEnabled();
    void login();
    void forgetPwdAction();
    void signUpAction();

    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<CocoaTextField> emailTextField_;
    std::shared_ptr<CocoaTextField> passwordTextField_;
    std::shared_ptr<UIButton> forgetPwdButton_;
    std::shared_ptr<UIButton> signInButton_;
    std::shared_ptr<UIButton> signUpButton_;
};
