#pragma once
// A layer that fills its bounds with a linear gradient, as CAGradientLayer.
//
//     auto gradient = make<CAGradientLayer>();
//     gradient->colors = {UIColor::fromRGB(0x5B8CFF), UIColor::fromRGB(0x2E4BD6)};
//     gradient->startPoint = {0, 0.5};  gradient->endPoint = {1, 0.5};   // left to right
//     gradient->setFrame(view->bounds());
//     view->layer()->insertSublayer(gradient, 0);
#include "platform/ui/core/CALayer.hpp"

#include <vector>

class CAGradientLayer : public CALayer {
public:
    std::vector<UIColor> colors;
    // The stop of each colour in 0...1; empty (or a count that does not match): evenly spaced.
    std::vector<CGFloat> locations;
    // In the unit square of the bounds: (0, 0) top left, (1, 1) bottom right.
    CGPoint startPoint{0.5, 0};
    CGPoint endPoint{0.5, 1};

    // Fills the bounds (the corner radius rounds it only with masksToBounds, as contents).
    void drawInContext(CGContext& context) override;
};
