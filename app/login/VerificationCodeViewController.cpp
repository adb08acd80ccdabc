/*
 * Checks an e-mailed code and then either registers the account or opens the new-password page,
 * depending on type. One repeating timer drives the wait for "Resend": it is paused and resumed
 * through its fire date, and count_ holds the seconds left. The label and the button share one
 * spot, and startTimer() and tick() swap them. Requests hold the page weakly, so a late answer
 * finds it gone instead of keeping it alive.
 */
#include "app/login/VerificationCodeViewController.hpp"

#include "app/account/user/model/LoginRegisterResponse.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/login/view/TitleView.hpp"
#include "app/login/ResetPwdViewController.hpp"
#include "app/login/SignInHandOff.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonBoxInputView.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

VerificationCodeViewController::~VerificationCodeViewController()
{
    // A repeating timer stays scheduled on its run loop until it is invalidated. The check covers
    // a page whose view never loaded and so has no timer.
    if (timer_) {
        timer_->invalidate();
        timer_ = nullptr;
    }
}

void VerificationCodeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The order matters: the label's first text is made from count_, and startTimer() needs both
    // the views and the timer. Inputs changed after this point no longer affect the countdown.
    count_ = resendIn;
    setupViews();
    setupTimer();
    startTimer();
}

void VerificationCodeViewController::setupViews()
{
    titleView_ = make<TitleView>(RS::verify_Title(), RS::verify_Subtitle(email));
    codeView_ = Common::boxInputView();
    codeView_->textDidChangeBlock = bindWeak(this, &VerificationCodeViewController::codeDidChange);
    resendButton_ = textButton(RS::verify_Resend(),
                               {.textColor = Color::systemBlue(), .font = UIFontExt::roboto(12),
                                .action = bindWeak(this, &VerificationCodeViewController::requestCode)});
    resendLabel_ = chain<UILabel>().text(RS::verify_Resend_In(std::to_string(count_))).textColor(Color::text())
                       .font(UIFontExt::roboto(12)).txtAlignment(NSTextAlignment::right);
    verifyButton_ = colorBackgroundButton(RS::verify(), {.action = bindWeak(this, &VerificationCodeViewController::verifyCode)});
    // No digits yet; codeDidChange() enables the button once the boxes report a finished code.
    verifyButton_->setEnabled(false);
    appendSubviews(*view(), {titleView_, codeView_, resendButton_, resendLabel_, verifyButton_});

    titleView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(titleView_->frame().size);
        make.left().equalToSuperview();
        make.top().equalToSuperview().offset(32);
    });
    codeView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(codeView_->frame().size);
        make.centerX().equalToSuperview();
        make.top().equalTo(titleView_->snp().bottom()).offset(30);
    });
    resendButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalTo(codeView_->snp().right());
        make.height().equalTo(20);
        make.top().equalTo(codeView_->snp().bottom()).offset(16);
    });
    // Sits exactly where "Resend" is, with no left edge, so a longer text grows to the left.
    resendLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().height().top().equalTo(resendButton_);
    });
    verifyButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.height().equalTo(56);
        make.top().equalTo(resendButton_->snp().bottom()).offset(80);
    });
}

void VerificationCodeViewController::setupTimer()
{
    timer_ = Timer::scheduledTimer(1, true, bindWeak(this, &VerificationCodeViewController::tick));
    // Scheduling starts the timer, so it is parked at once and no tick comes before startTimer().
    timer_->setFireDate(Date::distantFuture());
}

void VerificationCodeViewController::startTimer()
{
    resendLabel_->setHidden(false);
    resendButton_->setHidden(true);
    // A fire date in the past makes the timer due immediately, then once a second. Callers set
    // count_ first, because the first tick already takes one off.
    timer_->setFireDate(Date::distantPast());
}

// With count_ at 2, the ticks show 1 at once and 0 a second later; the third reaches -1 and swaps
// in "Resend", two seconds after the start. The -1 is never seen, as the label is hidden in the
// same call.
void VerificationCodeViewController::tick()
{
    count_ -= 1;
    resendLabel_->setText(RS::verify_Resend_In(std::to_string(count_)));
    if (count_ >= 0) {
        return;
    }
    timer_->setFireDate(Date::distantFuture());
    resendButton_->setHidden(false);
    resendLabel_->setHidden(true);
    count_ = Common::kCodeResendSeconds;
}

void VerificationCodeViewController::codeDidChange(const std::string&, bool isFinished)
{
    verifyButton_->setEnabled(isFinished);
}

std::string VerificationCodeViewController::code() const
{
    return codeView_->textValue().value_or("");
}

void VerificationCodeViewController::requestCode()
{
    showLoading(view());
    API::vcodeSend(email, SendCodeType::email)
        .apiRequest<CommonResponse>([weak = weakOf(this)](const APIModel<CommonResponse>&, std::int64_t code, const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            hideLoading(self->view());
            const auto answer = Common::codeSendAnswer(code, msg);
            showToast(self->view(), answer.told);
            // Without a countdown the timer stays parked and "Resend" stays visible, so the user
            // can ask again. With 45 seconds the label goes on from 44.
            if (answer.countdown) {
                self->count_ = *answer.countdown;
                self->startTimer();
            }
        });
}

void VerificationCodeViewController::verifyCode()
{
    showLoading(view());
    API::vcodeVerify(email, SendCodeType::email, code())
        .apiRequest<CommonResponse>([weak = weakOf(this)](const APIModel<CommonResponse>&, std::int64_t code,
                                                          const std::string& msg) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            if (!Common::isSuccess(code)) {
                hideLoading(self->view());
                // A wrong or expired code must not end in silence: the digits stay for a retry.
                showToast(self->view(), Common::refusalText(code, msg));
                return;
            }
            // The indicator stays up through the next step.
            switch (self->type) {
            case VerificationCodeType::forgetpwd:
                self->forgetpwdNext();
                break;
            case VerificationCodeType::register_:
                self->register_();
                break;
            }
        });
}

void VerificationCodeViewController::register_()
{
    API::register_(email, invitationCode.value_or(""), pwd, code())
        .apiRequest<LoginRegisterResponse>(
            [weak = weakOf(this)](const APIModel<LoginRegisterResponse>& model, std::int64_t code, const std::string& msg) {
                auto self = weak.lock();
                // The page is needed only for the indicator and the toast, so a missing one must
                // not end the method: the account may have been created, and its token still has
                // to be handed off.
                if (self) {
                    hideLoading(self->view());
                }
                if (!Common::isSuccess(code)) {
                    if (self) {
                        showToast(self->view(), Common::refusalText(code, msg));
                    }
                    return;
                }
                // A success without a record carries no token to hand off.
                if (!model.asRecord()) {
                    return;
                }
                handOff(*model.asRecord()); // with or without the page
            });
}

void VerificationCodeViewController::forgetpwdNext()
{
    auto next = make<ResetPwdViewController>();
    next->email = email;
    next->code = code();
    // Pushed first, then this page is removed from beneath, so going back from the new-password
    // page does not return to a used code.
    push(*this, next);
    removeCurrentInStack(*this);
}
