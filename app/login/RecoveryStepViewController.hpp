#pragma once
// The page shared by the two steps of password recovery (the forgotten-password and the
// new-password screens): the recovery picture, a title, a subtitle, one form field and the
// filled button 16 points above the bottom safe area, 24 points in from the sides. The button
// is enabled while the field holds any text (spaces count); the field's border is dark while it
// is edited. A step gives its texts and field, checks the text in continueAction() and sends
// its request through send():
//
//     void continueAction() override
//     {
//         if (!check(field()->text().value_or(""))) { field()->setError(...); return; }
//         send(API::resetPwd(...), bindWeak(this, &Step::next));
//     }
#include "app/base/controller/BaseViewController.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class API;
class CocoaTextField;
class UIButton;
class UIImageView;
class UILabel;

class RecoveryStepViewController : public BaseViewController, public UITextFieldDelegate {
public:
    void viewDidLoad() override;

    // Only the border colour follows the editing: dark while editing, grey after.
    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldEndEditing(UITextField& textField) override;

protected:
    struct Texts {
        std::string title = {};
        std::string subtitle = {};
        std::string placeholder = {};
        std::string button = {};
    };
    virtual Texts texts() const = 0;
    // The step's field, as the form factories make it.
    virtual std::shared_ptr<CocoaTextField> makeField() const = 0;
    // The button's action.
    virtual void continueAction() = 0;

    const std::shared_ptr<CocoaTextField>& field() const { return textField_; }
    // Shows the indicator on the view and sends the request; the answer hides it and, on
    // success, runs `next` while the screen still exists. A failure is told once
    // (Common::refusalText): by the request layer, else by a toast of this screen.
    void send(const API& api, std::function<void()> next);
    // The same for a request of a new code: `next` gets the seconds until another may be asked
    // for, the full minute after a sent code; a refusal because the code sent less than a minute
    // ago still works (632) goes on too, with the seconds the server named, told once as a
    // window toast, which stays through the push of the next page; any other refusal (631 too)
    // is told on this screen in the server's words (codePageCountdown).
    void sendCode(const API& api, std::function<void(int resendIn)> next);

private:
    void setupViews();

    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<CocoaTextField> textField_;
    std::shared_ptr<UIButton> continueButton_;
};
