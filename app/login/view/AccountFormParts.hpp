#pragma once
// What the sign-in and sign-up forms share: the underlined link at the bottom of the screen that
// leads to the other form, and the rule that enables a form's button.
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

// `button` is enabled exactly while both fields hold at least one character, blanks included.
// The binding holds the button weakly and lives as long as `bag`.
void enableWhileBothFilled(const std::shared_ptr<UIButton>& button, const std::shared_ptr<UITextField>& first,
                           const std::shared_ptr<UITextField>& second, rx::DisposeBag& bag);

} // namespace account_form
