#pragma once
// The buttons of an action popup under its text: exactly two stand side by side when both
// titles fit in half the row, else every button takes the row's width, stacked in a column
// (in the order given). Without buttons the text ends `inset` above the container's bottom.
// Each action popup passes its own numbers.
#include "platform/ui/core/Geometry.hpp"

#include <memory>
#include <vector>

class UIButton;
class UIView;

struct ActionButtonsMetrics {
    CGFloat sideBySideTop = 60; // from the text's bottom to a side-by-side pair
    CGFloat stackedTop = 25;    // from the text's bottom to the first stacked button
    CGFloat inset = 25;         // from the container's sides and bottom
    CGFloat height = 42;
    CGFloat gap = 20;           // between two buttons, in a row or a column
};

// The lower buttons of the folding-text, extra-view, list and background-image popups: 25 below
// the view above them, 38 high, 15 apart.
inline constexpr ActionButtonsMetrics compactActionButtons{
    .sideBySideTop = 25, .stackedTop = 25, .inset = 25, .height = 38, .gap = 15};

// Constrains `buttons` (already subviews of the container that holds `above`, sized to fit
// their titles) below `above`, in a container `width` points wide; true when they stand side
// by side.
bool layoutActionButtons(const std::shared_ptr<UIView>& above,
                         const std::vector<std::shared_ptr<UIButton>>& buttons, CGFloat width,
                         const ActionButtonsMetrics& metrics = {});
