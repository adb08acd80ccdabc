#include "app/tools/CocoaTextField.hpp"

#include "app/extensions/UIViewStyling.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/text/NSStringDrawing.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

void CocoaTextField::initialize()
{
    UITextField::initialize();
    hintLabel_ = make<UILabel>();
    hintLabel_->sizeToFit();
    errorLabel_ = make<UILabel>();
    initializeTextField();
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

// ---- the platform field, overridden ----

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
    DispatchQueue::main().async([self = sharedOf(this)] { self->updateHint(); });
}

bool CocoaTextField::becomeFirstResponder()
{
    Look before = currentLook();
    activateTextField();
    bool became = UITextField::becomeFirstResponder();
    if (!became && !isEditing()) {
        restoreLook(before); // a refused focus must not look focused
    }
    return became;
}

bool CocoaTextField::resignFirstResponder()
{
    Look before = currentLook();
    deactivateTextField();
    bool resigned = UITextField::resignFirstResponder();
    if (!resigned && isEditing()) {
        restoreLook(before); // still edited: keep the focused look
    }
    return resigned;
}

CocoaTextField::Look CocoaTextField::currentLook() const
{
    return {isHintVisible_, hintLabel_->textColor(), backgroundColor()};
}

void CocoaTextField::restoreLook(const Look& look)
{
    // The border colour is left alone: deactivation writes borderColor, which stays the colour
    // of an inactive field from then on.
    isHintVisible_ = look.hintVisible;
    hintLabel_->setTextColor(look.hintColor);
    setBackgroundColor(look.background);
    updateHint();
}

CGRect CocoaTextField::textRect(const CGRect& bounds) const
{
    CGRect rect = UITextField::textRect(bounds);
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

void CocoaTextField::layoutSubviews()
{
    UITextField::layoutSubviews();
    if (initialBoundsWereCalculated_ || !hintLabel_) {
        return;
    }
    CGRect field = frame();
    CGFloat width = hintOnBorder ? hintTextWidth(hintLabel_->font()) : field.size.width - 3 * padding_;
    hintLabel_->setFrame({padding_, 0, width, field.size.height});
    initialBoundsWereCalculated_ = true;
}

// ---- the hint ----

void CocoaTextField::initializeTextField()
{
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
    errorLabel_->setFont(UIFont::systemFont(12));
    errorLabel_->setTextAlignment(NSTextAlignment::right);
    errorLabel_->setTextColor(errorColor_);
    errorLabel_->setAlpha(0);
    addSubview(errorLabel_);
}

void CocoaTextField::addObservers()
{
    addAction(UIControlEvents::editingChanged, [weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            self->textFieldDidChange();
        }
    });
}

CGFloat CocoaTextField::hintHeight() const
{
    return hintFont_.lineHeight() - padding_ / 8;
}

void CocoaTextField::updateHint()
{
    bool raised = isHintVisible_ || !text().value_or("").empty();
    if (raised) {
        CGFloat rise = hintOnBorder ? frame().size.height / 2 : hintHeight();
        hintLabel_->setTransform(CGAffineTransform::translation(0, -rise));
        hintLabel_->setFont(hintFont_);
        handleHintLabelFrame(std::nullopt);
    } else {
        handleHintLabelFrame(hintLargeFont_);
        hintLabel_->setFont(hintLargeFont_);
        hintLabel_->setTransform(CGAffineTransform::identity());
    }
}

CGFloat CocoaTextField::hintTextWidth(const UIFont& font) const
{
    CGSize room{FLT_MAX, hintLabel_->frame().size.height};
    CGRect measured = boundingRectWithSize(hintLabel_->text().value_or(""), room,
                                           NSStringDrawingOptions::usesLineFragmentOrigin, {.font = font});
    return std::trunc(measured.size.width) + 1;
}

void CocoaTextField::handleHintLabelFrame(const std::optional<UIFont>& font)
{
    if (!hintOnBorder) {
        return;
    }
    // The frame keeps its x, y and height. It is changed through the bounds and the centre, as
    // the frame of a translated label cannot be written back without moving it once more.
    CGRect bounds = hintLabel_->bounds();
    CGFloat width = hintTextWidth(font.value_or(hintLabel_->font()));
    CGPoint center = hintLabel_->center();
    center.x += (width - bounds.size.width) / 2;
    bounds.size.width = width;
    hintLabel_->setBounds(bounds);
    hintLabel_->setCenter(center);
}

void CocoaTextField::activateTextField()
{
    if (isHintVisible_) {
        return;
    }
    isHintVisible_ = true;
    UIView::animate(0.2, [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->updateHint();
            self->hintLabel_->setTextColor(self->activeHintColor_);
            self->setBackgroundColor(self->focusedBackgroundColor_);
        }
    });
}

void CocoaTextField::deactivateTextField()
{
    if (!isHintVisible_) {
        return;
    }
    isHintVisible_ = false;
    UIView::animate(0.3, [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->updateHint();
            self->hintLabel_->setTextColor(self->inactiveHintColor_);
            self->setBackgroundColor(self->defaultBackgroundColor_);
            self->layer()->borderColor = self->borderColor_;
        }
    });
}

// ---- the error line ----

void CocoaTextField::setError(const std::string& errorString)
{
    UIView::animate(0.4, [label = errorLabel_] { label->setAlpha(1); });
    errorLabel_->setText(errorString);
    updateErrorLabelPosition();
    shake(*errorLabel_, 10);
    bringSubviewToFront(hintLabel_);
}

void CocoaTextField::updateErrorLabelPosition()
{
    CGRect field = frame();
    CGSize fitted = errorLabel_->sizeThatFits({field.size.width, FLT_MAX});
    fitted.width = std::min(fitted.width, field.size.width);
    errorLabel_->setFrame({field.size.width - fitted.width, field.size.height + padding_ / 4, fitted.width, fitted.height});
}

void CocoaTextField::textFieldDidChange()
{
    UIView::animate(0.2, [label = errorLabel_] { label->setAlpha(0); });
}
