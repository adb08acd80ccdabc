#pragma once
// Gradient layers in four fixed directions, on a view or on a bare layer. The gradient takes
// the bounds of the moment and does not follow later size changes: views add theirs from
// layoutSubviews (each call adds another layer).
//
//     addGradient(*header_, GradientDirection::horizonal, {Color::theme(), Color::lightTheme()});
#include "platform/ui/core/CAGradientLayer.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class UIView;

// UIView.GradientDirection, in the unit square of the layer ((0, 0) top left).
enum class GradientDirection {
    vertical,           // (0, 0) to (0, 1): top to bottom
    horizonal,          // (0, 0) to (1, 0): left to right
    leftop2rightbottom, // (0, 0) to (1, 1)
    leftbottom2rightop, // (0, 1) to (1, 0)
};

// The start and end points of the direction, in that order.
std::array<CGPoint, 2> points(GradientDirection direction);

// UIView.GradientDirectionPoint: a start and an end point, each optional.
struct GradientDirectionPoint {
    std::optional<CGPoint> startPoint = std::nullopt;
    std::optional<CGPoint> endPoint = std::nullopt;
};

struct AddGradientOptions {
    // One stop per colour, as given (the counts are not compared).
    std::vector<CGFloat> locations = {0, 1};
    // True: inserted in the view's own layer at index 0, beneath every sublayer; false: only
    // returned.
    bool addToSuperView = true;
};

// A new gradient layer of the colours in the direction, framed to the view's bounds.
std::shared_ptr<CAGradientLayer> addGradient(UIView& view, GradientDirection direction, std::vector<UIColor> colors,
                                             AddGradientOptions options = {});
// CALayer.addGradient: the same on a bare layer, always inserted at index 0.
std::shared_ptr<CAGradientLayer> addGradient(CALayer& layer, GradientDirection direction, std::vector<UIColor> colors,
                                             std::vector<CGFloat> locations = {0, 1});
