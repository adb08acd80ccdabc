#pragma once
// Draws a tree of layers (and so of views: a view's layer draws the view) into any drawing
// context, as the platform's compositor would show it.
//
// For each layer, back to front: hidden layers are skipped; its geometry (position, bounds,
// transform) places it; opacity below 1 composes it as one group; then its shadow, background
// (rounded by cornerRadius on maskedCorners), own content (drawInContext, then the owning view's
// draw()), sublayers in order, border on top, and finally its mask (the mask layer's alpha,
// applied with destination-in; the masked group covers only where a plain or shape mask can leave
// alpha). masksToBounds clips content and sublayers to the rounded bounds
// and, as on the platform, hides the shadow. Layers of the top level (CALayer::drawsOnTopLevel)
// are drawn last, after the whole tree, each where it lies, in the tree's order.
class CALayer;
class CGContext;

namespace graphics {

// Draws `layer` and its sublayers in the layer's own coordinate space (the layer's position and
// transform are not applied; its bounds' origin is where it is drawn), as CALayer.render(in:).
void renderLayer(CALayer& layer, CGContext& context);

} // namespace graphics
