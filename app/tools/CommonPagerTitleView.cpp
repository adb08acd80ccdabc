#include "app/tools/CommonPagerTitleView.hpp"

#include "platform/ui/lists/UICollectionView.hpp"

namespace Common {

std::pair<std::shared_ptr<SegmentedTitleView>, std::shared_ptr<SegmentedTitleDataSource>>
pagerTitleView(CGRect frame, std::vector<std::string> titles, const PagerTitleViewOptions& options)
{
    auto bar = make<SegmentedTitleView>(frame);
    bar->collectionView()->setScrollEnabled(false);

    auto source = make<SegmentedTitleDataSource>();
    source->titles = std::move(titles);
    source->titleNormalColor = options.normalColor;
    source->titleSelectedColor = options.selectColor;
    source->titleNormalFont = options.normalFont;
    source->titleSelectedFont = options.selectFont;

    bar->setBackgroundColor(Color::background());
    bar->setDelegate(options.delegate);
    bar->setDataSource(source);
    auto line = make<SegmentedIndicatorLineView>();
    line->indicatorColor = options.indicatorColor;
    line->indicatorWidth = options.indicatorWidth;
    line->indicatorHeight = options.indicatorHeight;
    line->indicatorCornerRadius = options.indicatorRadius;
    bar->setIndicators({line});
    if (options.listContainer) {
        bar->setListContainer(options.listContainer);
    }
    return {bar, source};
}

std::shared_ptr<SegmentedIndicatorLineView> indicator(const UIColor& color, const IndicatorOptions& options)
{
    auto line = make<SegmentedIndicatorLineView>();
    line->indicatorColor = color;
    line->indicatorWidth = options.indicatorWidth;
    line->indicatorHeight = options.indicatorHeight;
    line->indicatorCornerRadius = options.indicatorRadius;
    return line;
}

} // namespace Common
