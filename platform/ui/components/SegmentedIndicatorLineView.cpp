/*
 * Computes the line's frame, colour and corner radius from the current settings at each call, so
 * changed settings show only after the next place().
 */
#include "platform/ui/components/SegmentedIndicatorLineView.hpp"

#include "platform/ui/core/CALayer.hpp"

void SegmentedIndicatorLineView::place(const CGRect& item, CGFloat barHeight)
{
    CGFloat width = indicatorWidth == automaticDimension ? item.width() : indicatorWidth;
    // For an item centred at 50 in a bar 44 high, width 11 and height 4 give x 44.5 and y 40.
    setFrame({item.midX() - width / 2, barHeight - indicatorHeight - verticalOffset, width, indicatorHeight});
    setBackgroundColor(indicatorColor);
    layer()->cornerRadius = indicatorCornerRadius == automaticDimension ? indicatorHeight / 2 : indicatorCornerRadius;
}
