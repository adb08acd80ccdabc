#pragma once
// Points, sizes, rectangles, insets and affine transforms (and NSRange, from foundation), as the platform's
// CoreGraphics and Foundation value types. CGFloat is double. Rectangle shortcuts read the
// stored origin and size as they are: a negative width is not standardised.
#include "platform/foundation/TextRange.hpp"

#include <cmath>
#include <cstddef>
#include <ostream>

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    bool operator==(const CGPoint&) const = default;
    static CGPoint zero() { return {}; }
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    bool operator==(const CGSize&) const = default;
    static CGSize zero() { return {}; }
};

struct CGRect {
    CGPoint origin;
    CGSize size;

    CGRect() = default;
    CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin{x, y}, size{width, height} {}
    static CGRect zero() { return {}; }

    CGFloat minX() const { return origin.x; }
    CGFloat minY() const { return origin.y; }
    CGFloat maxX() const { return origin.x + size.width; }
    CGFloat maxY() const { return origin.y + size.height; }
    CGFloat midX() const { return origin.x + size.width / 2; }
    CGFloat midY() const { return origin.y + size.height / 2; }
    CGFloat width() const { return size.width; }
    CGFloat height() const { return size.height; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: the maximum edges are outside.
    bool contains(CGPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const CGRect& other) const;
    CGRect intersection(const CGRect& other) const; // zero() when they do not meet
    CGRect unionWith(const CGRect& other) const;
    CGRect insetBy(CGFloat dx, CGFloat dy) const { return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy}; }
    CGRect offsetBy(CGFloat dx, CGFloat dy) const { return {minX() + dx, minY() + dy, width(), height()}; }

    bool operator==(const CGRect&) const = default;
};

struct UIEdgeInsets {
    CGFloat top = 0;
    CGFloat left = 0;
    CGFloat bottom = 0;
    CGFloat right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
    static UIEdgeInsets zero() { return {}; }
};

// The rectangle inside the insets (negative insets grow it).
CGRect insetRect(const CGRect& rect, const UIEdgeInsets& insets);

// x' = a x + c y + tx, y' = b x + d y + ty
struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static CGAffineTransform identity() { return {}; }
    static CGAffineTransform translation(CGFloat tx, CGFloat ty) { return {1, 0, 0, 1, tx, ty}; }
    static CGAffineTransform scale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
    static CGAffineTransform rotation(CGFloat radians);

    bool isIdentity() const { return *this == CGAffineTransform{}; }
    // This transform, then `other`.
    CGAffineTransform concatenating(const CGAffineTransform& other) const;
    CGAffineTransform inverted() const; // the same transform when it cannot be inverted
    CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle.
    CGRect apply(const CGRect& r) const;

    bool operator==(const CGAffineTransform&) const = default;
};


// For test failure messages.
std::ostream& operator<<(std::ostream& out, const CGPoint& p);
std::ostream& operator<<(std::ostream& out, const CGSize& s);
std::ostream& operator<<(std::ostream& out, const CGRect& r);
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& i);
