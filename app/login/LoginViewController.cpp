/*
 * Lays out the sign-in form in the table's header and runs the login request from it. The header
 * holds the title, fields and buttons, while the sign-up link is added to the view itself. A tap
 * on the button goes to login(), which reads both fields, shows the loading state and sends the
 * request; its callback ends the loading state and then either shows the refusal or passes the
 * response to handOff. The screen is also the fields' delegate, which is how their borders follow
 * editing.
 */
#include "app/login/LoginViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/account/user/model/LoginRegisterResponse.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/login/ForgetPwdViewController.hpp"
#include "app/login/RegisterViewController.hpp"
#include "app/login/SignInHandOff.hpp"
#include "app/login/view/AccountFormParts.hpp"
#include "app/login/view/TitleView.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void LoginViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setupViews();
}

// The order matters: the views are made first, then appended, because the constraints below refer
// to their superview and to one another, and the binding needs both fields and the button to
// exist.
void LoginViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    titleView_ = make<TitleView>(RS::login_Title(), RS::login_Subtitle());
    emailTextField_ = Common::textField();
    emailTextField_->setText(UserManager::manager().loginEmail());
    emailTextField_->setDelegate(sharedOf(this));
    emailTextField_->setPlaceholder(RS::email_Address());
    passwordTextField_ = Common::passwordTextField();
    passwordTextField_->setDelegate(sharedOf(this));
    passwordTextField_->setPlaceholder(RS::pwd());
    forgetPwdButton_ = textButton(RS::forget_Pwd() + "?",
                                  {.textColor = Color::systemBlue(), .font = UIFontExt::roboto(14),
                                   .action = bindWeak(this, &LoginViewController::forgetPwdAction)});
    signInButton_ = colorBackgroundButton(RS::sign_In(), {.action = bindWeak(this, &LoginViewController::login)});
    appendSubviews(*tableHeaderView, {titleView_, emailTextField_, passwordTextField_, forgetPwdButton_, signInButton_});
    bindSignInEnabled();

    account_form::layOutTitleAndFields(titleView_, emailTextField_, passwordTextField_);
    // The link's right edge follows the password field's. Being 16 below the field and 20 high,
    // with the button another 80 down, it leaves 116 points between field and button.
    forgetPwdButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(passwordTextField_->snp().right());
        make.height().equalTo(20);
        make.top().equalTo(passwordTextField_->snp().bottom()).offset(16);
    });
    signInButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        // The left inset and the shared centre together fix the width: in a header 375 wide the
        // button gets 375 - 2 × 24 = 327.
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.height().equalTo(56);
        make.top().equalTo(forgetPwdButton_->snp().bottom()).offset(80);
        // Closes the vertical chain of constraints, so that the header's height follows from its
        // content.
        make.bottom().equalToSuperview();
    });
}

// The sign-up link sits on the view, under the table's content, above the bottom safe area.
void LoginViewController::setupViews()
{
    signUpButton_ = account_form::addBottomLink(*view(), RS::no_Account(),
                                                bindWeak(this, &LoginViewController::signUpAction));
}

// Enabled exactly while both fields hold at least one character, blanks included.
void LoginViewController::bindSignInEnabled()
{
    account_form::enableWhileBothFilled(signInButton_, emailTextField_, passwordTextField_, disposeBag);
}

// Ends editing, takes both texts before the request starts, and covers the view with the loading
// state until the answer comes. The callback holds the screen weakly, so a pending request doesn't
// keep it alive.
void LoginViewController::login()
{
    view()->endEditing(true);
    const std::string email = emailTextField_->text().value_or("");
    const std::string password = passwordTextField_->text().value_or("");
    showLoading(view());
    API::login(email, password)
        .apiRequest<LoginRegisterResponse>([weak = weakOf(this)](const APIModel<LoginRegisterResponse>& model,
                                                                 std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            // Runs for success and failure alike, before the code is looked at, so neither outcome
            // leaves the loading state on.
            if (self) {
                hideLoading(self->view());
            }
            // A refusal stops here even when the screen is gone; there is then just no view to
            // show it on.
            if (!Common::isSuccess(code)) {
                if (self) {
                    showToast(self->view(), Common::refusalText(code, msg));
                }
                return;
            }
            const LoginRegisterResponse* response = model.asRecord();
            // Doesn't ask for self: handOff needs only the response, so the sign-in completes
            // without the screen. A model that holds no record gives null and is passed over.
            if (response) {
                handOff(*response); // an answer without a token signs nobody in
            }
        });
}

void LoginViewController::forgetPwdAction()
{
    push(*this, make<ForgetPwdViewController>());
}

void LoginViewController::signUpAction()
{
    // A new form is made on each tap, before it is known whether one on the stack will be shown
    // instead.
    pushNewOrPopExist(*this, make<RegisterViewController>());
}

std::optional<bool> LoginViewController::textFieldShouldBeginEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::text();
    // Returning true lets editing go ahead; the method is used only for its moment, to recolour
    // the border.
    return true;
}

std::optional<bool> LoginViewController::textFieldShouldEndEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::subText();
    return true;
}
