#pragma once
// One constraint between views: firstItem.firstAttribute (relation) secondItem.secondAttribute +
// constant, at a priority (multiplier 1). Without a second item the first attribute is compared
// with the constant alone ("width == 44").
//
//     auto height = make<LayoutConstraint>(view, LayoutAttribute::height, LayoutRelation::equal,
//                                          nullptr, LayoutAttribute::notAnAttribute, 44);
//     height->setActive(true);
//     height->setConstant(60); // the next layout pass places the view anew
//
// The builder (view->snp().makeConstraints) is the usual way to make them. An active constraint
// is held by the views it names; it holds them weakly. Activation, a new constant or a new
// priority ask the views' common ancestor for a layout pass. A NaN or infinite constant is
// refused with a log line and taken as 0.
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/layout/LayoutAttribute.hpp"

#include <cstdint>
#include <memory>
#include <string>

class UIView;

class LayoutConstraint : public NSObject {
public:
    LayoutConstraint(const std::shared_ptr<UIView>& firstItem, LayoutAttribute firstAttribute, LayoutRelation relation,
                     const std::shared_ptr<UIView>& secondItem, LayoutAttribute secondAttribute, CGFloat constant = 0,
                     UILayoutPriority priority = UILayoutPriority::required);

    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutRelation relation() const { return relation_; }
    // nullptr for a constraint against a constant.
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    bool hasSecondItem() const { return secondAttribute_ != LayoutAttribute::notAnAttribute; }

    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant);
    UILayoutPriority priority() const { return priority_; }
    void setPriority(UILayoutPriority priority);

    // Active constraints take part in layout. Activation needs the items in one tree (a common
    // ancestor); otherwise it is logged and the constraint stays inactive.
    bool isActive() const { return active_; }
    void setActive(bool active);

    // Increasing with creation, process-wide: among constraints of one priority that pull apart
    // equally, the earlier-created one holds.
    std::uint64_t creationNumber() const { return creationNumber_; }

    // "UILabel(0x...).left == UIView(0x...).right + 8 @750": for logs.
    std::string description() const;

private:
    friend class LayoutEngine;

    std::weak_ptr<UIView> firstItem_;
    LayoutAttribute firstAttribute_;
    LayoutRelation relation_;
    std::weak_ptr<UIView> secondItem_;
    LayoutAttribute secondAttribute_;
    CGFloat constant_ = 0;
    UILayoutPriority priority_;
    std::uint64_t creationNumber_;
    bool active_ = false;
    // The layout pass dropped it as contradicting others, and said so: it says so once.
    bool conflictReported_ = false;
};

// "left", "centerX", ...: for logs.
const char* describe(LayoutAttribute attribute);
// "UILabel(0x...)", or "UILabel(tag 3)" for a view with a tag: for logs.
std::string layoutName(const UIView* view);
// The subtree of `view`, one line per view indented by depth: its name, its frame and whether
// it is placed "by frame" or "by constraints"; under it the active constraints that have it as
// first item, oldest first. For logs and tests:
//     UIView(tag 1) {0, 0, 375, 600} by frame
//       UILabel(tag 2) {16, 20, 343, 20} by constraints
//         UILabel(tag 2).left == UIView(tag 1).left + 16
std::string dumpConstraints(const UIView& view);
