#pragma once
// The e-mail code sheet that proves the signed-in user before a sensitive action: a bottom sheet
// (KeyboardSheetPopupView: grab bar, title "Enter Verification Code", the code field with a
// "Get Code" button at its right, "Continue") that follows the keyboard.
//
//     auto sheet = make<CvvCodeSheet>(true);
//     sheet->continueBlock = [completion](const std::string& code) { completion(code); };
//     sheet->showPopup(BasePopupView::Style::actionSheet);
//
// Showing it asks the server for a code to the user's own address at once (also while it still
// waits in the popup queue). After each sent code "Get Code" is disabled and counts down 60
// seconds ("59s" ... "0s") on a one-second run-loop timer of the default mode; the tick after
// "0s" enables it again. The answer is read with Common::codeSendAnswer and what it tells shows
// once as a toast near the window's top, clear of the verification's own toast at the centre: a
// new code refused because one was sent less than a minute ago (632: that code still works)
// counts down the seconds the server named instead; any other refusal (631 "Too many wrong codes
// for this address; try again in 57 minutes", in the server's words) starts no countdown and
// leaves the button usable. While a send is in flight further sends are ignored.
//
// The code is the field's text without the white space and line breaks around it (a pasted
// "123456 " or "123456\n" is the code 123456). "Continue" is enabled while that code is six
// ASCII digits (e-mail codes are, and the code goes into a request body unescaped), and acts
// only on such a code and only while a user record is loaded:
// - verify true: the server checks the code against the user's e-mail address; Continue stays
//   disabled while it does. Accepted, the sheet dismisses itself and then hands the code to
//   continueBlock, at most once per sheet. Refused, the sheet stays and tells the refusal once
//   (Common::refusalText, as a window toast: the server's message, or nothing where the request
//   layer has spoken); a code the server answered on is cleared from the field, one that got no
//   answer (the network-error text) stays for another try.
// - verify false: every tap hands the code on at once, unchecked, and the sheet stays.
// A tap on the background closes the sheet without calling continueBlock; abandonBlock then runs
// once, on the main queue, when the sheet has hidden without having handed on a code.
#include "app/popup/KeyboardSheetPopupView.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CommonTitleFieldView;
class Timer;
class UIButton;

class CvvCodeSheet : public KeyboardSheetPopupView {
public:
    explicit CvvCodeSheet(bool verify = true) : verify_(verify) {}
    ~CvvCodeSheet() override;

    // Receives the code; set by the creator before the sheet is shown.
    std::function<void(const std::string& code)> continueBlock;
    // Runs once when the sheet has hidden without handing on a code (the user gave up).
    std::function<void()> abandonBlock;

    // Queues the sheet as the popup base does, then sends the first code.
    void showPopup(Style type = Style::alert, std::shared_ptr<UIViewController> vc = nullptr,
                   Config config = nullptr) override;

    // Leaving its container, the sheet has hidden.
    void didMoveToSuperview() override;

protected:
    void initialize() override;

private:
    void setupViews();
    void setupTimer();
    void tick();
    void getCode();
    void codeSent(std::int64_t code, const std::string& msg);
    void continueAction();
    void verified(const std::string& text, std::int64_t code, const std::string& msg);
    void followField(const std::string& text);

    bool verify_ = true;
    std::shared_ptr<CommonTitleFieldView> titleField_;
    std::shared_ptr<UIButton> getcodeButton_;
    std::shared_ptr<UIButton> continueButton_;
    std::shared_ptr<Timer> timer_;
    int count_ = 60;
    bool sending_ = false;   // a code request is in flight
    bool verifying_ = false; // a verification is in flight
    bool handedOn_ = false;  // a code went (or, verified, is going) to continueBlock
    bool shown_ = false;     // it has been in a container
};

// The text is a verification code as the server issues them: ASCII digits, at least one. Only
// such a text goes into a request body, which is not escaped.
bool isVerificationCode(const std::string& text);
