#pragma once
// UIView.ShadowContentConfig: the look of a shadowed card in a cell: its fill, corner radius,
// shadow, and the distance from the cell's content view on each side (BaseShadowTableViewCell).
#include "app/extensions/UIViewStyling.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

struct ShadowContentConfig {
    UIColor backgroundColor{};
    CGFloat cornerRadius = 0;
    ShadowConfig shadowConfig{};
    UIEdgeInsets edge{};
};
