#pragma once
// A layer that fills and strokes a path, as CAShapeLayer. The path is in the layer's own
// coordinates. strokeStart and strokeEnd are kept for callers that set them but do not trim
// the drawn stroke.
//
//     auto dashed = make<CAShapeLayer>();
//     dashed->path = CGPath::roundedRect(box, 8);
//     dashed->fillColor = std::nullopt;
//     dashed->strokeColor = UIColor::gray();
//     dashed->lineDashPattern = {4, 2};
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/CGContext.hpp"

#include <optional>
#include <vector>

enum class CAShapeLayerFillRule { nonZero, evenOdd };

class CAShapeLayer : public CALayer {
public:
    std::optional<CGPath> path;
    std::optional<UIColor> fillColor = UIColor::black(); // nothing: no fill
    std::optional<UIColor> strokeColor;                  // nothing: no stroke
    CAShapeLayerFillRule fillRule = CAShapeLayerFillRule::nonZero;
    CGFloat lineWidth = 1;
    CGLineJoin lineJoin = CGLineJoin::miter;
    CGLineCap lineCap = CGLineCap::butt;
    std::vector<CGFloat> lineDashPattern; // empty: solid
    CGFloat lineDashPhase = 0;
    CGFloat strokeStart = 0;
    CGFloat strokeEnd = 1;

    void drawInContext(CGContext& context) override;
};
