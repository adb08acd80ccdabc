#pragma once
// What the sign-in and sign-up forms share: the underlined link at the bottom of the screen that
// leads to the other form, the layout of the page title over the two fields, and the rule that
// enables a form's button.
#include "platform/ui/controls/UIControl.hpp"

#include <functional>
#include <memory>
#include <string>

class UIButton;
class UITextField;
class UIView;
namespace rx {
class DisposeBag;
}

namespace account_form {

// An underlined 16-point link in the sub-text colour, centred on `view` and 16 points above its
// bottom safe area, 20 high; `action` runs on a tap.
std::shared_ptr<UIButton> addBottomLink(UIView& view, const std::string& text,
                                        std::function<void(UIControl&)> action);

// The title 32 points below the top of its superview at its own size, the e-mail field 45 below
// it and the password field 24 below that, both 56 high, centred and inset 24 on each side.
void layOutTitleAndFields(const std::shared_ptr<UIView>& title, const std::shared_ptr<UIView>& email,
                          const std::shared_ptr<UIView>& password);

// `button` is enabled exactly while both fields hold at least one character, blanks included.
// The binding holds the button weakly and lives as long as `bag`.
void enableWhileBothFilled(const std::shared_ptr<UIButton>& button, const std::shared_ptr<UITextField>& first,
                           const std::shared_ptr<UITextField>& second, rx::DisposeBag& bag);

} // namespace account_form
