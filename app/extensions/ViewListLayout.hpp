#pragma once
// Lists of views: adding several subviews at once, and laying a list out as one row or one
// column between two anchors.
//
//     appendSubviews(*container_, {cancelButton_, confirmButton_});
//     layout({cancelButton_, confirmButton_}, CommonViewDirection::horizontal,
//            container_->snp().left(), 25, container_->snp().centerY(), 20, container_->snp().right(), 25);
#include "app/base/view/CommonViewDirection.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <memory>
#include <vector>

class UIView;

// UIView.appendSubviews(with:): each view as a subview, in list order (later ones on top).
void appendSubviews(UIView& view, const std::vector<std::shared_ptr<UIView>>& subviews);

// Array.layout: the views one after the other along the direction, from `before` (the first
// `leading` after it, each next `margin` after the previous one's far edge) to `after` (the last
// one's far edge `trailing` before it), each centred on `center` across the direction. Each view
// keeps its own size: a view whose frame is exactly zero-sized is first sized to fit its
// content, then its frame size is constrained. The views must already be in the tree that holds
// the anchors; an empty list makes no constraint.
void layout(const std::vector<std::shared_ptr<UIView>>& views, CommonViewDirection direction,
            const ConstraintItem& before, CGFloat leading, const ConstraintItem& center, CGFloat margin,
            const ConstraintItem& after, CGFloat trailing);
