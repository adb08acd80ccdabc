/*
 * Shows one text field above a confirm button and saves the field's text through info_change,
 * which supplies the title, the starting text, the rule for the button and the request. Each text
 * the field reports decides the button's state again, a tap on the button sends the text, and a
 * success queues the pop. The subscription and the completion hold the controller weakly, so
 * neither keeps a closed editor alive.
 */
#include "app/tools/InfoChangeViewController.hpp"

#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// In seconds, counted from the completion of a successful save.
constexpr double kPopDelay = 0.5;

} // namespace

void InfoChangeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void InfoChangeViewController::setupViews()
{
    setTitle(info_change::title(type));

    field_ = Common::textField();
    field_->setText(info_change::text(type));
    field_->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(sharedOf(this)));
    field_->setPlaceholder(info_change::title(type));

    button_ = colorBackgroundButton(RS::btn_Confirm(), {.action = bindWeak(this, &InfoChangeViewController::confirmTapped)});

    // The closure dereferences button_, so the button has to exist before this subscription is
    // made.
    rx::text(field_)
        .orEmpty()
        .subscribe([weak = weakOf(this)](const std::string& text) {
            if (auto self = weak.lock()) {
                self->button_->setEnabled(info_change::buttonEnabled(self->type, text));
            }
        })
        .disposed(disposeBag);

    // Both views join the hierarchy before their constraints, which refer to the superview and to
    // each other.
    view()->addSubview(field_);
    view()->addSubview(button_);
    button_->snp().makeConstraints([&](ConstraintMaker& make) {
        // The left inset and the shared centre together fix the width: in a 375-point view the
        // button is 375 - 2 * 24 = 327 wide.
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.height().equalTo(46);
        make.bottom().equalToSuperview().offset(-24);
    });
    field_->snp().makeConstraints([&](ConstraintMaker& make) {
        // Sharing the button's left edge and centre gives the field the button's width too.
        make.left().centerX().equalTo(button_);
        make.top().equalToSuperview().offset(16);
        make.height().equalTo(56);
    });
}

void InfoChangeViewController::confirmTapped()
{
    // A field without text counts as "", the value for which the button is off.
    info_change::confirmAction(type, field_->text().value_or(""), [weak = weakOf(this)] {
        DispatchQueue::main().asyncAfter(kPopDelay, [weak] {
            // The controller may be gone by the time the delay ends; then nothing is popped.
            if (auto self = weak.lock()) {
                pop(*self, true);
            }
        });
    });
}

std::optional<bool> InfoChangeViewController::textFieldShouldBeginEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::text();
    return true;
}

std::optional<bool> InfoChangeViewController::textFieldShouldEndEditing(UITextField& textField)
{
    textField.layer()->borderColor = Color::subText();
    return true;
}
