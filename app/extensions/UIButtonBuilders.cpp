/*
 * Builds ready-styled buttons by running setters on a new chain and handing that chain back, so
 * callers can go on configuring it. The two filled factories share one helper and differ only in
 * the option defaults and the image, while the two text factories build their chains directly.
 * Each of them wraps the caller's action in the same kind of control handler.
 */
#include "app/extensions/UIButtonBuilders.hpp"

#include "app/extensions/UIColorImage.hpp"
#include "platform/ui/core/UIImage.hpp"

namespace {

// The handler a factory installs: it calls the action when there is one.
UIControl::Action handler(std::function<void()> action)
{
    // The closure owns the action, so whatever the action captured lives as long as the handler
    // does. The test is needed because calling an empty std::function throws, and the options
    // leave the action empty by default.
    return [action = std::move(action)](UIControl&) {
        if (action) {
            action();
        }
    };
}

// The filled button of colorBackgroundButton and button: the title and its font, the action,
// then (after the image, when given) the two background colours and the rounded corners.
Chain<UIButton> filledButton(const std::string& title, const UIFont& font, std::function<void()> action,
                             const std::shared_ptr<UIImage>& image, CGFloat cornerRadius, const UIColor& backgroundColor,
                             const UIColor& disableBackgroundColor)
{
    auto filled = chain<UIButton>()
                      .normalTitle(title)
                      .normalTitleColor(Color::themeText())
                      .font(font)
                      .action(handler(std::move(action)));
    if (image) {
        filled.normalImage(image);
    }
    // Each colour becomes an image because background images are kept per control state: enabling
    // or disabling the button then switches the colour with no further code here.
    filled->setBackgroundImage(asImage(backgroundColor), UIControlState::normal);
    filled->setBackgroundImage(asImage(disableBackgroundColor), UIControlState::disabled);
    return filled.cornerRadius(cornerRadius);
}

} // namespace

Chain<UIButton> underLineTextButton(const std::string& title, UnderLineTextButtonOptions options)
{
    auto underlined = chain<UIButton>()
                          .normalTitle(title)
                          .normalTitleColor(options.textColor)
                          .font(options.font)
                          .sizeToFit(true)
                          .action(handler(std::move(options.action)));
    // The underline is set on the label, not through the button, so the title given to normalTitle
    // stays plain text.
    underlined->titleLabel()->setAttributedText(NSAttributedString(title, {.underlineStyle = NSUnderlineStyle::single}));
    return underlined;
}

Chain<UIButton> textButton(const std::string& title, TextButtonOptions options)
{
    return chain<UIButton>()
        .normalImage(std::move(options.image))
        .normalTitle(title)
        .normalTitleColor(options.textColor)
        .font(options.font)
        .sizeToFit(true)
        .action(handler(std::move(options.action)));
}

Chain<UIButton> colorBackgroundButton(const std::string& title, ColorBackgroundButtonOptions options)
{
    // The options arrive by value, so moving the action out leaves the caller's record untouched.
    // The null image makes filledButton skip its image step.
    return filledButton(title, options.font, std::move(options.action), nullptr, options.cornerRadius,
                        options.backgroundColor, options.disableBackgroundColor);
}

Chain<UIButton> button(const std::string& title, ButtonOptions options)
{
    return filledButton(title, options.font, std::move(options.action), options.image, options.cornerRadius,
                        options.backgroundColor, options.disableBackgroundColor);
}
