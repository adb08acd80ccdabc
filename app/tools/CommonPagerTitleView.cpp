/*
 * Assembles a segmented title bar from a style, a delegate and a list of titles. A data source is
 * filled with the titles, colours and fonts first, then handed to the bar along with one line
 * indicator from the second function here. Bar and data source go back to the caller as a pair.
 */
#include "app/tools/CommonPagerTitleView.hpp"

#include "platform/ui/components/SegmentedIndicatorLineView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"
#include "platform/ui/lists/UICollectionView.hpp"

namespace Common {

PagerTitleView pagerTitleView(const CGRect& frame, const std::vector<std::string>& titles,
                              const std::shared_ptr<SegmentedTitleViewDelegate>& delegate,
                              const std::shared_ptr<SegmentedListContainer>& listContainer,
                              const PagerTitleStyle& style)
{
    auto bar = make<SegmentedTitleView>(frame);
    bar->collectionView()->setScrollEnabled(false);

    auto dataSource = make<SegmentedTitleDataSource>();
    dataSource->titles = titles;
    dataSource->titleNormalColor = style.normalColor;
    dataSource->titleSelectedColor = style.selectColor;
    dataSource->titleNormalFont = style.normalFont;
    dataSource->titleSelectedFont = style.selectFont;

    bar->setBackgroundColor(Color::background());
    bar->setDelegate(delegate);
    bar->setDataSource(dataSource);
    // All four values come from the style, so the defaults declared for indicator do not apply
    // here.
    bar->setIndicators({indicator(style.indicatorColor, style.indicatorWidth, style.indicatorHeight,
                                  style.indicatorRadius)});
    if (listContainer) {
        bar->setListContainer(listContainer);
    }
    // The local pointers end with this function; the pair carries ownership of the data source out
    // to the caller.
    return {bar, dataSource};
}

std::shared_ptr<SegmentedIndicatorLineView> indicator(const UIColor& color, CGFloat indicatorWidth,
                                                      CGFloat indicatorHeight, CGFloat indicatorRadius)
{
    auto line = make<SegmentedIndicatorLineView>();
    line->indicatorColor = color;
    line->indicatorWidth = indicatorWidth;
    line->indicatorHeight = indicatorHeight;
    line->indicatorCornerRadius = indicatorRadius;
    return line;
}

} // namespace Common
