/*
 * Rectangle and affine transform arithmetic, plus the text form of the geometry types. Everything
 * works on values and returns new ones; no state is kept. Rectangles are combined by their edges
 * and turned back into origin and size at the end.
 */
#include "platform/ui/core/Geometry.hpp"

#include <algorithm>

bool CGRect::intersects(const CGRect& other) const
{
    return !intersection(other).isEmpty();
}

CGRect CGRect::intersection(const CGRect& other) const
{
    CGFloat x1 = std::max(minX(), other.minX());
    CGFloat y1 = std::max(minY(), other.minY());
    CGFloat x2 = std::min(maxX(), other.maxX());
    CGFloat y2 = std::min(maxY(), other.maxY());
    // Rectangles that only share an edge do not meet: widths 0...10 and 10...20 give x1 = x2 = 10,
    // hence zero().
    if (x2 <= x1 || y2 <= y1) {
        return zero();
    }
    return {x1, y1, x2 - x1, y2 - y1};
}

CGRect CGRect::unionWith(const CGRect& other) const
{
    // An empty rectangle adds nothing, not even its position; otherwise a zero() operand would
    // stretch the union to the origin.
    if (isEmpty()) {
        return other;
    }
    if (other.isEmpty()) {
        return *this;
    }
    CGFloat x1 = std::min(minX(), other.minX());
    CGFloat y1 = std::min(minY(), other.minY());
    return {x1, y1, std::max(maxX(), other.maxX()) - x1, std::max(maxY(), other.maxY()) - y1};
}

CGRect insetRect(const CGRect& rect, const UIEdgeInsets& insets)
{
    // Sizes are not clamped: width 10 with left and right insets of 6 becomes -2, which isEmpty()
    // reports as empty.
    return {rect.minX() + insets.left, rect.minY() + insets.top, rect.width() - insets.left - insets.right,
            rect.height() - insets.top - insets.bottom};
}

CGAffineTransform CGAffineTransform::rotation(CGFloat radians)
{
    CGFloat c = std::cos(radians);
    CGFloat s = std::sin(radians);
    // A positive angle turns +x towards +y: a quarter turn takes (1, 0) to (0, 1).
    return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& o) const
{
    // Order matters: scale by 2 then translate by 10 takes x = 1 to 12, the reverse order to 22.
    return {a * o.a + b * o.c,   a * o.b + b * o.d,   c * o.a + d * o.c,
            c * o.b + d * o.d,   tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

CGAffineTransform CGAffineTransform::inverted() const
{
    CGFloat det = a * d - b * c;
    if (det == 0) {
        return *this;
    }
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

CGRect CGAffineTransform::apply(const CGRect& r) const
{
    CGPoint p[4] = {apply(CGPoint{r.minX(), r.minY()}), apply(CGPoint{r.maxX(), r.minY()}),
                    apply(CGPoint{r.minX(), r.maxY()}), apply(CGPoint{r.maxX(), r.maxY()})};
    // Any corner may become an extreme after rotation, so all four are compared. A quarter turn
    // takes (0, 0, 10, 20) to (-20, 0, 20, 10).
    CGFloat x1 = p[0].x, x2 = p[0].x, y1 = p[0].y, y2 = p[0].y;
    for (const auto& q : p) {
        x1 = std::min(x1, q.x);
        x2 = std::max(x2, q.x);
        y1 = std::min(y1, q.y);
        y2 = std::max(y2, q.y);
    }
    return {x1, y1, x2 - x1, y2 - y1};
}

std::ostream& operator<<(std::ostream& out, const CGPoint& p)
{
    return out << "(" << p.x << ", " << p.y << ")";
}

std::ostream& operator<<(std::ostream& out, const CGSize& s)
{
    return out << "(" << s.width << " x " << s.height << ")";
}

std::ostream& operator<<(std::ostream& out, const CGRect& r)
{
    return out << "(" << r.minX() << ", " << r.minY() << ", " << r.width() << ", " << r.height() << ")";
}

std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& i)
{
    return out << "(" << i.top << ", " << i.left << ", " << i.bottom << ", " << i.right << ")";
}
