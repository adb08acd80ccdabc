#include "platform/graphics/LayerRenderer.hpp"

#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace graphics {
namespace {

// The layers of the top level met while drawing a tree (CALayer::drawsOnTopLevel), each with
// where it lies in the tree's root coordinates, drawn once the whole tree is.
struct TopLevel {
    struct Entry {
        CALayer* layer;
        CGAffineTransform toRoot;
    };
    std::vector<Entry> entries;
    bool drawing = false; // drawing them now: a top-level layer inside one is drawn in place
};

// One drawing pass over a tree: the deferred layers and the placement of the layer drawn now.
struct Pass {
    CGContext& context;
    TopLevel& topLevel;
    CGAffineTransform toRoot;
};

void drawLayer(CALayer& layer, Pass& pass);

// CACornerMask and UIRectCorner name the same corners with the same bits.
UIRectCorner cornersOf(CACornerMask mask)
{
    return static_cast<UIRectCorner>(static_cast<std::uint8_t>(mask) & 15);
}

CGPath outline(const CALayer& layer, const CGRect& rect, CGFloat radius)
{
    if (radius <= 0) {
        return CGPath::rect(rect);
    }
    return CGPath::roundedRect(rect, radius, cornersOf(layer.maskedCorners));
}

// Where a sublayer lies in its superlayer's coordinates: its bounds' centre at its position,
// turned by its transform about it.
CGAffineTransform placement(const CALayer& sublayer)
{
    const CGRect b = sublayer.bounds();
    const CGPoint p = sublayer.position();
    return CGAffineTransform::translation(-b.minX() - b.width() / 2, -b.minY() - b.height() / 2)
        .concatenating(sublayer.affineTransform())
        .concatenating(CGAffineTransform::translation(p.x, p.y));
}

void drawShadow(CALayer& layer, CGContext& context, const CGPath& shape)
{
    CGShadow shadow;
    shadow.offset = layer.shadowOffset;
    shadow.blur = layer.shadowRadius;
    shadow.color = layer.shadowColor.withAlphaComponent(layer.shadowColor.alphaComponent() *
                                                        std::clamp<double>(layer.shadowOpacity, 0, 1));
    context.saveGState();
    context.setShadow(shadow);
    if (!layer.shadowPath && layer.backgroundColor && layer.backgroundColor->alphaComponent() > 0) {
        // The background casts the shadow, as its own alpha.
        context.fill(shape, *layer.backgroundColor);
    } else {
        // A shape of its own (the shadow path, or the bounds of a layer without a background)
        // casts the shadow without being seen: it is drawn far outside the picture, and the
        // shadow's offset brings the shadow back to where it belongs.
        constexpr CGFloat away = 10000;
        shadow.offset.width += away;
        context.setShadow(shadow);
        context.translateBy(-away, 0);
        context.fill(layer.shadowPath ? *layer.shadowPath : shape, UIColor::black());
    }
    context.restoreGState();
}

// Where a mask can leave any alpha, in the coordinates of the layer it masks, when that is
// known: a mask without sublayers, shadow or view draws inside its bounds and, as a filled
// shape, inside its path. The masked layer's group needs no pixels beyond it (the mask wipes
// them); a group is otherwise as large as the whole picture, for every masked view on screen.
std::optional<CGRect> maskExtent(const CALayer& mask)
{
    if (!mask.sublayers().empty() || mask.shadowOpacity > 0 || mask.ownerView()) {
        return std::nullopt;
    }
    CGRect extent = mask.bounds();
    if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&mask); shape && shape->path) {
        if (shape->strokeColor) {
            return std::nullopt; // a stroke's joins reach past its path
        }
        extent = extent.unionWith(shape->path->boundingBox());
    }
    return placement(mask).apply(extent);
}

// Draws the layer in its own coordinates (its bounds rectangle is where it lies).
void drawLayerContent(CALayer& layer, Pass& pass)
{
    CGContext& context = pass.context;
    if (layer.isHidden || layer.opacity <= 0) {
        return;
    }
    const CGRect bounds = layer.bounds();
    const CGPath shape = outline(layer, bounds, layer.cornerRadius);
    const bool grouped = layer.opacity < 1 || layer.mask;

    context.saveGState();
    if (grouped) {
        context.setAlpha(layer.opacity);
        if (auto extent = layer.mask ? maskExtent(*layer.mask) : std::nullopt) {
            context.beginTransparencyLayerWithRect(*extent);
        } else {
            context.beginTransparencyLayer();
        }
    }

    // A background that casts the shadow is drawn with it.
    bool backgroundDrawn = false;
    if (layer.shadowOpacity > 0 && !layer.masksToBounds) {
        drawShadow(layer, context, shape);
        backgroundDrawn = !layer.shadowPath && layer.backgroundColor && layer.backgroundColor->alphaComponent() > 0;
    }
    if (!backgroundDrawn && layer.backgroundColor && layer.backgroundColor->alphaComponent() > 0) {
        context.fill(shape, *layer.backgroundColor);
    }

    context.saveGState();
    if (layer.masksToBounds) {
        context.clip(shape);
    }
    layer.drawInContext(context);
    if (auto view = layer.ownerView()) {
        context.saveGState();
        UIGraphicsPushContext(&context);
        view->draw(bounds);
        UIGraphicsPopContext();
        context.restoreGState();
    }
    // Copy: drawing code must not change the tree, but a copy keeps a change harmless.
    auto sublayers = layer.sublayers();
    for (const auto& sublayer : sublayers) {
        drawLayer(*sublayer, pass);
    }
    context.restoreGState();

    if (layer.borderWidth > 0 && layer.borderColor.alphaComponent() > 0) {
        // The border lies inside the bounds and follows the rounded corners.
        CGFloat w = std::min({layer.borderWidth, bounds.width() / 2, bounds.height() / 2});
        CGStrokeStyle style;
        style.lineWidth = w;
        context.stroke(outline(layer, bounds.insetBy(w / 2, w / 2), std::max<CGFloat>(0, layer.cornerRadius - w / 2)),
                       layer.borderColor, style);
    }

    if (layer.mask) {
        // Keep what was drawn only where the mask layer has alpha.
        context.saveGState();
        context.setBlendMode(CGBlendMode::destinationIn);
        context.beginTransparencyLayer();
        drawLayer(*layer.mask, pass);
        context.endTransparencyLayer();
        context.restoreGState();
    }

    if (grouped) {
        context.endTransparencyLayer();
    }
    context.restoreGState();
}

// Draws a sublayer in its superlayer's coordinates.
void drawLayer(CALayer& layer, Pass& pass)
{
    if (layer.isHidden || layer.opacity <= 0) {
        return;
    }
    const CGAffineTransform place = placement(layer);
    const CGAffineTransform toRoot = place.concatenating(pass.toRoot);
    if (layer.drawsOnTopLevel && !pass.topLevel.drawing) {
        pass.topLevel.entries.push_back({&layer, toRoot});
        return;
    }
    Pass inner{pass.context, pass.topLevel, toRoot};
    pass.context.saveGState();
    pass.context.concatCTM(place);
    drawLayerContent(layer, inner);
    pass.context.restoreGState();
}

} // namespace

void renderLayer(CALayer& layer, CGContext& context)
{
    TopLevel topLevel;
    Pass pass{context, topLevel, CGAffineTransform::identity()};
    drawLayerContent(layer, pass);
    // The tree is drawn: its top level goes above all of it, in the tree's order. The layers
    // are still alive: drawing does not change the tree.
    topLevel.drawing = true;
    for (const auto& entry : topLevel.entries) {
        Pass above{context, topLevel, entry.toRoot};
        context.saveGState();
        context.concatCTM(entry.toRoot);
        drawLayerContent(*entry.layer, above);
        context.restoreGState();
    }
}

} // namespace graphics
