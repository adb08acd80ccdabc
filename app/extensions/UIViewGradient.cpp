/*
 * Builds a gradient layer from a direction, colours and stops, and places it at the bottom of a
 * host layer. Both addGradient overloads go through gradientLayer, which takes its end points from
 * points() and its frame from the caller. They differ in the host, and in that the view overload
 * can leave the insertion to its caller.
 */
#include "app/extensions/UIViewGradient.hpp"

#include "platform/foundation/Object.hpp"
#include "platform/ui/core/UIView.hpp"

namespace {

std::shared_ptr<CAGradientLayer> gradientLayer(GradientDirection direction, std::vector<UIColor> colors,
                                               std::vector<CGFloat> locations, const CGRect& frame)
{
    auto gradient = make<CAGradientLayer>();
    const auto [start, end] = points(direction);
    gradient->startPoint = start;
    gradient->endPoint = end;
    gradient->colors = std::move(colors);
    gradient->locations = std::move(locations);
    gradient->setFrame(frame);
    return gradient;
}

} // namespace

std::array<CGPoint, 2> points(GradientDirection direction)
{
    switch (direction) {
    case GradientDirection::vertical:
        return {CGPoint{0, 0}, CGPoint{0, 1}};
    case GradientDirection::horizonal:
        return {CGPoint{0, 0}, CGPoint{1, 0}};
    case GradientDirection::leftop2rightbottom:
        return {CGPoint{0, 0}, CGPoint{1, 1}};
    case GradientDirection::leftbottom2rightop:
        return {CGPoint{0, 1}, CGPoint{1, 0}};
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast; it falls
    // back to vertical.
    return {CGPoint{0, 0}, CGPoint{0, 1}};
}

std::shared_ptr<CAGradientLayer> addGradient(UIView& view, GradientDirection direction, std::vector<UIColor> colors,
                                             AddGradientOptions options)
{
    // Bounds rather than frame, because a sublayer is placed in its parent's coordinates: a 200 by
    // 50 view at (20, 100) gets a gradient at (0, 0).
    auto gradient = gradientLayer(direction, std::move(colors), std::move(options.locations), view.bounds());
    if (options.addToSuperView) {
        view.layer()->insertSublayer(gradient, 0);
    }
    return gradient;
}

std::shared_ptr<CAGradientLayer> addGradient(CALayer& layer, GradientDirection direction, std::vector<UIColor> colors,
                                             std::vector<CGFloat> locations)
{
    auto gradient = gradientLayer(direction, std::move(colors), std::move(locations), layer.bounds());
    // Index 0 keeps existing sublayers visible above the gradient; an earlier gradient also stays
    // above a newer one.
    layer.insertSublayer(gradient, 0);
    return gradient;
}
