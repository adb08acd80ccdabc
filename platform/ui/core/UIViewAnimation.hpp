#pragma once
// View animations (UIView::animate, UIView::transition): their options, and the record of
// what was animated that tests read. There is no frame-by-frame motion here: the animations
// block runs at once, so every model value is final straight away, and the completion runs on
// the main run loop once the animation's time has passed on the current clock.
//
// A view counts as animated by a block when the block (or a layout pass it runs) sets the view's
// frame, bounds, centre, transform, alpha or background colour. An animation is superseded when
// a later one changes one of its views before it ends: its completion then runs on the next pass
// of the run loop with finished = false. An animation with the `repeat` option never ends by
// itself; only superseding it runs its completion.
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/OptionSet.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class UIView;

// The platform's option bits.
enum class UIViewAnimationOptions : std::uint32_t {
    none = 0,
    layoutSubviews = 1u << 0,
    allowUserInteraction = 1u << 1,
    beginFromCurrentState = 1u << 2,
    repeat = 1u << 3,
    autoreverse = 1u << 4,
    overrideInheritedDuration = 1u << 5,
    overrideInheritedCurve = 1u << 6,
    allowAnimatedContent = 1u << 7,
    showHideTransitionViews = 1u << 8,
    overrideInheritedOptions = 1u << 9,
    curveEaseInOut = 0,
    curveEaseIn = 1u << 16,
    curveEaseOut = 2u << 16,
    curveLinear = 3u << 16,
    transitionNone = 0,
    transitionFlipFromLeft = 1u << 20,
    transitionFlipFromRight = 2u << 20,
    transitionCurlUp = 3u << 20,
    transitionCurlDown = 4u << 20,
    transitionCrossDissolve = 5u << 20,
    transitionFlipFromTop = 6u << 20,
    transitionFlipFromBottom = 7u << 20,
};
template <> struct EnableBitOps<UIViewAnimationOptions> : std::true_type {};

// One view changed by one animation.
struct UIViewAnimationRecord {
    std::weak_ptr<UIView> view;
    TimeInterval duration = 0;
    TimeInterval delay = 0;
    UIViewAnimationOptions options = UIViewAnimationOptions::none;
    bool isTransition = false;
};

namespace view_animation {

// Every view animated since the last reset, oldest first: one record per view per animation.
// resetProcessState() forgets them.
std::vector<UIViewAnimationRecord> records();
// The records of one view.
std::vector<UIViewAnimationRecord> recordsFor(const UIView& view);
void clearRecords();

// Animations started whose completion has not run (repeating ones included).
std::size_t pendingCount();

// Test hook: ends every pending animation now, oldest first, running its completion with
// finished = true (and those of animations the completions start). Repeating animations stay.
void completeAllAnimationsForTesting();

} // namespace view_animation
