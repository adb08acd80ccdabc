#pragma once
// A drawing context, as CGContext: the interface views and layers draw through. The renderer
// (platform/graphics) implements it on Cairo; tests may implement it to record calls.
// Coordinates are points; the context maps them to pixels at its scale.
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <optional>
#include <vector>

class NSAttributedString;
class UIImage;
struct TextDrawingOptions;

enum class CGLineJoin { miter, round, bevel };
enum class CGLineCap { butt, round, square };
// normal: source over; destinationIn: keep what is drawn only where the source has alpha.
enum class CGBlendMode { normal, destinationIn, clear, copy };
// How images are sampled when drawn larger or smaller: none is nearest neighbour (sharp pixel
// blocks, as a QR code scaled up needs); the others smooth.
enum class CGInterpolationQuality { default_, none, low, medium, high };

struct CGStrokeStyle {
    CGFloat lineWidth = 1;
    CGLineJoin lineJoin = CGLineJoin::miter;
    CGLineCap lineCap = CGLineCap::butt;
    std::vector<CGFloat> dashPattern; // empty: solid
    CGFloat dashPhase = 0;
};

struct CGShadow {
    CGSize offset;
    CGFloat blur = 0;
    UIColor color;
};

class CGContext {
public:
    virtual ~CGContext();

    virtual void saveGState() = 0;
    virtual void restoreGState() = 0;
    virtual void concatCTM(const CGAffineTransform& transform) = 0;
    void translateBy(CGFloat tx, CGFloat ty) { concatCTM(CGAffineTransform::translation(tx, ty)); }
    void scaleBy(CGFloat sx, CGFloat sy) { concatCTM(CGAffineTransform::scale(sx, sy)); }
    // Multiplies into everything drawn after, until restoreGState().
    virtual void setAlpha(CGFloat alpha) = 0;
    virtual void setBlendMode(CGBlendMode mode) = 0;
    // A shadow for what is drawn after (nothing: no shadow).
    virtual void setShadow(const std::optional<CGShadow>& shadow) = 0;
    // For images drawn after, until restoreGState(). A context that only records may ignore it.
    virtual void setInterpolationQuality(CGInterpolationQuality) {}

    virtual void clip(const CGPath& path, bool evenOdd = false) = 0;
    virtual void fill(const CGPath& path, const UIColor& color, bool evenOdd = false) = 0;
    virtual void stroke(const CGPath& path, const UIColor& color, const CGStrokeStyle& style) = 0;
    // Fills the current clip with a linear gradient between two points.
    virtual void drawLinearGradient(const std::vector<UIColor>& colors, const std::vector<CGFloat>& locations,
                                    CGPoint start, CGPoint end) = 0;
    // Draws the image into the rectangle (a resizable image as nine slices).
    virtual void drawImage(const UIImage& image, const CGRect& rect) = 0;
    // Draws laid-out text inside the rectangle, from its top.
    virtual void drawText(const NSAttributedString& text, const CGRect& rect, const TextDrawingOptions& options) = 0;

    // Everything drawn until endTransparencyLayer() is composed as one group (group alpha,
    // masks with destinationIn).
    virtual void beginTransparencyLayer() = 0;
    virtual void endTransparencyLayer() = 0;
    // The same, for a group whose drawing matters only inside `rect` (in user space): what falls
    // outside it may be dropped, and the group need not be as large as the whole target.
    virtual void beginTransparencyLayerWithRect(const CGRect&) { beginTransparencyLayer(); }

    void fillRect(const CGRect& rect, const UIColor& color) { fill(CGPath::rect(rect), color); }
};

// The context drawing code draws into (a view's draw(), a bitmap context), or nullptr.
CGContext* UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(CGContext* context);
void UIGraphicsPopContext();
