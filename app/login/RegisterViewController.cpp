/*
 * Builds the sign-up form inside a table header and takes the user as far as the e-mail code page.
 * A ticked box and the popup's "Accept" both lead into gotoVerify(), which checks the entries,
 * requests a code and pushes the next page. The invitation code takes a side path: the sheet
 * reports it to setInvitationCode(), and it waits in invitationCode_ until the server has
 * answered. Views are made first, then added, then bound and constrained, and that order has to
 * stay.
 */
#include "app/login/RegisterViewController.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/IntColor.hpp"
#include "app/extensions/AttributedStringExt.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/login/CodePageCountdown.hpp"
#include "app/login/InviteCodeSheet.hpp"
#include "app/login/view/AccountFormParts.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/login/view/TitleView.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/network/API.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void RegisterViewController::viewDidLoad()
{
    // Has to come before setupViews(), so that the sign-in link is added after the table and lies
    // over it.
    BaseTableViewController::viewDidLoad(); // builds the table and its header
    setupViews();
}

void RegisterViewController::setupTableHeaderViews()
{
    BaseTableViewController::setupTableHeaderViews();
    titleView_ = make<TitleView>(RS::sign_Up(), RS::register_Subtitle());
    emailTextField_ = Common::textField();
    emailTextField_->setDelegate(sharedOf(this));
    emailTextField_->setPlaceholder(RS::email_Address());
    passwordTextField_ = Common::passwordTextField();
    passwordTextField_->setDelegate(sharedOf(this));
    passwordTextField_->setPlaceholder(RS::pwd());
    // The button's selected flag is the only record of the agreement: the tap flips it, the image
    // follows it and continueAction() reads it.
    checkButton_ = chain<UIButton>().normalImage(RI::icon_square_uncheck()).selectedImage(RI::icon_square_check())
                       .action(bindWeak(this, &RegisterViewController::toggleAgreement));
    agreeLabel_ = chain<UILabel>().text(RS::register_Agree_Text()).numOfLines(0).textColor(Color::subText())
                      .font(UIFontExt::roboto(14));
    addViewAction(*agreeLabel_, bindWeak(this, &RegisterViewController::openPrivacy));
    continueButton_ = colorBackgroundButton(RS::btn_Continue(), {.action = bindWeak(this, &RegisterViewController::continueAction)});
    invitationCodeButton_ = colorBackgroundButton(RS::have_Invitation_Code(),
                                                  {.backgroundColor = asUIColor(0xF6F6F6),
                                                   .action = bindWeak(this, &RegisterViewController::showInviteCodeSheet)})
                                .normalTitleColor(Color::text());
    // Constraints between siblings need a common superview, so all the views are added before the
    // first makeConstraints.
    appendSubviews(*tableHeaderView, {titleView_, emailTextField_, passwordTextField_, checkButton_, agreeLabel_,
                                      continueButton_, invitationCodeButton_});
    bindContinueEnabled();

    account_form::layOutTitleAndFields(titleView_, emailTextField_, passwordTextField_);
    checkButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{18, 18});
        make.left().equalTo(passwordTextField_);
        make.top().equalTo(passwordTextField_->snp().bottom()).offset(16);
    });
    // Left and right edges fix the width, so the unlimited lines wrap and the label grows
    // downwards, pushing both buttons with it. The text starts 18 + 12 = 30 points right of the
    // password field's edge.
    agreeLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(checkButton_);
        make.left().equalTo(checkButton_->snp().right()).offset(12);
        make.right().equalTo(passwordTextField_);
    });
    // A left inset of 24 plus centring also fixes the right inset at 24: in a header 375 points
    // wide the button is 327 wide.
    continueButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.height().equalTo(56);
        make.centerX().equalToSuperview();
        make.top().equalTo(agreeLabel_->snp().bottom()).offset(80);
    });
    invitationCodeButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().height().centerX().equalTo(continueButton_);
        make.top().equalTo(continueButton_->snp().bottom()).offset(20);
        // Closes the vertical chain from the title to the last button, which lets Auto Layout work
        // out the header's height from its content. Anything added below this button has to take
        // over the bottom constraint.
        make.bottom().equalToSuperview();
    });
}

void RegisterViewController::setupViews()
{
    signInButton_ = account_form::addBottomLink(*view(), RS::already_Registered(),
                                                bindWeak(this, &RegisterViewController::signInAction));
}

void RegisterViewController::bindContinueEnabled()
{
    // Runs after the button and both fields are made, since it hands them over as they are at that
    // moment. The binding is tied to disposeBag.
    account_form::enableWhileBothFilled(continueButton_, emailTextField_, passwordTextField_, disposeBag);
}

std::optional<bool> RegisterViewController::textFieldShouldBeginEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::text();
    // True lets the editing go ahead; the method never blocks it.
    return true;
}

std::optional<bool> RegisterViewController::textFieldShouldEndEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::subText();
    return true;
}

void RegisterViewController::toggleAgreement()
{
    checkButton_->setSelected(!checkButton_->isSelected());
}

void RegisterViewController::openPrivacy()
{
    Router::router(WebUrls::privcy());
}

void RegisterViewController::showInviteCodeSheet()
{
    // The callback is wired once, together with the sheet, because later taps show the same object
    // again. It is bound weakly since this controller owns the sheet.
    if (!sheet_) {
        sheet_ = make<InviteCodeSheet>();
        sheet_->confirmBlock = bindWeak(this, &RegisterViewController::setInvitationCode);
    }
    sheet_->showPopup(BasePopupView::Style::actionSheet);
}

// Keeps the code for gotoVerify() and shows it on the button. With "AB12" the title becomes the
// label, a colon and AB12 in the theme colour; no code and an empty code both bring back the plain
// title.
void RegisterViewController::setInvitationCode(std::optional<std::string> code)
{
    invitationCode_ = std::move(code);
    if (invitationCode_ && !invitationCode_->empty()) {
        auto title = toATTRM(RS::invite_Code() + ": ");
        title.append(toATTR(*invitationCode_, TextAttributes{.foregroundColor = Color::theme()}));
        invitationCodeButton_->setAttributedTitle(toATTR(title), UIControlState::normal);
    } else {
        // UIKit prefers an attributed title to a plain one, so the old one must be cleared or it
        // would go on hiding the text set next.
        invitationCodeButton_->setAttributedTitle(std::nullopt, UIControlState::normal);
        invitationCodeButton_->setTitle(RS::have_Invitation_Code(), UIControlState::normal);
    }
}

void RegisterViewController::signInAction()
{
    // The new controller is used only when the stack holds no sign-in screen yet.
    pushNewOrPopExist(*this, make<LoginViewController>());
}

void RegisterViewController::continueAction()
{
    if (checkButton_->isSelected()) {
        gotoVerify();
        return;
    }
    // "Accept" lets this one request through; the box stays unticked.
    make<AlertActionPopupView>(std::nullopt, NSAttributedString(RS::register_Agree_Text(), AlertActionPopupView::attributes()),
                               std::vector<AlertActionModel>{{RS::btn_Accept(), AlertActionType::sure,
                                                              bindWeak(this, &RegisterViewController::gotoVerify)}})
        ->showPopup();
}

// Reached with the agreement given. The checks run in order and stop at the first failure, so a
// bad address and a bad password are reported one at a time, and no request leaves before both
// pass.
void RegisterViewController::gotoVerify()
{
    const std::string email = text_services::trimmingWhitespacesAndNewlines(emailTextField_->text().value_or(""));
    const std::string password = passwordTextField_->text().value_or("");
    if (!Common::validateEmail(email)) {
        emailTextField_->setError(RS::format_Error());
        return;
    }
    if (!Common::validatePwd(password)) {
        passwordTextField_->setError(RS::password_Formatter_Error());
        return;
    }
    showLoading(view());
    // The address and password are captured by value: the page must get the address the code went
    // to, even if the fields have changed by the time of the answer. The weak reference lets the
    // form go away meanwhile, and the answer is then dropped.
    API::vcodeSend(email, SendCodeType::email)
        .apiRequest<CommonResponse>([weak = weakOf(this), email, password](const APIModel<CommonResponse>&, std::int64_t code,
                                                                          const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            hideLoading(self->view());
            // A code sent less than a minute ago still works: on to its page as well.
            const auto countdown = codePageCountdown(self->view(), code, msg);
            if (!countdown) {
                return;
            }
            // The inputs are set before the push because the page reads them while loading its
            // view. Its type is left at the default, register_. If the server named 45 seconds,
            // resendIn is 45.
            auto page = make<VerificationCodeViewController>();
            page->email = email;
            page->pwd = password;
            page->invitationCode = self->invitationCode_;
            page->resendIn = *countdown;
            push(*self, page);
        });
}
