/*
 * Draws the hint as a label of its own inside the platform text field and moves it between a
 * resting and a raised look, with a second label below the field for errors. Focus changes flip
 * isHintVisible_, and both they and text assigned in code end in updateHint(), which picks the
 * look from that flag and the current text. The hint is placed from the field's size once, at the
 * first layout; after that a translation raises it and, with hintOnBorder, a new measurement sets
 * its width. initialize() has to run before the rest, because it creates the two labels that other
 * methods use without a check.
 */
#include "app/tools/CocoaTextField.hpp"

#include "app/extensions/UIViewStyling.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIViewAnimation.hpp"
#include "platform/ui/text/NSStringDrawing.hpp"

#include <cmath>
#include <limits>

void CocoaTextField::initialize()
{
    UITextField::initialize();
    // Creates hintLabel_, which configureHint() and the updateHint() inside it dereference, so
    // these two calls cannot change places.
    configureTextField();
    configureHint();
    configureErrorLabel();
    addObservers();
}

void CocoaTextField::configureTextField()
{
    setClearButtonMode(UITextFieldViewMode::whileEditing);
    autocorrectionType = UITextAutocorrectionType::no;
    spellCheckingType = UITextSpellCheckingType::no;
    layer()->borderWidth = borderWidth_;
    layer()->cornerRadius = cornerRadius_;
    hintLabel_ = make<UILabel>();
    hintLabel_->sizeToFit();
    addSubview(hintLabel_);
}

void CocoaTextField::configureHint()
{
    hintLabel_->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    updateHint();
    hintLabel_->setTextColor(inactiveHintColor_);
}

void CocoaTextField::configureErrorLabel()
{
    errorLabel_ = make<UILabel>();
    errorLabel_->setFont(UIFont::systemFont(12));
    errorLabel_->setTextAlignment(NSTextAlignment::right);
    errorLabel_->setTextColor(errorColor_);
    errorLabel_->setAlpha(0);
    addSubview(errorLabel_);
}

void CocoaTextField::addObservers()
{
    // The field holds this action itself, so a strong capture would make the field keep itself
    // alive.
    addAction(UIControlEvents::editingChanged, [weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            self->textFieldDidChange();
        }
    });
}

// ---- appearance ----

void CocoaTextField::setInactiveHintColor(const UIColor& color)
{
    inactiveHintColor_ = color;
    configureHint();
}

void CocoaTextField::setDefaultBackgroundColor(const UIColor& color)
{
    defaultBackgroundColor_ = color;
    setBackgroundColor(color);
}

void CocoaTextField::setBorderColor(const UIColor& color)
{
    borderColor_ = color;
    layer()->borderColor = color;
}

void CocoaTextField::setBorderWidth(CGFloat width)
{
    borderWidth_ = width;
    layer()->borderWidth = width;
}

void CocoaTextField::setCornerRadius(CGFloat radius)
{
    cornerRadius_ = radius;
    layer()->cornerRadius = radius;
}

void CocoaTextField::setErrorColor(const UIColor& color)
{
    errorColor_ = color;
    errorLabel_->setTextColor(color);
}

// ---- text and hint ----

std::optional<std::string> CocoaTextField::placeholder() const
{
    return hintLabel_->text();
}

void CocoaTextField::setPlaceholder(const std::optional<std::string>& placeholder)
{
    hintLabel_->setText(placeholder);
}

void CocoaTextField::setText(const std::optional<std::string>& text)
{
    UITextField::setText(text);
    // updateHint() reads the text when the block runs, so after two assignments in one turn both
    // updates see the second text.
    DispatchQueue::main().async([self = sharedOf(this)] { self->updateHint(); });
}

CGFloat CocoaTextField::hintHeight() const
{
    // Nearly one line of the small font: a line height of 13 gives 13 - 15 / 8 = 11.125.
    return hintFont_.lineHeight() - padding_ / 8;
}

CGFloat CocoaTextField::fittedHintWidth(const UIFont& font) const
{
    const CGSize bounds{std::numeric_limits<float>::max(), hintLabel_->frame().size.height};
    const CGRect measured = boundingRectWithSize(hintLabel_->text().value_or(""), bounds,
                                                 NSStringDrawingOptions::usesLineFragmentOrigin, {.font = font});
    // Widths of 52 and 52.3 both give 53, so the label ends up wider than its text; an empty hint
    // gives 1.
    return std::trunc(measured.size.width) + 1;
}

void CocoaTextField::updateHint()
{
    const auto current = text();
    const bool raised = isHintVisible_ || (current && !current->empty());
    if (raised) {
        // On the border the label is as tall as the field and its text is centred in it, so half
        // the height brings that centre to the top edge: 32 points up in a field 64 high.
        const CGFloat rise = hintOnBorder ? frame().size.height / 2 : hintHeight();
        hintLabel_->setTransform(CGAffineTransform::translation(0, -rise));
        hintLabel_->setFont(hintFont_);
        // Without a font the label's current one is measured, so the small font has to be set
        // first. The resting branch measures before it changes the font and therefore passes the
        // large one.
        handleHintLabelFrame(std::nullopt);
    } else {
        handleHintLabelFrame(hintLargeFont_);
        hintLabel_->setFont(hintLargeFont_);
        hintLabel_->setTransform(CGAffineTransform::identity());
    }
}

void CocoaTextField::handleHintLabelFrame(const std::optional<UIFont>& font)
{
    if (!hintOnBorder) {
        return;
    }
    CGRect frame = hintLabel_->frame();
    frame.size.width = fittedHintWidth(font.value_or(hintLabel_->font()));
    hintLabel_->setFrame(frame);
}

void CocoaTextField::layoutSubviews()
{
    UITextField::layoutSubviews();
    // Only the first layout places the hint; later size changes reach it through the flexible
    // width and height set in configureHint().
    if (initialBoundsWereCalculated_) {
        return;
    }
    const CGSize size = frame().size;
    // In a field 300 wide the hint starts at 15 and is 255 wide, which leaves 30 points free on
    // the right.
    CGRect hint{padding_, 0, size.width - 3 * padding_, size.height};
    hintLabel_->setFrame(hint); // the height first: the text is measured against it
    if (hintOnBorder) {
        hint.size.width = fittedHintWidth(hintLabel_->font());
        hintLabel_->setFrame(hint);
    }
    initialBoundsWereCalculated_ = true;
}

// ---- focus ----

void CocoaTextField::activateTextField()
{
    if (isHintVisible_) {
        return;
    }
    // Set before the animation, because updateHint() reads the flag inside the block.
    isHintVisible_ = true;
    UIView::animate(0.2, [self = sharedOf(this)] {
        self->updateHint();
        self->hintLabel_->setTextColor(self->activeHintColor_);
        self->setBackgroundColor(self->focusedBackgroundColor_);
    });
}

void CocoaTextField::deactivateTextField()
{
    if (!isHintVisible_) {
        return;
    }
    isHintVisible_ = false;
    // When the field holds text, updateHint() leaves the hint raised and only the colours go back.
    UIView::animate(0.3, [self = sharedOf(this)] {
        self->updateHint();
        self->hintLabel_->setTextColor(self->inactiveHintColor_);
        self->setBackgroundColor(self->defaultBackgroundColor_);
        self->layer()->borderColor = self->borderColor_;
    });
}

bool CocoaTextField::becomeFirstResponder()
{
    activateTextField();
    return UITextField::becomeFirstResponder();
}

bool CocoaTextField::resignFirstResponder()
{
    deactivateTextField();
    return UITextField::resignFirstResponder();
}

// ---- geometry ----

CGRect CocoaTextField::textRect(const CGRect& bounds) const
{
    const CGRect rect = UITextField::textRect(bounds);
    // Only the size of the platform's rect is used, not its origin. With a hint height of 11.125
    // and no margin, a rect of 300 by 64 becomes x 15, y 11.125, width 277.5 and height 52.875.
    return {padding_, hintHeight() + margin, rect.size.width - 1.5 * padding_, rect.size.height - hintHeight()};
}

CGRect CocoaTextField::editingRect(const CGRect& bounds) const
{
    return textRect(bounds);
}

CGRect CocoaTextField::placeholderRect(const CGRect& bounds) const
{
    return textRect(bounds);
}

CGRect CocoaTextField::clearButtonRect(const CGRect& bounds) const
{
    CGRect rect = UITextField::clearButtonRect(bounds);
    rect.origin.x -= padding_ / 2;
    return rect;
}

CGSize CocoaTextField::intrinsicContentSize() const
{
    return {bounds().size.width, 64};
}

// ---- error line ----

void CocoaTextField::setError(const std::string& errorString)
{
    UIView::animate(0.4, [label = errorLabel_] { label->setAlpha(1); });
    errorLabel_->setText(errorString);
    // Comes after setText(), because the frame is fitted to the label's new text, and before the
    // shake, which then starts from the final place.
    updateErrorLabelPosition();
    shake(*errorLabel_, 10);
    bringSubviewToFront(hintLabel_);
}

void CocoaTextField::updateErrorLabelPosition()
{
    const CGSize size = frame().size;
    const CGSize fitted = errorLabel_->sizeThatFits({size.width, std::numeric_limits<CGFloat>::max()});
    // The line lies outside the field's bounds: in a field of 300 by 64, a text of 120 by 15 gets
    // x 180 and y 67.75. A field that clips to its bounds would hide it.
    errorLabel_->setFrame({size.width - fitted.width, size.height + padding_ / 4, fitted.width, fitted.height});
}

void CocoaTextField::textFieldDidChange()
{
    // Only the alpha changes; the label keeps its text and frame until the next setError().
    UIView::animate(0.2, [label = errorLabel_] { label->setAlpha(0); });
}
