#pragma once
// The drawing context on Cairo: everything views and layers draw (paths, gradients, images,
// text, shadows, transparency layers) goes through here into a cairo_t.
//
// Points are mapped to pixels by the cairo_t's transformation when the context is made (a bitmap
// context at scale 3 starts scaled by 3). Graphics state that Cairo does not hold itself (alpha,
// blend mode, shadow, image interpolation) is kept here and follows saveGState()/restoreGState().
#include "platform/ui/core/CGContext.hpp"

#include <functional>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

class CairoContext : public CGContext {
public:
    // Draws into `cairo`, holding a reference to it for the context's life.
    explicit CairoContext(cairo_t* cairo);
    ~CairoContext() override;
    CairoContext(const CairoContext&) = delete;
    CairoContext& operator=(const CairoContext&) = delete;

    cairo_t* cairo() const { return cr_; }

    void saveGState() override;
    void restoreGState() override;
    void concatCTM(const CGAffineTransform& transform) override;
    void setAlpha(CGFloat alpha) override;
    void setBlendMode(CGBlendMode mode) override;
    void setShadow(const std::optional<CGShadow>& shadow) override;
    void setInterpolationQuality(CGInterpolationQuality quality) override;

    void clip(const CGPath& path, bool evenOdd = false) override;
    void fill(const CGPath& path, const UIColor& color, bool evenOdd = false) override;
    void stroke(const CGPath& path, const UIColor& color, const CGStrokeStyle& style) override;
    void drawLinearGradient(const std::vector<UIColor>& colors, const std::vector<CGFloat>& locations, CGPoint start,
                            CGPoint end) override;
    // A resizable image is drawn in nine slices: corners unscaled, edges and centre stretched
    // (for the tile mode too).
    void drawImage(const UIImage& image, const CGRect& rect) override;
    void drawText(const NSAttributedString& text, const CGRect& rect, const TextDrawingOptions& options) override;

    void beginTransparencyLayer() override;
    void endTransparencyLayer() override;
    // The group covers the rectangle's device pixels, whole ones, rather than the whole clip: a
    // clip on pixel edges leaves what is drawn inside it exactly as it would be without.
    void beginTransparencyLayerWithRect(const CGRect& rect) override;

    // The current transformation from points to the target's pixels.
    CGAffineTransform currentTransform() const;

private:
    struct State {
        CGFloat alpha = 1;
        CGBlendMode blendMode = CGBlendMode::normal;
        std::optional<CGShadow> shadow;
        CGInterpolationQuality interpolation = CGInterpolationQuality::default_;
    };
    // One drawing operation: draws on the given cairo_t with the given alpha multiplier. It is
    // run once for the shadow (into an alpha-only surface) and once for the drawing itself.
    using Operation = std::function<void(cairo_t*, double alpha)>;

    State& state() { return states_.back(); }
    // Draws `operation` with the current alpha, blend mode and shadow. `extents` bounds what it
    // draws, in user space (nothing: anywhere in the clip).
    void perform(const std::optional<CGRect>& extents, const Operation& operation);
    void drawShadow(const CGShadow& shadow, const std::optional<CGRect>& extents, const Operation& operation);

    cairo_t* cr_;
    std::vector<State> states_;
    struct OpenLayer {
        std::size_t depth; // states_ size when it opened
        bool clipped;      // opened by beginTransparencyLayerWithRect, inside a state of its own
    };
    std::vector<OpenLayer> openLayers_;
};
