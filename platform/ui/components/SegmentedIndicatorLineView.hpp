#pragma once
// A line under the selected title of a segmented title bar, centred on the item.
//
//     auto line = make<SegmentedIndicatorLineView>();
//     line->indicatorColor = UIColor::fromRGB(0xFF8A00);
//     line->indicatorWidth = 11;
//     line->indicatorHeight = 4;
//     line->indicatorCornerRadius = 2;
//     bar->setIndicators({line});
#include "platform/ui/core/UIView.hpp"

class SegmentedIndicatorLineView : public UIView {
public:
    // For indicatorWidth: the item's width; for indicatorCornerRadius: half the height.
    static constexpr CGFloat automaticDimension = -1;

    using UIView::UIView;

    UIColor indicatorColor = UIColor::systemBlue();
    CGFloat indicatorWidth = automaticDimension;
    CGFloat indicatorHeight = 3;
    CGFloat indicatorCornerRadius = automaticDimension;
    // How far above the bar's bottom edge the line sits.
    CGFloat verticalOffset = 0;

    // Puts the line under an item (its frame in the bar's coordinates) of a bar that high, in
    // the current settings.
    void place(const CGRect& item, CGFloat barHeight);
};
