#pragma once
// A one-line text field with a floating hint: while the field is empty and not being edited,
// the hint (the text given as placeholder) rests inside the field in a larger font; when the
// field gains the focus, or holds text, the hint rises and shrinks. An error line under the
// field fades in with a shake (setError) and fades out at the user's next edit. The background
// and the border colour follow the focus.
//
//     auto field = make<CocoaTextField>();
//     field->setPlaceholder(RS::email());
//     field->setError(RS::email_Format_Error());
//
// Appearance fields take effect as their setters say; the rest is the platform text field's.
// Assigning text in code moves the hint one main-queue turn later (not animated); the user's
// typing never moves it (the field is active then, the hint already raised).
#include "platform/ui/input/UITextField.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;

class CocoaTextField : public UITextField {
public:
    using UITextField::UITextField;

    // The hint's colour while not editing; a write re-applies it at once, whatever the focus.
    const UIColor& inactiveHintColor() const { return inactiveHintColor_; }
    void setInactiveHintColor(const UIColor& color);
    // The hint's colour while editing; used from the next activation.
    const UIColor& activeHintColor() const { return activeHintColor_; }
    void setActiveHintColor(const UIColor& color) { activeHintColor_ = color; }
    // The background while not editing; a write sets the background at once.
    const UIColor& defaultBackgroundColor() const { return defaultBackgroundColor_; }
    void setDefaultBackgroundColor(const UIColor& color);
    // The background while editing; used from the next activation.
    const UIColor& focusedBackgroundColor() const { return focusedBackgroundColor_; }
    void setFocusedBackgroundColor(const UIColor& color) { focusedBackgroundColor_ = color; }
    // The layer's border colour; a write sets it at once, and every deactivation again.
    const UIColor& borderColor() const { return borderColor_; }
    void setBorderColor(const UIColor& color);
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width);
    // The field's own radius setting, written to the layer at creation and on every write.
    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    const UIColor& errorColor() const { return errorColor_; }
    void setErrorColor(const UIColor& color);

    // With the hint on the border, the raised hint is centred on the top border and its label
    // is only as wide as its text. Read at the first layout and at every hint update.
    bool hintOnBorder = false;
    // Moves the text down by this much below the raised hint.
    CGFloat margin = 0;

    // The hint's text (the platform's own placeholder is never set).
    std::optional<std::string> placeholder() const override;
    void setPlaceholder(const std::optional<std::string>& placeholder) override;
    // Sets the text, then queues updateHint() on the main queue (the field stays alive until then).
    void setText(const std::optional<std::string>& text) override;

    // Shows the text as the error line, right-aligned just under the field: fades in over 0.4 s
    // and shakes. The user's next edit fades it out; a later call replaces the text.
    void setError(const std::string& errorString);

    // Puts the hint in the look that fits the focus and the text: raised when active or when
    // there is text, resting otherwise.
    void updateHint();
    // Into and out of the active look (0.2 s and 0.3 s); each does nothing when already there.
    void activateTextField();
    void deactivateTextField();

    // Activate (or deactivate) first, then the platform's answer; a refused focus does not
    // undo the activation.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // The text sits below the raised hint, padding points in from the left.
    CGRect textRect(const CGRect& bounds) const override;
    CGRect editingRect(const CGRect& bounds) const override;
    CGRect placeholderRect(const CGRect& bounds) const override;
    CGRect clearButtonRect(const CGRect& bounds) const override;
    // The bounds' width and a height of 64.
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    void configureTextField();
    void configureHint();
    void configureErrorLabel();
    void addObservers();
    void handleHintLabelFrame(const std::optional<UIFont>& font);
    CGFloat hintHeight() const;
    // The hint text's width in the font, in whole points, plus 1.
    CGFloat fittedHintWidth(const UIFont& font) const;
    void updateErrorLabelPosition();
    void textFieldDidChange();

    UIColor inactiveHintColor_ = UIColor::gray();
    UIColor activeHintColor_ = UIColor(0, 1, 1);
    UIColor defaultBackgroundColor_ = UIColor::lightGray().withAlphaComponent(0.8);
    UIColor focusedBackgroundColor_ = UIColor::lightGray();
    UIColor borderColor_ = UIColor::lightGray();
    CGFloat borderWidth_ = 1;
    CGFloat cornerRadius_ = 11;
    UIColor errorColor_ = UIColor::red();
    bool isHintVisible_ = false;
    std::shared_ptr<UILabel> hintLabel_;
    std::shared_ptr<UILabel> errorLabel_;
    static constexpr CGFloat padding_ = 15;
    UIFont hintFont_ = UIFont::systemFont(11);
    UIFont hintLargeFont_ = UIFont::systemFont(14);
    bool initialBoundsWereCalculated_ = false;
};
