#pragma once
// One system of linear constraints for a subtree of views, built for one solve (internal to the
// layout engine, LayoutEngine.hpp).
//
// Each view taking part has four variables: left, top, width and height of its frame, in the
// root's coordinates (a view's bounds origin plays no part: constraints to a superview's edges
// mean the origin of its coordinates). The system, in the order it is built:
//   1. the root: at 0, 0 and, for a layout pass, its bounds' size;
//   2. views placed by frame: fixed where their frames put them (required equalities), as are
//      views outside the subtree that a constraint of the subtree names;
//   3. the constraints between views, by creation number;
//   4. content size: for each constrained view with an intrinsic size, per axis, size <= content
//      at its hugging priority and size >= content at its compression resistance, views in the
//      order they switched to constraints;
//   5. for a fitting size, the root's width and height pulled to the target at the caller's
//      priorities.
// A required constraint that contradicts those before it is dropped and logged (once per
// constraint): among conflicting constraints of one priority the latest-created goes. Multi-line
// labels take their width first: after the first solve each gets the content size of its text
// wrapped at its solved width, and the system is solved again.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/layout/LayoutAttribute.hpp"

#include <memory>
#include <optional>

class UIView;

class LayoutSystem {
public:
    struct Fitting {
        CGSize target;
        UILayoutPriority horizontal;
        UILayoutPriority vertical;
    };

    // A layout pass of `root`'s subtree: the root keeps its bounds; constraints that only place
    // the root in its superview are left to the superview's pass.
    explicit LayoutSystem(UIView& root);
    // The fitting size of `root`: its own constraints and those inside its subtree, none to
    // views outside.
    LayoutSystem(UIView& root, const Fitting& fitting);
    ~LayoutSystem();
    LayoutSystem(const LayoutSystem&) = delete;
    LayoutSystem& operator=(const LayoutSystem&) = delete;

    // True when nothing in the subtree is placed by constraints: there is nothing to solve.
    bool isEmpty() const;

    // Solves (both passes for multi-line labels).
    void solve();
    // For a layout pass: writes each view's solved frame and size into its layout state, and
    // marks the superview of each view whose solved frame differs from its frame as needing
    // layout.
    void publish();
    // For a fitting size: the root's solved size.
    CGSize rootSize() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The content size a constrained view enters the system with: its intrinsic size, or for a
// multi-line label (without a preferred maximum width) its text unwrapped, which the second
// solve wraps at the solved width (`wrapsText` says so). Negative: none on that axis.
CGSize layoutContentSize(UIView& view, bool* wrapsText = nullptr);

// A value the solver gives, cleaned of its rounding: within 1e-7 of a multiple of 1/1024 it is
// that multiple (so 116.00000000000001 is 116 and 177.5 stays 177.5).
CGFloat snapLayoutValue(CGFloat value);
