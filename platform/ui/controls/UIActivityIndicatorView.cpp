/*
 * Draws a ring of eight fading spokes and keeps its visibility in step with the animating flag.
 * The style decides the size, the line width and the default colour, while an explicit colour
 * overrides the last of these. Starting, stopping and changing hidesWhenStopped_ update the hidden
 * flag directly.
 */
#include "platform/ui/controls/UIActivityIndicatorView.hpp"

#include "platform/ui/core/CGContext.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
bool isLarge(UIActivityIndicatorViewStyle style)
{
    return style == UIActivityIndicatorViewStyle::large || style == UIActivityIndicatorViewStyle::whiteLarge;
}
} // namespace

void UIActivityIndicatorView::initialize()
{
    UIView::initialize();
    // Only the constructor that takes a style sets this flag; a frame given by the caller is kept.
    if (sizeToStyle_) {
        setFrame({frame().origin, size(style_)});
    }
    setHidden(hidesWhenStopped_ && !animating_);
}

CGSize UIActivityIndicatorView::size(UIActivityIndicatorViewStyle style)
{
    return isLarge(style) ? CGSize{37, 37} : CGSize{20, 20};
}

void UIActivityIndicatorView::setStyle(UIActivityIndicatorViewStyle style)
{
    if (style_ != style) {
        style_ = style;
        invalidateIntrinsicContentSize();
    }
}

UIColor UIActivityIndicatorView::color() const
{
    // An explicit colour wins for every style and survives a style change.
    if (color_) {
        return *color_;
    }
    bool white = style_ == UIActivityIndicatorViewStyle::white || style_ == UIActivityIndicatorViewStyle::whiteLarge;
    return white ? UIColor::white() : UIColor::gray();
}

void UIActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_) {
        setHidden(true);
    }
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // A running indicator stays visible; the new setting takes effect when it stops. While
    // stopped, passing false reveals it at once.
    if (!animating_) {
        setHidden(hides);
    }
}

void UIActivityIndicatorView::draw(const CGRect&)
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    constexpr int spokes = 8;
    CGRect b = bounds();
    CGPoint centre{b.midX(), b.midY()};
    CGFloat radius = std::min(b.width(), b.height()) / 2;
    CGStrokeStyle line;
    line.lineWidth = isLarge(style_) ? 3.5 : 2;
    line.lineCap = CGLineCap::round;
    UIColor base = color();
    for (int i = 0; i < spokes; ++i) {
        // Spoke 0 points up; the angle grows clockwise (y grows downwards).
        CGFloat angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / spokes;
        // The outer end stops half a line width short, leaving room for the round cap. In a 20 ×
        // 20 view with a 2 point line, spokes run from 5 to 9 and the cap reaches 10.
        CGFloat inner = radius * 0.5, outer = radius - line.lineWidth / 2;
        CGPath spoke;
        spoke.moveTo({centre.x + inner * std::cos(angle), centre.y + inner * std::sin(angle)});
        spoke.lineTo({centre.x + outer * std::cos(angle), centre.y + outer * std::sin(angle)});
        // Opacity falls evenly from 1.0 at spoke 0 to 0.2 at spoke 7, multiplied by the colour's
        // own alpha.
        CGFloat fade = 1.0 - 0.8 * i / (spokes - 1);
        context->stroke(spoke, base.withAlphaComponent(base.alphaComponent() * fade), line);
    }
}
