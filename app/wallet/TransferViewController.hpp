#pragma once
// The payee step of a transfer: "Payee’s email or UID" with a scan button at its right, and
// Next. Made without arguments and pushed (the wallet tab's Transfer, the strip's add item).
//
// Next is enabled exactly while the field holds a text (spaces count: nothing is trimmed) and no
// look-up is under way; a scan that writes the field sends its value-changed event, so Next
// follows it too. Next sends the text unchanged to GET "/user/info/profile" under an indicator
// on the view, one look-up at a time (a double tap pushes one confirmation), and, when the
// answer carries a payee with an id above 0, pushes the confirmation for it; a payee who is the
// signed-in user (the user's own e-mail or number) is told at once ("You cannot transfer to
// yourself") and nothing is pushed. Otherwise nothing is pushed and the view toasts
// answerFailureText (the server's refusal such as "User does not
// exist", the network-error text, or nothing where the request layer has spoken); a screen gone
// by then does nothing.
//
// The scan button asks walletOpeners().scanWithResult for a scanner (nothing until it exists)
// and hands it `scanned`: a receive code (ReceiveCode::read) writes its payee's id into the
// field, any other text is written as read. The block holds the screen weakly. Record opens
// the fund-flow records without an asset (walletOpeners().records).
#include "app/base/controller/BaseViewController.hpp"

#include <memory>
#include <string>

class CommonTitleFieldView;
class UIButton;

class TransferViewController : public BaseViewController {
public:
    void viewDidLoad() override;

private:
    void setupViews();
    void scanAction();
    // What a scan hands the screen.
    void scanned(const std::string& text);
    void nextAction();
    void updateNext();

    std::shared_ptr<CommonTitleFieldView> field_;
    std::shared_ptr<UIButton> nextButton_;
    bool lookingUp_ = false;
};
