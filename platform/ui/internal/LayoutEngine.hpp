#pragma once
// The layout pass behind UIView::layoutIfNeeded(), and the bookkeeping of constraints between
// views. Internal to platform/ui: views, constraints and the builder call it; screens call the
// view's members.
//
// The pass (layoutIfNeeded on a view):
//   1. The root is the topmost view, from this one up, that needs layout (at least this view).
//   2. The constraints of the root's subtree are solved in one system (LayoutSystem.hpp): the
//      root keeps its bounds; views placed by frame are fixed where they are; constrained views
//      get their frames from the solution. A view whose solved frame differs from its frame
//      makes its superview need layout.
//   3. Top-down, each view that needs layout runs layoutSubviews(); the base assigns the solved
//      frames of its constrained subviews (autoresizing follows from setFrame), and a view whose
//      frame the pass changed needs layout in turn, so that its layoutSubviews() reads its final
//      frame. A view whose size an override changed after the solve has its subtree solved again
//      for its new size.
//   4. When constraints changed during the pass, or a view placed by frame that binds
//      constrained views moved, the pass runs again (a bounded number of times).
// A view in a window that needs layout outside a pass has its window laid out by a task on the
// main run loop: at the end of the current turn, once for all that turn's changes. Views outside
// any window are laid out only when asked.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/layout/LayoutAttribute.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class UIView;
class LayoutConstraint;

// What the layout engine keeps per view (made on first need).
struct ViewLayoutState {
    // False once the builder made a constraint for the view: its frame then comes from the pass.
    bool translatesAutoresizingMaskIntoConstraints = true;
    // Order of the first switch to constraints: ties of content priorities break by it.
    std::uint64_t layoutOrder = 0;
    UILayoutPriority hugging[2] = {UILayoutPriority::defaultLow, UILayoutPriority::defaultLow};
    UILayoutPriority compression[2] = {UILayoutPriority::defaultHigh, UILayoutPriority::defaultHigh};

    // Active constraints that name the view (as first or second item).
    std::vector<std::shared_ptr<LayoutConstraint>> affecting;
    // Constraints the builder made with the view as first item (active or not), oldest first.
    std::vector<std::shared_ptr<LayoutConstraint>> made;

    // From the last solve that covered the view: its frame (constrained views only) and the
    // size its subviews were solved for.
    std::optional<CGRect> solvedFrame;
    std::optional<CGSize> solvedSize;
    // The content size the last solve used (layoutContentSize), to tell whether an
    // invalidation changed anything.
    std::optional<CGSize> contentUsed;
};

class LayoutEngine {
public:
    LayoutEngine() = delete;

    static ViewLayoutState& state(UIView& view);
    static const ViewLayoutState* stateIfAny(const UIView& view);
    static ViewLayoutState* stateIfAny(UIView& view);

    // UIView members.
    static void layoutIfNeeded(UIView& view);
    static void scheduleWindowPass(UIView& view);
    static void layoutSubviews(UIView& view);
    static CGSize fittingSize(UIView& view, CGSize target, UILayoutPriority horizontal, UILayoutPriority vertical);
    static void setTranslatesAutoresizingMaskIntoConstraints(UIView& view, bool translates);
    static void willLeaveSuperview(UIView& view);
    static void intrinsicContentSizeChanged(UIView& view);
    static void frameChanged(UIView& view);
    static void contentPriorityChanged(UIView& view);

    // LayoutConstraint members.
    static bool activate(const std::shared_ptr<LayoutConstraint>& constraint);
    static void deactivate(const std::shared_ptr<LayoutConstraint>& constraint);
    static void constraintChanged(const LayoutConstraint& constraint);
    // True the first time a layout pass drops the constraint as contradicting others (it is
    // logged then, not at every pass); a new constant, priority or activation starts again.
    static bool noteConflictReported(LayoutConstraint& constraint);

    // The view that lays out a constraint: the items' nearest common ancestor (for a
    // constraint against a constant, the view's superview, else the view). Null when the
    // items are in different trees.
    static std::shared_ptr<UIView> owner(const LayoutConstraint& constraint);

    // Bumped by every change that needs a new solve (constraints, content sizes, priorities).
    static std::uint64_t generation();
};
