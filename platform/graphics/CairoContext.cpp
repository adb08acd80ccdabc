#include "platform/graphics/CairoContext.hpp"

#include "platform/ui/internal/PangoTextDrawing.hpp"
#include "platform/ui/core/UIImage.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

void appendPath(cairo_t* cr, const CGPath& path)
{
    cairo_new_path(cr);
    for (const auto& e : path.elements()) {
        switch (e.op) {
        case CGPath::Op::moveTo:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPath::Op::lineTo:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPath::Op::curveTo:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case CGPath::Op::close:
            cairo_close_path(cr);
            break;
        }
    }
}

cairo_operator_t toCairo(CGBlendMode mode)
{
    switch (mode) {
    case CGBlendMode::normal:
        return CAIRO_OPERATOR_OVER;
    case CGBlendMode::destinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case CGBlendMode::clear:
        return CAIRO_OPERATOR_CLEAR;
    case CGBlendMode::copy:
        return CAIRO_OPERATOR_SOURCE;
    }
    return CAIRO_OPERATOR_OVER;
}

void setColor(cairo_t* cr, const UIColor& color, double alpha)
{
    cairo_set_source_rgba(cr, color.redComponent(), color.greenComponent(), color.blueComponent(),
                          color.alphaComponent() * alpha);
}

// A rectangle of whole device pixels, [x0, x1) × [y0, y1).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Box expanded(int by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    Box shifted(int dx, int dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    Box intersect(const Box& o) const
    {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

int clampToInt(double v)
{
    constexpr double limit = 1 << 24;
    return static_cast<int>(std::clamp(v, -limit, limit));
}

// The device pixels a user-space rectangle covers.
Box deviceBox(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    return {clampToInt(std::floor(minX)), clampToInt(std::floor(minY)), clampToInt(std::ceil(maxX)),
            clampToInt(std::ceil(maxY))};
}

Box clipBox(cairo_t* cr)
{
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return deviceBox(cr, x1, y1, x2, y2);
}

// Three passes of a box blur of radius r approach a Gaussian of sigma ≈ r + 0.5. Pixels past
// the edges count as transparent. Both directions run along rows, so memory is read in order.
void blurAlpha(cairo_surface_t* surface, int r)
{
    if (r <= 0) {
        return;
    }
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface);
    const std::uint32_t width = static_cast<std::uint32_t>(2 * r + 1);
    // sum / width, rounded, as a multiplication: sum * scale >> 24.
    const std::uint64_t scale = ((std::uint64_t(1) << 24) + width - 1) / width;
    auto average = [&](std::uint32_t sum) {
        return static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (sum * scale + (std::uint64_t(1) << 23)) >> 24));
    };

    // Across: each row through a zero-padded copy.
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(w + 2 * r + 1), 0);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = data + y * stride;
        for (int pass = 0; pass < 3; ++pass) {
            std::copy(row, row + w, padded.begin() + r);
            std::uint32_t sum = 0;
            for (int i = 0; i < 2 * r + 1; ++i) {
                sum += padded[static_cast<std::size_t>(i)];
            }
            for (int x = 0; x < w; ++x) {
                row[x] = average(sum);
                sum += padded[static_cast<std::size_t>(x + 2 * r + 1)];
                sum -= padded[static_cast<std::size_t>(x)];
            }
        }
    }

    // Down: a running sum per column, moved one row at a time.
    std::vector<std::uint8_t> source(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w));
    auto sourceRow = [&](int y) { return source.data() + static_cast<std::ptrdiff_t>(y) * w; };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            std::copy(data + y * stride, data + y * stride + w, sourceRow(y));
        }
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y <= std::min(r, h - 1); ++y) {
            const std::uint8_t* in = sourceRow(y);
            for (int x = 0; x < w; ++x) {
                sums[static_cast<std::size_t>(x)] += in[x];
            }
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* out = data + y * stride;
            for (int x = 0; x < w; ++x) {
                out[x] = average(sums[static_cast<std::size_t>(x)]);
            }
            if (y + r + 1 < h) {
                const std::uint8_t* in = sourceRow(y + r + 1);
                for (int x = 0; x < w; ++x) {
                    sums[static_cast<std::size_t>(x)] += in[x];
                }
            }
            if (y - r >= 0) {
                const std::uint8_t* in = sourceRow(y - r);
                for (int x = 0; x < w; ++x) {
                    sums[static_cast<std::size_t>(x)] -= in[x];
                }
            }
        }
    }
    cairo_surface_mark_dirty(surface);
}

// The alpha surface `small`, enlarged `factor` times to width × height with bilinear
// interpolation (pixel centres line up). Done here rather than by a scaled pattern: laying
// down an unscaled mask is several times faster.
cairo_surface_t* enlargeAlpha(cairo_surface_t* small, int factor, int width, int height)
{
    cairo_surface_flush(small);
    const std::uint8_t* in = cairo_image_surface_get_data(small);
    const int sw = cairo_image_surface_get_width(small);
    const int sh = cairo_image_surface_get_height(small);
    const std::ptrdiff_t inStride = cairo_image_surface_get_stride(small);
    // For each output column (and row): the two source pixels and the weight of the second, in
    // 1/256ths.
    auto taps = [factor](int count, int sourceCount, std::vector<int>& first, std::vector<int>& weight) {
        first.resize(static_cast<std::size_t>(count));
        weight.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            double at = (i + 0.5) / factor - 0.5;
            int i0 = static_cast<int>(std::floor(at));
            int w = static_cast<int>(std::lround((at - i0) * 256));
            if (i0 < 0) {
                i0 = 0;
                w = 0;
            }
            if (i0 >= sourceCount - 1) {
                i0 = std::max(0, sourceCount - 1);
                w = 0;
            }
            first[static_cast<std::size_t>(i)] = i0;
            weight[static_cast<std::size_t>(i)] = w;
        }
    };
    std::vector<int> x0, wx, y0, wy;
    taps(width, sw, x0, wx);
    taps(height, sh, y0, wy);
    // Every source row widened first (×256), then rows blended.
    std::vector<std::uint16_t> wide(static_cast<std::size_t>(width) * static_cast<std::size_t>(sh));
    for (int j = 0; j < sh; ++j) {
        const std::uint8_t* row = in + j * inStride;
        std::uint16_t* out = wide.data() + static_cast<std::ptrdiff_t>(j) * width;
        for (int x = 0; x < width; ++x) {
            int a = row[x0[static_cast<std::size_t>(x)]];
            int b = row[std::min(sw - 1, x0[static_cast<std::size_t>(x)] + 1)];
            out[x] = static_cast<std::uint16_t>(a * 256 + (b - a) * wx[static_cast<std::size_t>(x)]);
        }
    }
    cairo_surface_t* large = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    std::uint8_t* data = cairo_image_surface_get_data(large);
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(large);
    for (int y = 0; y < height; ++y) {
        int j = y0[static_cast<std::size_t>(y)];
        int w = wy[static_cast<std::size_t>(y)];
        const std::uint16_t* a = wide.data() + static_cast<std::ptrdiff_t>(j) * width;
        const std::uint16_t* b = wide.data() + static_cast<std::ptrdiff_t>(std::min(sh - 1, j + 1)) * width;
        std::uint8_t* out = data + y * stride;
        for (int x = 0; x < width; ++x) {
            int v = a[x] * 256 + (b[x] - a[x]) * w;
            out[x] = static_cast<std::uint8_t>((v + 32768) >> 16);
        }
    }
    cairo_surface_mark_dirty(large);
    return large;
}

// A Cairo surface over the image's pixels (read only: Cairo reads a source, never writes it).
cairo_surface_t* surfaceOf(const UIImage& image)
{
    return cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels().data())), CAIRO_FORMAT_ARGB32,
        image.pixelWidth(), image.pixelHeight(), image.pixelWidth() * 4);
}

// Paints the source pixels [sx, sx + sw) × [sy, sy + sh) of `surface` stretched over `dest`.
void drawSlice(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, const CGRect& dest,
               double alpha, cairo_filter_t filter)
{
    if (sw <= 0 || sh <= 0 || dest.width() <= 0 || dest.height() <= 0) {
        return;
    }
    cairo_surface_t* slice = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(slice);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, sw / dest.width(), sh / dest.height());
    cairo_matrix_translate(&m, -dest.minX(), -dest.minY());
    cairo_pattern_set_matrix(pattern, &m);
    // Pad: the slice's edge pixels continue to the edge of its rectangle, never its neighbours'.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, filter);
    cairo_set_source(cr, pattern);
    cairo_new_path(cr);
    cairo_rectangle(cr, dest.minX(), dest.minY(), dest.width(), dest.height());
    if (alpha < 1) {
        cairo_save(cr);
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(slice);
}

// The image's kept shrunk copy for a picture drawn at well under its own pixels (a 3x picture in
// a 1x window), so that the costly filter runs once, not at every frame; nullptr to draw the
// image as it is (near its own size, or turned, or skewed).
std::shared_ptr<const UIImage> shrunkForDrawing(cairo_t* cr, const UIImage& image, const CGRect& rect)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) {
        return nullptr;
    }
    const double width = std::abs(m.xx) * rect.width(), height = std::abs(m.yy) * rect.height();
    constexpr double kWorthIt = 1.5; // the image has at least this many pixels per pixel drawn
    if (width * kWorthIt > image.pixelWidth() || height * kWorthIt > image.pixelHeight()) {
        return nullptr;
    }
    return image.shrunkTo(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void drawImageOn(cairo_t* cr, const UIImage& image, const CGRect& rect, double alpha, CGInterpolationQuality quality)
{
    const cairo_filter_t filter = quality == CGInterpolationQuality::none ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD;
    if (image.pixelWidth() == 0 || image.pixelHeight() == 0 || rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    const UIEdgeInsets caps = image.capInsets();
    if (caps == UIEdgeInsets{} && filter != CAIRO_FILTER_NEAREST) {
        if (auto small = shrunkForDrawing(cr, image, rect)) {
            drawImageOn(cr, *small, rect, alpha, quality);
            return;
        }
    }
    cairo_surface_t* surface = surfaceOf(image);
    const double pw = image.pixelWidth(), ph = image.pixelHeight(), s = image.scale();
    if (caps == UIEdgeInsets{}) {
        drawSlice(cr, surface, 0, 0, pw, ph, rect, alpha, filter);
        cairo_surface_destroy(surface);
        return;
    }
    // Nine slices: the caps keep their size in points (shrunk together when the rectangle is
    // smaller than both caps), the edges and the centre stretch.
    double left = std::clamp(caps.left, 0.0, pw / s), right = std::clamp(caps.right, 0.0, pw / s - left);
    double top = std::clamp(caps.top, 0.0, ph / s), bottom = std::clamp(caps.bottom, 0.0, ph / s - top);
    double dl = left, dr = right, dt = top, db = bottom;
    if (dl + dr > rect.width()) {
        double f = rect.width() / (dl + dr);
        dl *= f;
        dr *= f;
    }
    if (dt + db > rect.height()) {
        double f = rect.height() / (dt + db);
        dt *= f;
        db *= f;
    }
    const double srcX[4] = {0, left * s, pw - right * s, pw};
    const double srcY[4] = {0, top * s, ph - bottom * s, ph};
    const double dstX[4] = {rect.minX(), rect.minX() + dl, rect.maxX() - dr, rect.maxX()};
    const double dstY[4] = {rect.minY(), rect.minY() + dt, rect.maxY() - db, rect.maxY()};
    // Slices meet on shared edges: without anti-aliasing they tile without seams.
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            CGRect dest{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            drawSlice(cr, surface, srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row], dest,
                      alpha, filter);
        }
    }
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Runs `draw` so that what it paints is composed with `alpha` as one group.
template <class Draw>
void withGroupAlpha(cairo_t* cr, double alpha, Draw draw)
{
    if (alpha >= 1) {
        draw();
        return;
    }
    cairo_operator_t op = cairo_get_operator(cr);
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, op);
    cairo_paint_with_alpha(cr, alpha);
}

} // namespace

CairoContext::CairoContext(cairo_t* cairo) : cr_(cairo_reference(cairo)), states_(1) {}

CairoContext::~CairoContext()
{
    while (!openLayers_.empty()) {
        endTransparencyLayer();
    }
    cairo_destroy(cr_);
}

void CairoContext::saveGState()
{
    cairo_save(cr_);
    states_.push_back(states_.back());
}

void CairoContext::restoreGState()
{
    std::size_t floor = openLayers_.empty() ? 1 : openLayers_.back().depth + 1;
    if (states_.size() <= floor) {
        return; // unbalanced: nothing saved inside the current layer
    }
    states_.pop_back();
    cairo_restore(cr_);
}

void CairoContext::concatCTM(const CGAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

CGAffineTransform CairoContext::currentTransform() const
{
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void CairoContext::setAlpha(CGFloat alpha)
{
    state().alpha = std::clamp<CGFloat>(alpha, 0, 1);
}

void CairoContext::setBlendMode(CGBlendMode mode)
{
    state().blendMode = mode;
}

void CairoContext::setShadow(const std::optional<CGShadow>& shadow)
{
    state().shadow = shadow;
}

void CairoContext::setInterpolationQuality(CGInterpolationQuality quality)
{
    state().interpolation = quality;
}

void CairoContext::clip(const CGPath& path, bool evenOdd)
{
    appendPath(cr_, path);
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr_);
}

void CairoContext::perform(const std::optional<CGRect>& extents, const Operation& operation)
{
    const State& s = state();
    if (s.alpha <= 0 && s.blendMode == CGBlendMode::normal) {
        return;
    }
    if (s.shadow && s.shadow->color.alphaComponent() > 0 && s.alpha > 0) {
        drawShadow(*s.shadow, extents, operation);
    }
    cairo_set_operator(cr_, toCairo(s.blendMode));
    operation(cr_, s.alpha);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

void CairoContext::drawShadow(const CGShadow& shadow, const std::optional<CGRect>& extents, const Operation& operation)
{
    // The shadow is the alpha of what is drawn, blurred, moved by the offset and laid under it
    // in the shadow colour. Offset and blur are in points, so they scale with the transformation.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    double sigma = std::max(0.0, shadow.blur) * scale;
    // A wide blur loses nothing when made at a fraction of the resolution, and costs the square
    // of that fraction: the shape is drawn `reduce` times smaller and scaled up when laid down.
    int reduce = sigma >= 6 ? std::min(8, static_cast<int>(sigma / 3)) : 1;
    double reducedSigma = sigma / reduce;
    int radius = reducedSigma > 0.3
                     ? std::max(1, static_cast<int>(std::lround(std::sqrt(reducedSigma * reducedSigma + 0.25) - 0.5)))
                     : 0;
    int pad = (3 * radius + 1) * reduce;
    int ox = static_cast<int>(std::lround(m.xx * shadow.offset.width + m.xy * shadow.offset.height));
    int oy = static_cast<int>(std::lround(m.yx * shadow.offset.width + m.yy * shadow.offset.height));

    Box clip = clipBox(cr_);
    Box content = extents ? deviceBox(cr_, extents->minX(), extents->minY(), extents->maxX(), extents->maxY()) : clip;
    // Only the part of the content whose shadow can land inside the clip matters.
    Box box = content.expanded(pad).intersect(clip.shifted(-ox, -oy).expanded(pad));
    if (box.empty() || static_cast<double>(box.x1 - box.x0) * (box.y1 - box.y0) > 64.0 * 1024 * 1024) {
        return;
    }
    int width = (box.x1 - box.x0 + reduce - 1) / reduce;
    int height = (box.y1 - box.y0 + reduce - 1) / reduce;
    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* shape = cairo_create(alpha);
    // Device pixels → the small surface: less the box's corner, divided by the reduction.
    cairo_matrix_t small = m;
    small.x0 -= box.x0;
    small.y0 -= box.y0;
    cairo_matrix_t shrink;
    cairo_matrix_init_scale(&shrink, 1.0 / reduce, 1.0 / reduce);
    cairo_matrix_multiply(&small, &small, &shrink);
    cairo_set_matrix(shape, &small);
    operation(shape, 1.0);
    cairo_destroy(shape);
    blurAlpha(alpha, radius);

    if (reduce > 1) {
        cairo_surface_t* large = enlargeAlpha(alpha, reduce, box.x1 - box.x0, box.y1 - box.y0);
        cairo_surface_destroy(alpha);
        alpha = large;
    }

    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    setColor(cr_, shadow.color, state().alpha);
    cairo_mask_surface(cr_, alpha, box.x0 + ox, box.y0 + oy);
    cairo_restore(cr_);
    cairo_surface_destroy(alpha);
}

void CairoContext::fill(const CGPath& path, const UIColor& color, bool evenOdd)
{
    if (path.isEmpty()) {
        return;
    }
    perform(path.boundingBox(), [&](cairo_t* cr, double alpha) {
        appendPath(cr, path);
        cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setColor(cr, color, alpha);
        cairo_fill(cr);
    });
}

void CairoContext::stroke(const CGPath& path, const UIColor& color, const CGStrokeStyle& style)
{
    if (path.isEmpty() || style.lineWidth <= 0) {
        return;
    }
    // Miter joins may reach past half the line width (up to the miter limit of 10).
    double reach = style.lineWidth * (style.lineJoin == CGLineJoin::miter ? 5 : 1);
    CGRect bounds = path.boundingBox().insetBy(-reach, -reach);
    perform(bounds, [&](cairo_t* cr, double alpha) {
        appendPath(cr, path);
        cairo_set_line_width(cr, style.lineWidth);
        cairo_set_line_join(cr, style.lineJoin == CGLineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                : style.lineJoin == CGLineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                      : CAIRO_LINE_JOIN_MITER);
        cairo_set_line_cap(cr, style.lineCap == CGLineCap::round    ? CAIRO_LINE_CAP_ROUND
                               : style.lineCap == CGLineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                                    : CAIRO_LINE_CAP_BUTT);
        cairo_set_miter_limit(cr, 10);
        bool dashed = !style.dashPattern.empty() &&
                      std::any_of(style.dashPattern.begin(), style.dashPattern.end(), [](CGFloat d) { return d > 0; }) &&
                      std::all_of(style.dashPattern.begin(), style.dashPattern.end(), [](CGFloat d) { return d >= 0; });
        if (dashed) {
            cairo_set_dash(cr, style.dashPattern.data(), static_cast<int>(style.dashPattern.size()), style.dashPhase);
        } else {
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        setColor(cr, color, alpha);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    });
}

void CairoContext::drawLinearGradient(const std::vector<UIColor>& colors, const std::vector<CGFloat>& locations,
                                      CGPoint start, CGPoint end)
{
    if (colors.empty()) {
        return;
    }
    perform(std::nullopt, [&](cairo_t* cr, double alpha) {
        cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            double at = locations.size() == colors.size()
                            ? locations[i]
                            : (colors.size() == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1));
            const UIColor& c = colors[i];
            cairo_pattern_add_color_stop_rgba(pattern, std::clamp(at, 0.0, 1.0), c.redComponent(), c.greenComponent(),
                                              c.blueComponent(), c.alphaComponent() * alpha);
        }
        // The end colours continue past the two points.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
    });
}

void CairoContext::drawImage(const UIImage& image, const CGRect& rect)
{
    const CGInterpolationQuality quality = state().interpolation;
    perform(rect, [&](cairo_t* cr, double alpha) { drawImageOn(cr, image, rect, alpha, quality); });
}

void CairoContext::drawText(const NSAttributedString& text, const CGRect& rect, const TextDrawingOptions& options)
{
    perform(rect, [&](cairo_t* cr, double alpha) {
        withGroupAlpha(cr, alpha, [&] {
            // Runs without a colour of their own are drawn in the default text colour.
            setColor(cr, UIColor::label(), 1);
            drawAttributedTextWithPango(cr, text, rect, options);
        });
    });
}

void CairoContext::beginTransparencyLayer()
{
    // Inside the layer drawing starts afresh; the alpha, blend mode and shadow in force now
    // apply to the layer as a whole when it ends.
    openLayers_.push_back({states_.size(), false});
    states_.push_back(State{});
    cairo_push_group(cr_);
}

void CairoContext::beginTransparencyLayerWithRect(const CGRect& rect)
{
    saveGState();
    const Box box = deviceBox(cr_, rect.minX(), rect.minY(), rect.maxX(), rect.maxY());
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr_);
    cairo_set_matrix(cr_, &m);
    beginTransparencyLayer();
    openLayers_.back().clipped = true;
}

void CairoContext::endTransparencyLayer()
{
    if (openLayers_.empty()) {
        return;
    }
    const OpenLayer layer = openLayers_.back();
    openLayers_.pop_back();
    // Close any saveGState left open inside the layer.
    while (states_.size() > layer.depth + 1) {
        states_.pop_back();
        cairo_restore(cr_);
    }
    states_.resize(layer.depth);
    cairo_pattern_t* group = cairo_pop_group(cr_);
    perform(std::nullopt, [group](cairo_t* cr, double alpha) {
        cairo_set_source(cr, group);
        cairo_paint_with_alpha(cr, alpha);
    });
    cairo_pattern_destroy(group);
    if (layer.clipped) {
        restoreGState();
    }
}
