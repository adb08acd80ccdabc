/*
 * Keeps a two-state control at a fixed size and paints it from its state. A touch that ends inside
 * reaches endTracking(), which flips the state through setOn() before it sends valueChanged, so
 * handlers read the new value.
 */
#include "platform/ui/controls/UISwitch.hpp"

#include "platform/ui/core/CGContext.hpp"

namespace {
const UIColor kSystemGreen = UIColor::fromRGB(0x34C759);
const UIColor kOffTrack = UIColor::fromRGB(0xE9E9EA);
constexpr CGFloat kThumbInset = 2;
} // namespace

void UISwitch::initialize()
{
    UIControl::initialize();
    setFrame({frame().origin, {width, height}});
}

void UISwitch::setOn(bool on, bool)
{
    // Setting the current value again asks for no redraw.
    if (on_ != on) {
        on_ = on;
        setNeedsDisplay();
    }
}

CGSize UISwitch::sizeThatFits(CGSize) const
{
    return {width, height};
}

void UISwitch::endTracking(CGPoint)
{
    if (isTouchInside()) {
        setOn(!on_);
        sendActions(UIControlEvents::valueChanged);
    }
}

void UISwitch::draw(const CGRect&)
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    context->saveGState();
    if (!isEnabled()) {
        context->setAlpha(0.5); // a disabled switch is shown faded
    }
    CGRect track = bounds();
    UIColor trackColor = on_ ? onTintColor_.value_or(kSystemGreen) : kOffTrack;
    context->fill(CGPath::roundedRect(track, track.height() / 2), trackColor);

    // With a height of 31 the thumb is 27 across; in a width of 51 its left edge is at 2 when off
    // and 22 when on.
    CGFloat diameter = track.height() - 2 * kThumbInset;
    CGFloat x = on_ ? track.maxX() - kThumbInset - diameter : track.minX() + kThumbInset;
    CGRect thumb{x, track.minY() + kThumbInset, diameter, diameter};
    // This inner save keeps the shadow to the thumb; the outer one undoes the fading.
    context->saveGState();
    context->setShadow(CGShadow{{0, 3}, 8, UIColor::black().withAlphaComponent(0.15)});
    context->fill(CGPath::ellipse(thumb), thumbTintColor_.value_or(UIColor::white()));
    context->restoreGState();
    context->restoreGState();
}
