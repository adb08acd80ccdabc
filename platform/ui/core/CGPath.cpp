/*
 * Builds paths as one flat list of elements and derives bounding boxes and transformed copies from
 * it. Arcs, quadratic curves, ellipses and rectangles are all reduced to moves, lines, cubic
 * curves and closes, so a reader of elements() handles just four operations. moveTo, lineTo,
 * curveTo and closeSubpath do the appending and keep current_ and subpathStart_ in step with the
 * list; the other builders go through them.
 */
#include "platform/ui/core/CGPath.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

void CGPath::moveTo(CGPoint p)
{
    elements_.push_back({Op::moveTo, {p, {}, {}}});
    current_ = subpathStart_ = p;
}

void CGPath::lineTo(CGPoint p)
{
    // A line needs a starting point, so on an empty path the first lineTo becomes a move and draws
    // nothing.
    if (elements_.empty()) {
        moveTo(p);
        return;
    }
    elements_.push_back({Op::lineTo, {p, {}, {}}});
    current_ = p;
}

void CGPath::curveTo(CGPoint control1, CGPoint control2, CGPoint end)
{
    // With no current point the curve starts at its first control point.
    if (elements_.empty()) {
        moveTo(control1);
    }
    elements_.push_back({Op::curveTo, {control1, control2, end}});
    current_ = end;
}

void CGPath::quadCurveTo(CGPoint control, CGPoint end)
{
    // The same curve raised to a cubic: each control point lies two thirds of the way from an end
    // to the quadratic control. From (0, 0) with control (3, 3) to (6, 0) they are (2, 2) and (4,
    // 2).
    CGPoint start = current_;
    CGPoint c1{start.x + 2.0 / 3 * (control.x - start.x), start.y + 2.0 / 3 * (control.y - start.y)};
    CGPoint c2{end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)};
    curveTo(c1, c2, end);
}

void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    constexpr CGFloat twoPi = 2 * std::numbers::pi;
    CGFloat sweep = endAngle - startAngle;
    // Whole turns are added until the sweep has the sign of the wanted direction: clockwise from
    // 3π/2 to 0 gives -3π/2, then π/2. A sweep that already has the right sign is kept, even
    // beyond a full turn.
    if (clockwise) {
        while (sweep < 0) {
            sweep += twoPi;
        }
    } else {
        while (sweep > 0) {
            sweep -= twoPi;
        }
    }
    CGPoint start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (elements_.empty()) {
        moveTo(start);
    } else {
        lineTo(start);
    }
    // Cubic Béziers of at most a quarter turn each.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    CGFloat step = sweep / pieces;
    // Control distance as a fraction of the radius, about 0.5523 for a quarter turn. It is
    // negative for a counter-clockwise step, which lets the same tangent formulas serve both
    // directions.
    CGFloat k = 4.0 / 3 * std::tan(step / 4);
    CGFloat angle = startAngle;
    for (int i = 0; i < pieces; ++i) {
        CGFloat next = angle + step;
        CGPoint p0{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
        CGPoint p3{center.x + radius * std::cos(next), center.y + radius * std::sin(next)};
        CGPoint c1{p0.x - k * radius * std::sin(angle), p0.y + k * radius * std::cos(angle)};
        CGPoint c2{p3.x + k * radius * std::sin(next), p3.y - k * radius * std::cos(next)};
        curveTo(c1, c2, p3);
        angle = next;
    }
}

void CGPath::closeSubpath()
{
    if (elements_.empty()) {
        return;
    }
    elements_.push_back({Op::close, {}});
    // Closing returns to where the subpath began, so a line added next starts there.
    current_ = subpathStart_;
}

void CGPath::addRect(const CGRect& r)
{
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    closeSubpath();
}

void CGPath::addEllipse(const CGRect& r)
{
    constexpr CGFloat k = 0.5522847498307936; // 4/3 (sqrt(2) - 1)
    CGFloat rx = r.width() / 2, ry = r.height() / 2, cx = r.midX(), cy = r.midY();
    // Four quarter curves from the rightmost point, first towards +y, the direction of a clockwise
    // arc.
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    closeSubpath();
}

void CGPath::addRoundedRect(const CGRect& r, CGFloat radius, UIRectCorner corners)
{
    constexpr CGFloat pi = std::numbers::pi;
    // For a 100 x 20 rectangle a radius of 15 becomes 10, so neighbouring arcs cannot overlap; a
    // negative radius becomes 0.
    radius = std::max<CGFloat>(0, std::min({radius, r.width() / 2, r.height() / 2}));
    auto rad = [&](UIRectCorner corner) { return contains(corners, corner) ? radius : 0; };
    CGFloat tl = rad(UIRectCorner::topLeft), tr = rad(UIRectCorner::topRight);
    CGFloat br = rad(UIRectCorner::bottomRight), bl = rad(UIRectCorner::bottomLeft);
    moveTo({r.minX() + tl, r.minY()});
    lineTo({r.maxX() - tr, r.minY()});
    // A square corner has radius 0: the lines already meet at the corner itself, and no degenerate
    // arc is added.
    if (tr > 0) {
        addArc({r.maxX() - tr, r.minY() + tr}, tr, -pi / 2, 0, true);
    }
    lineTo({r.maxX(), r.maxY() - br});
    if (br > 0) {
        addArc({r.maxX() - br, r.maxY() - br}, br, 0, pi / 2, true);
    }
    lineTo({r.minX() + bl, r.maxY()});
    if (bl > 0) {
        addArc({r.minX() + bl, r.maxY() - bl}, bl, pi / 2, pi, true);
    }
    lineTo({r.minX(), r.minY() + tl});
    if (tl > 0) {
        addArc({r.minX() + tl, r.minY() + tl}, tl, pi, 3 * pi / 2, true);
    }
    closeSubpath();
}

CGPath CGPath::rect(const CGRect& r)
{
    CGPath path;
    path.addRect(r);
    return path;
}

CGPath CGPath::ellipse(const CGRect& r)
{
    CGPath path;
    path.addEllipse(r);
    return path;
}

CGPath CGPath::roundedRect(const CGRect& r, CGFloat radius, UIRectCorner corners)
{
    CGPath path;
    path.addRoundedRect(r, radius, corners);
    return path;
}

CGRect CGPath::boundingBox() const
{
    bool first = true;
    CGFloat x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    for (const auto& e : elements_) {
        // A close element carries zero points, which would wrongly pull the box to the origin if
        // counted.
        int count = e.op == Op::curveTo ? 3 : (e.op == Op::close ? 0 : 1);
        for (int i = 0; i < count; ++i) {
            const CGPoint& p = e.points[i];
            if (first) {
                x1 = x2 = p.x;
                y1 = y2 = p.y;
                first = false;
            }
            x1 = std::min(x1, p.x);
            x2 = std::max(x2, p.x);
            y1 = std::min(y1, p.y);
            y2 = std::max(y2, p.y);
        }
    }
    // An empty path gives the zero rectangle.
    return {x1, y1, x2 - x1, y2 - y1};
}

CGPath CGPath::transformed(const CGAffineTransform& t) const
{
    CGPath out = *this;
    for (auto& e : out.elements_) {
        for (auto& p : e.points) {
            p = t.apply(p);
        }
    }
    // The drawing state moves too, so that appending to the copy continues from the right place.
    out.current_ = t.apply(current_);
    out.subpathStart_ = t.apply(subpathStart_);
    return out;
}
