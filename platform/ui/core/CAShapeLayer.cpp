/*
 * Paints a path over the layer's contents image, filling before stroking so that the line stays
 * visible on top of the fill's edge.
 */
#include "platform/ui/core/CAShapeLayer.hpp"

void CAShapeLayer::drawInContext(CGContext& context)
{
    CALayer::drawInContext(context);
    // The contents image is already drawn here, so it shows even without a path.
    if (!path || path->isEmpty()) {
        return;
    }
    if (fillColor && fillColor->alphaComponent() > 0) {
        context.fill(*path, *fillColor, fillRule == CAShapeLayerFillRule::evenOdd);
    }
    if (strokeColor && strokeColor->alphaComponent() > 0 && lineWidth > 0) {
        CGStrokeStyle style;
        style.lineWidth = lineWidth;
        style.lineJoin = lineJoin;
        style.lineCap = lineCap;
        style.dashPattern = lineDashPattern;
        style.dashPhase = lineDashPhase;
        context.stroke(*path, *strokeColor, style);
    }
}
