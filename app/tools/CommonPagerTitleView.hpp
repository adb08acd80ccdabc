#pragma once
// Common.pagerTitleView: the segmented title bar above a paged list, with its title source and
// one line indicator under the selected title, linked to the paging list container. The caller
// keeps both returned objects for the life of its screen (the bar holds its source weakly).
//
//     auto [bar, titles] = Common::pagerTitleView({0, 0, screenWidth(), 40}, {"All", "Card"},
//                                                 {.delegate = sharedOf(this),
//                                                  .listContainer = pagingView_->listContainerView()});
//
// The titles stay where they are laid out (the bar's inner list does not scroll: titles past
// its right edge cannot be reached), the selected title is not zoomed, spacing is not spread
// over the width, and a tapped title moves the content at once.
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/components/SegmentedIndicatorLineView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct PagerTitleViewOptions {
    std::shared_ptr<SegmentedTitleViewDelegate> delegate = {};
    std::shared_ptr<SegmentedListContainer> listContainer = {};
    UIColor normalColor = Color::subText();
    UIColor selectColor = Color::orangeText();
    UIFont normalFont = UIFontExt::system(13);
    UIFont selectFont = UIFontExt::semibold(16);
    UIColor indicatorColor = Color::orangeText();
    CGFloat indicatorWidth = 11;
    CGFloat indicatorHeight = 4;
    CGFloat indicatorRadius = 2;
};

struct IndicatorOptions {
    CGFloat indicatorWidth = 18;
    CGFloat indicatorHeight = 3;
    CGFloat indicatorRadius = 1.5;
};

namespace Common {

std::pair<std::shared_ptr<SegmentedTitleView>, std::shared_ptr<SegmentedTitleDataSource>>
pagerTitleView(CGRect frame, std::vector<std::string> titles, const PagerTitleViewOptions& options = {});

// A line indicator alone (theme colour, 18 x 3, radius 1.5 by default).
std::shared_ptr<SegmentedIndicatorLineView> indicator(const UIColor& color = Color::theme(),
                                                      const IndicatorOptions& options = {});

} // namespace Common
