#pragma once
// The app's button factories. Each takes the title and one options record whose members hold
// the documented defaults, so a caller names only what differs, with designated initialisers
// (in the members' order):
//
//     continueButton_ = colorBackgroundButton(RS::btn_Continue(),
//                                             {.action = bindWeak(this, &CardPhoneViewController::continueAction)})
//                           .asChildOf(*view());
//
// A factory returns the chain (app/extensions/Chain.hpp), so setters may follow; it converts
// to std::shared_ptr<UIButton>. The action goes in the button's one handler slot: a later
// action() replaces it. Every member of an options record has a default member initialiser
// (`= {}` at least): without one, each call that leaves the member out is a warning.
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"

#include <functional>
#include <string>

struct ColorBackgroundButtonOptions {
    UIFont font = UIFontExt::roboto(16);
    CGFloat cornerRadius = 6;
    UIColor backgroundColor = Color::theme();
    UIColor disableBackgroundColor = Color::disable();
    // Runs on touch up inside; without one a tap does nothing.
    std::function<void()> action = {};
};

// The filled, rounded action button of forms, sheets and popups: a white title
// (Color::themeText()) on the background colour, on the disabled background colour while
// disabled. Not sized: callers size it by constraints.
Chain<UIButton> colorBackgroundButton(const std::string& title, ColorBackgroundButtonOptions options = {});
