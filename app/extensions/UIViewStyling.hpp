#pragma once
// The finishing touches of views: a border, rounding of chosen corners, two kinds of shadow, a
// one-pixel separator on one side, and the shake of a wrong input. Masks and shadow paths take
// the bounds of the moment and do not follow later size changes: apply them after layout
// (layoutSubviews) or on views of fixed frame.
//
//     makeBorder(*amountField_);                                          // pixel, Color::border1()
//     corner(*sheet_, UIRectCorner::topLeft | UIRectCorner::topRight, 12);
//     makeSeperator(*row_, {.position = CommonViewPosition::bottom});
#include "app/base/CommonViewPosition.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/Geometry.hpp"

#include <memory>

class UIView;

// UIView.ShadowConfig: the four shadow settings a shadowed card carries and hands to makeShadow
// field by field.
struct ShadowConfig {
    UIColor color;
    CGFloat radius = 0;
    CGSize offset;
    CGFloat opacity = 0;
};

struct MakeBorderOptions {
    CGFloat width = pixel();
    UIColor borderColor = Color::border1();
};
// The layer's border.
void makeBorder(UIView& view, MakeBorderOptions options = {});

// Masks the view to a rectangle of its bounds rounded at `corners` only, replacing any earlier
// mask.
void corner(UIView& view, UIRectCorner corners, CGFloat radius);

struct MakeShadowOptions {
    UIColor color = Color::shadow();
    CGFloat radius = 0;
    CGSize offset = {0, 3};
    CGFloat opacity = 1;
};
// A shadow on the view's own layer (no clipping), along a plain rectangle of its bounds.
void makeShadow(UIView& view, MakeShadowOptions options = {});

struct MakeBottomShadowOptions {
    UIColor color = Color::shadow();
    CGFloat radius = 0; // both the corner radius and the blur of the shadow view
    CGSize offset = {0, 0};
    CGFloat opacity = 0.1;
};
// A view in Color::background() that casts the shadow, put into the view's superview directly
// beneath the view with its edges on the view's. Without a superview it is made and returned
// but placed nowhere (and not constrained).
std::shared_ptr<UIView> makeBottomShadow(UIView& view, MakeBottomShadowOptions options = {});

struct MakeSeperatorOptions {
    CommonViewPosition position = CommonViewPosition::top;
    // Insets from the view's edges; the inset of the side opposite the line is not used.
    UIEdgeInsets edge = {0, 15, 0, 15};
    UIColor separatorColor = Color::separator();
};
// A line one pixel thick along one side of the view, added as its last subview.
std::shared_ptr<UIView> makeSeperator(UIView& view, MakeSeperatorOptions options = {});

// A horizontal shake under the layer's key "shake" (0.6 s, linear, through -d, d, -d, d, -d/2,
// d/2, -d/4, d/4, d/4): the view ends where it was; a second shake replaces a running one.
void shake(UIView& view, CGFloat offset = 5);
