/*
 * Measures a title for the bar's layout; an index without a title gives width 0.
 */
#include "platform/ui/components/SegmentedTitleDataSource.hpp"

#include "platform/ui/text/NSStringDrawing.hpp"

#include <cmath>

CGFloat SegmentedTitleDataSource::itemWidth(int index) const
{
    if (index < 0 || index >= static_cast<int>(titles.size())) {
        return 0;
    }
    return std::ceil(sizeWithFont(titles[static_cast<std::size_t>(index)], titleNormalFont).width);
}
