/*
 * Draws a progress bar from two shapes laid over each other, both computed from the bounds at draw
 * time. setProgress() stores a fraction and asks for a redraw, and draw() scales the track's width
 * by it. barHeight() feeds the initial frame, the fitting size and the choice of rounded ends.
 */
#include "platform/ui/controls/UIProgressView.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/CGContext.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {
const UIColor kDefaultTrack = UIColor::fromRGB(0xE5E5EA);
} // namespace

void UIProgressView::initialize()
{
    UIView::initialize();
    if (frame().size == CGSize{}) {
        // Made with a style only: the platform gives such a bar its height at once.
        setFrame({frame().origin, {0, barHeight()}});
    }
}

CGFloat UIProgressView::barHeight()
{
    std::string version = DeviceProfile::current().systemVersion;
    // Parsing stops at the first non-digit, so "12.4" gives 12 and a 2 pt bar. Text with no
    // leading digit leaves 0, which also gives 2.
    int major = 0;
    std::from_chars(version.data(), version.data() + version.size(), major);
    return major >= 13 ? 4 : 2;
}

void UIProgressView::setProgress(float progress, bool)
{
    // NaN is tested first because clamp would let it through.
    progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    setNeedsDisplay();
}

CGSize UIProgressView::sizeThatFits(CGSize size) const
{
    return {size.width, barHeight()};
}

void UIProgressView::draw(const CGRect&)
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context) {
        return;
    }
    CGRect track = bounds();
    bool rounded = style_ == UIProgressViewStyle::default_ && barHeight() > 2;
    CGFloat radius = rounded ? track.height() / 2 : 0;
    std::optional<UIColor> trackColor = trackTintColor_;
    if (!trackColor && style_ == UIProgressViewStyle::default_) {
        trackColor = kDefaultTrack;
    }
    if (trackColor) {
        context->fill(CGPath::roundedRect(track, radius), *trackColor);
    }
    // A 200 pt track at 0.25 is filled for 50 pt.
    CGRect filled{track.minX(), track.minY(), track.width() * progress_, track.height()};
    if (!filled.isEmpty()) {
        context->fill(CGPath::roundedRect(filled, radius), progressTintColor_.value_or(tintColor()));
    }
}
