#pragma once
// A path of lines and curves, as CGPath / UIBezierPath: what shape layers stroke and fill,
// what shadows and masks follow, and what drawing code builds.
#include "platform/foundation/OptionSet.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <cstdint>
#include <vector>

// Corners of a rectangle, as the platform's rect-corner option set.
enum class UIRectCorner : std::uint8_t {
    topLeft = 1,
    topRight = 2,
    bottomLeft = 4,
    bottomRight = 8,
    allCorners = 15,
};
template <> struct EnableBitOps<UIRectCorner> : std::true_type {};

class CGPath {
public:
    enum class Op { moveTo, lineTo, curveTo, close };
    struct Element {
        Op op;
        CGPoint points[3]; // curveTo: control 1, control 2, end; moveTo/lineTo: points[0]
        bool operator==(const Element&) const = default;
    };

    void moveTo(CGPoint p);
    void lineTo(CGPoint p);
    void curveTo(CGPoint control1, CGPoint control2, CGPoint end);
    void quadCurveTo(CGPoint control, CGPoint end);
    // An arc around `center` from `startAngle` to `endAngle` (radians; y grows downwards, so a
    // clockwise arc turns from +x towards +y). Lines from the current point to the arc's start.
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closeSubpath();

    void addRect(const CGRect& rect);
    void addEllipse(const CGRect& rect);
    // A rectangle whose chosen corners are rounded with `radius` (clamped to half the shorter side).
    void addRoundedRect(const CGRect& rect, CGFloat radius, UIRectCorner corners = UIRectCorner::allCorners);

    static CGPath rect(const CGRect& rect);
    static CGPath ellipse(const CGRect& rect);
    static CGPath roundedRect(const CGRect& rect, CGFloat radius, UIRectCorner corners = UIRectCorner::allCorners);

    const std::vector<Element>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    CGPoint currentPoint() const { return current_; }
    // The smallest rectangle holding every point of the path (control points included).
    CGRect boundingBox() const;
    CGPath transformed(const CGAffineTransform& transform) const;

    bool operator==(const CGPath&) const = default;

private:
    std::vector<Element> elements_;
    CGPoint current_;
    CGPoint subpathStart_;
};

using UIBezierPath = CGPath;
