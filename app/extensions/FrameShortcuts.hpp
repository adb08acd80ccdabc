#pragma once
// The frame shortcuts: x, y, width and height of a view's frame and of a rectangle, read and
// written one at a time. A view setter reads the frame once and assigns it once; rectangles
// report their stored size as it is (a negative width stays negative).
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIView.hpp"

inline CGFloat x(const UIView& view) { return view.frame().origin.x; }
inline CGFloat y(const UIView& view) { return view.frame().origin.y; }
inline CGFloat width(const UIView& view) { return view.frame().size.width; }
inline CGFloat height(const UIView& view) { return view.frame().size.height; }

void setX(UIView& view, CGFloat value);
void setY(UIView& view, CGFloat value);
void setWidth(UIView& view, CGFloat value);
void setHeight(UIView& view, CGFloat value);

inline CGFloat x(const CGRect& rect) { return rect.origin.x; }
inline CGFloat y(const CGRect& rect) { return rect.origin.y; }
inline CGFloat width(const CGRect& rect) { return rect.size.width; }
inline CGFloat height(const CGRect& rect) { return rect.size.height; }
inline void setX(CGRect& rect, CGFloat value) { rect.origin.x = value; }
inline void setY(CGRect& rect, CGFloat value) { rect.origin.y = value; }
inline void setWidth(CGRect& rect, CGFloat value) { rect.size.width = value; }
inline void setHeight(CGRect& rect, CGFloat value) { rect.size.height = value; }
