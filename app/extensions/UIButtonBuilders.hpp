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
// to std::shared_ptr<UIButton>. Each makes a plain custom button and sets no frame and no
// constraints. The action goes in the button's one handler slot: a later action() replaces it;
// without an action a tap does nothing. Every member of an options record has a default member
// initialiser (`= {}` at least): without one, each call that leaves the member out is a warning.
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"

#include <functional>
#include <memory>
#include <string>

class UIImage;

struct UnderLineTextButtonOptions {
    UIColor textColor = Color::theme();
    UIFont font = UIFontExt::system(12);
    std::function<void()> action = {};
};

// A text button whose title is underlined (the title label's attributed text: the title with a
// single underline, taking the label's font and colour), sized to fit.
Chain<UIButton> underLineTextButton(const std::string& title, UnderLineTextButtonOptions options = {});

struct TextButtonOptions {
    UIColor textColor = Color::theme();
    UIFont font = UIFontExt::system(12);
    std::shared_ptr<UIImage> image = {};
    std::function<void()> action = {};
};

// A text button, or an icon-and-text one with `image`, sized to fit.
Chain<UIButton> textButton(const std::string& title, TextButtonOptions options = {});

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

struct ButtonOptions {
    UIFont font = UIFontExt::system(16);
    std::shared_ptr<UIImage> image = {};
    CGFloat cornerRadius = 21.5;
    UIColor backgroundColor = Color::theme();
    UIColor disableBackgroundColor = Color::disable();
    std::function<void()> action = {};
};

// As colorBackgroundButton, with an optional image beside the title. Not sized.
Chain<UIButton> button(const std::string& title, ButtonOptions options = {});
