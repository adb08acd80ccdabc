#pragma once
// The form text field with a floating hint: while the field is empty and not edited, the hint
// (the text given as placeholder) rests inside it in the 14-point font; when the field takes the
// focus, or holds text, the hint rises by hintHeight() and shrinks to 11 points. The field also
// changes its background and hint colour with the focus, and shows an error line under its
// bottom edge (setError), which fades in with a shake and fades out at the user's next edit.
//
//     auto field = make<CocoaTextField>();
//     field->setPlaceholder("E-mail");
//     field->setBorderColor(Color::border());
//     field->setError("Wrong format");
//
// Looks that stay until they are assigned: the layer takes borderWidth and cornerRadius at
// creation, but the border colour and the background stay the platform's until borderColor or
// defaultBackgroundColor is assigned, or until the field first loses the focus.
//
// The hint: its frame is computed once, at the first layout pass (x 15, y 0, the field's height,
// the field's width - 45, or the text's width with hintOnBorder); later size changes reach it
// through autoresizing only. Focus changes animate it (0.2 s in, 0.3 s out). Assigning text in
// code updates it one main-queue turn later without animation (the queued work holds the
// field); the user's typing does not, as the field is active then and the hint already raised.
//
// Focus: becomeFirstResponder() activates the look first and resignFirstResponder() deactivates
// it first; when the platform refuses (a delegate answers false, the field is in no window), the
// look goes back at once to what it was before the call.
//
// The error line lies outside the bounds, right-aligned, 3.75 points under the bottom edge; its
// text stays in the label after the fade-out, until the next setError.
#include "platform/ui/input/UITextField.hpp"

#include <memory>
#include <optional>
#include <string>

class UILabel;

class CocoaTextField : public UITextField {
public:
    using UITextField::UITextField;

    // ---- appearance ----
    // The hint's colour while inactive: a write recolours the hint at once, whatever the focus.
    const UIColor& inactiveHintColor() const { return inactiveHintColor_; }
    void setInactiveHintColor(const UIColor& color);
    // The hint's colour while active: used at the next activation.
    const UIColor& activeHintColor() const { return activeHintColor_; }
    void setActiveHintColor(const UIColor& color) { activeHintColor_ = color; }
    // The background while inactive: a write sets the background at once.
    const UIColor& defaultBackgroundColor() const { return defaultBackgroundColor_; }
    void setDefaultBackgroundColor(const UIColor& color);
    // The background while active: used at the next activation.
    const UIColor& focusedBackgroundColor() const { return focusedBackgroundColor_; }
    void setFocusedBackgroundColor(const UIColor& color) { focusedBackgroundColor_ = color; }
    // Written to the layer at once (and the border colour again at each deactivation).
    const UIColor& borderColor() const { return borderColor_; }
    void setBorderColor(const UIColor& color);
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width);
    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    const UIColor& errorColor() const { return errorColor_; }
    void setErrorColor(const UIColor& color);

    // The raised hint sits on the top border (moved up by half the field's height) and its
    // label is as wide as its text. Read at the first layout and at every hint update.
    bool hintOnBorder = false;
    // Moves the text rectangles down.
    CGFloat margin = 0;

    // True while the field is active (between activateTextField and deactivateTextField).
    bool isHintVisible() const { return isHintVisible_; }

    // ---- the platform field, overridden ----
    // The hint's text: the platform draws no placeholder of its own.
    std::optional<std::string> placeholder() const override;
    void setPlaceholder(const std::optional<std::string>& placeholder) override;
    // Queues updateHint() on the main queue after the write.
    void setText(const std::optional<std::string>& text) override;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Below the raised hint: x 15, y hintHeight() + margin, the platform's width - 22.5 and
    // height - hintHeight().
    CGRect textRect(const CGRect& bounds) const override;
    CGRect editingRect(const CGRect& bounds) const override;
    CGRect placeholderRect(const CGRect& bounds) const override;
    // The platform's, 7.5 points further left.
    CGRect clearButtonRect(const CGRect& bounds) const override;
    // The current width, 64 high whatever the fonts.
    CGSize intrinsicContentSize() const override;
    void layoutSubviews() override;

    // ---- behaviour ----
    // Fades the error line in (0.4 s), sets its text, places it under the field, shakes it by 10
    // points and brings the hint back to the front. Only the user's next edit hides it.
    virtual void setError(const std::string& errorString);
    // Raised or resting, from the focus state and the text.
    virtual void updateHint();
    // Into the active look (0.2 s) and out of it (0.3 s); a second call in a row does nothing.
    virtual void activateTextField();
    virtual void deactivateTextField();

    // The distance the normal hint rises: the 11-point line height - 1.875.
    CGFloat hintHeight() const;

    const std::shared_ptr<UILabel>& hintLabel() const { return hintLabel_; }
    const std::shared_ptr<UILabel>& errorLabel() const { return errorLabel_; }

protected:
    void initialize() override;

private:
    // What a refused focus change puts back.
    struct Look {
        bool hintVisible = false;
        UIColor hintColor;
        std::optional<UIColor> background;
    };
    Look currentLook() const;
    void restoreLook(const Look& look);

    void initializeTextField();
    void configureTextField();
    void configureHint();
    void configureErrorLabel();
    void addObservers();
    // With hintOnBorder, the hint label takes its text's width in `font` (else its own font).
    void handleHintLabelFrame(const std::optional<UIFont>& font);
    CGFloat hintTextWidth(const UIFont& font) const;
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
    CGFloat padding_ = 15;
    UIFont hintFont_ = UIFont::systemFont(11);
    UIFont hintLargeFont_ = UIFont::systemFont(14);
    bool initialBoundsWereCalculated_ = false;
};
