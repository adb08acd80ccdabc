#include "platform/ui/controls/UISwitch.hpp"

#include "platform/ui/core/CGContext.hpp"

namespace {
const UIColor systemGreen = UIColor::fromRGB(0x34C759);
const UIColor offTrack = UIColor::fromRGB(0xE9E9EA);
constexpr CGFloat thumbInset = 2;
} // namespace

void UISwitch::initialize()
{
    UIControl::initialize();
    setFrame({frame().origin, {width, height}});
}

void UISwitch::setOn(bool on, bool)
{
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
    UIColor trackColor = on_ ? onTintColor_.value_or(systemGreen) : offTrack;
    context->fill(CGPath::roundedRect(track, track.height() / 2), trackColor);

    CGFloat diameter = track.height() - 2 * thumbInset;
    CGFloat x = on_ ? track.maxX() - thumbInset - diameter : track.minX() + thumbInset;
    CGRect thumb{x, track.minY() + thumbInset, diameter, diameter};
    context->saveGState();
    context->setShadow(CGShadow{{0, 3}, 8, UIColor::black().withAlphaComponent(0.15)});
    context->fill(CGPath::ellipse(thumb), thumbTintColor_.value_or(UIColor::white()));
    context->restoreGState();
    context->restoreGState();
}
