#pragma once
// The page on which the user types the six-digit code sent to an e-mail address. The screen
// that pushes it has had the code sent and sets the inputs before the push:
//
//     auto page = make<VerificationCodeViewController>();
//     page->email = email;               // shown, resent to, verified and registered with
//     page->pwd = password;              // sign-up only
//     page->invitationCode = code;       // sign-up only; none sends no invitation code
//     page->resendIn = wait->seconds;    // when the server refused a new code (632): the
//                                        // earlier code still works, and Resend waits this long
//     push(*this, page);
//
// Sign-up (register_): a correct code creates the account, hands its token to the sign-in state
// and makes a new tab bar the key window's root (also when the page has left the stack by
// then). Password recovery (forgetpwd): a correct code pushes the new-password screen with the
// address and the code, and the page takes itself out of the stack.
//
// Entering sends nothing; the label counts down from resendIn - 1 (59) once a second (a timer in
// the run loop's default mode, so it waits while a scroll is tracked) and, at the tick after
// 0, "Resend" takes its place; "Resend" has a new code sent and the count starts again from 59.
// Resend's answer is read with Common::codeSendAnswer: refused because a code was sent less than
// a minute ago (632), it is told once (that code still works) and counts down the seconds the
// server named; any other refusal (631 too) is told in the server's words and leaves "Resend". The
// keyboard manager shows no toolbar on this page (the code boxes bring their own keypad).
#include "app/base/controller/BaseViewController.hpp"
#include "app/login/VerificationCodeType.hpp"
#include "app/network/CodeResendWait.hpp"

#include <memory>
#include <optional>
#include <string>

class CodeBoxView;
class Timer;
class TitleView;
class UIButton;
class UILabel;

class VerificationCodeViewController : public BaseViewController {
public:
    VerificationCodeType type = VerificationCodeType::register_;
    std::string email;
    std::string pwd;
    std::optional<std::string> invitationCode;
    int resendIn = Common::kCodeResendSeconds;

    ~VerificationCodeViewController() override;

    void viewDidLoad() override;

private:
    void setupViews();
    void setupTimer();
    void startTimer();
    void tick();
    // Sends a new code to `email` ("Resend").
    void requestCode();
    // Checks the boxes' code ("Verfiy"), then goes on by type.
    void verifyCode();
    void register_();
    void forgetpwdNext();
    void codeDidChange(const std::string& text, bool isFinished);
    std::string code() const;

    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<CodeBoxView> codeView_;
    std::shared_ptr<UILabel> resendLabel_;
    std::shared_ptr<UIButton> resendButton_;
    std::shared_ptr<UIButton> verifyButton_;
    std::shared_ptr<Timer> timer_;
    int count_ = 60;
};
