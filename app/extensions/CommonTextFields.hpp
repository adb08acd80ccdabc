#pragma once
// The form fields of the sign-in, registration and password pages and the one-field editors:
// one look for every form. The caller sets the placeholder, keyboard, size and layout.
//
//     emailField_ = Common::textField();
//     emailField_->setPlaceholder(RS::email());
//     passwordField_ = Common::passwordTextField();
//
// Both end their editing when the user touches outside them (KeyboardManager).
#include <memory>

class CocoaTextField;

namespace Common {

// A white field with a thin border and radius 6 (on the layer; the field's own cornerRadius
// setting keeps its default), Roboto 14, a grey hint that turns dark while editing and a red
// error line.
std::shared_ptr<CocoaTextField> textField();

// textField() with secure entry and an eye button in a 40 x 56 right view, shown always. The
// button starts selected (closed eye, text hidden); each tap flips it and the entry mode
// together. Editing never turns secure entry back on.
std::shared_ptr<CocoaTextField> passwordTextField();

} // namespace Common
