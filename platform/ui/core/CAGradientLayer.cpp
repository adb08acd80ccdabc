/*
 * Paints a linear gradient over the layer's contents image, turning unit-square points into
 * positions within the bounds.
 */
#include "platform/ui/core/CAGradientLayer.hpp"

#include "platform/ui/core/CGContext.hpp"

void CAGradientLayer::drawInContext(CGContext& context)
{
    CALayer::drawInContext(context);
    CGRect b = bounds();
    if (colors.empty() || b.isEmpty()) {
        return;
    }
    std::vector<CGFloat> stops;
    if (locations.size() == colors.size()) {
        stops = locations;
    } else if (colors.size() == 1) {
        // One colour is handled apart because the spacing below would divide zero by zero.
        stops = {0};
    } else {
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // Three colours get the stops 0, 0.5 and 1.
            stops.push_back(static_cast<CGFloat>(i) / static_cast<CGFloat>(colors.size() - 1));
        }
    }
    auto at = [&](CGPoint unit) { return CGPoint{b.minX() + unit.x * b.width(), b.minY() + unit.y * b.height()}; };
    context.saveGState();
    context.clip(CGPath::rect(b));
    context.drawLinearGradient(colors, stops, at(startPoint), at(endPoint));
    context.restoreGState();
}
