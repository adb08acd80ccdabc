#pragma once
// UIView.showBadge: a dot on the top-right corner of a view (its centre on the corner with the
// zero offset; a positive x moves it right, a positive y down). A view carries one badge: a new
// one replaces the old, shown or hidden.
//
//     showBadge(avatar);                                  // 8 x 8, Color::systemRed()
//     showBadge(bell, {.size = 10, .offset = {-2, 2}});
#include "app/tools/Color.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <memory>

class UIView;

struct ShowBadgeOptions {
    UIColor color = Color::systemRed();
    CGFloat size = 8;
    CGPoint offset = {};
};

// Adds the badge as the topmost subview, constrained to the corner, and returns it.
std::shared_ptr<UIView> showBadge(UIView& view, const ShowBadgeOptions& options = {});
// Hides the badge; it stays attached until the next showBadge.
void hideBadge(UIView& view);

// The attached badge (UIView.badge), kept with the view.
std::shared_ptr<UIView> badge(const UIView& view);
void setBadge(UIView& view, std::shared_ptr<UIView> badge);
