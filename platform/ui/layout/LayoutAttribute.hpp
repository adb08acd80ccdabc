#pragma once
// The words constraints between views are written in: the attributes of a view's frame, the
// relations, the axes and the priorities (ConstraintMaker.hpp builds constraints from them).
#include <cstdint>

// A view's edges, centre lines and size. `notAnAttribute` is the second attribute of a
// constraint against a constant ("width == 44").
enum class LayoutAttribute : std::uint8_t {
    left,
    right,
    top,
    bottom,
    centerX,
    centerY,
    width,
    height,
    notAnAttribute,
};

enum class LayoutRelation : std::uint8_t { lessThanOrEqual, equal, greaterThanOrEqual };

enum class UILayoutConstraintAxis : std::uint8_t { horizontal, vertical };

// How much a constraint matters, from 1 to 1000 (required). Any number is a priority:
//     make.width().lessThanOrEqualTo(200).priority(750);
//     label->setContentHuggingPriority(UILayoutPriority::defaultHigh, UILayoutConstraintAxis::horizontal);
struct UILayoutPriority {
    float rawValue = 1000;

    constexpr UILayoutPriority(float value = 1000) : rawValue(value) {} // implicit: `750` is a priority
    constexpr operator float() const { return rawValue; }

    static const UILayoutPriority required;         // 1000: always holds
    static const UILayoutPriority defaultHigh;      // 750: compression resistance of content
    static const UILayoutPriority defaultLow;       // 250: content hugging
    static const UILayoutPriority fittingSizeLevel; // 50: the pull of a fitting size
};
inline constexpr UILayoutPriority UILayoutPriority::required{1000};
inline constexpr UILayoutPriority UILayoutPriority::defaultHigh{750};
inline constexpr UILayoutPriority UILayoutPriority::defaultLow{250};
inline constexpr UILayoutPriority UILayoutPriority::fittingSizeLevel{50};
