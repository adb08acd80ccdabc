#pragma once
// The segmented title bar of paged lists (SegmentedTitleView.hpp) in the app's look: titles in
// the system font 13 and subText, the selected one in semibold 16 and orangeText, on the
// background colour, with an 11 × 4 orange line of radius 2 under it. The item strip does not
// scroll: titles wider than the bar are out of reach.
//
//     auto made = Common::pagerTitleView({0, 0, screenWidth(), 40}, titles, sharedOf(this),
//                                        pager->listContainerView());
//     segmented_ = made.bar;            // keep both: the bar holds its data source weakly
//     titleDataSource_ = made.dataSource;
#include "app/tools/Color.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <memory>
#include <string>
#include <vector>

class SegmentedIndicatorLineView;
class SegmentedListContainer;
class SegmentedTitleDataSource;
class SegmentedTitleView;
class SegmentedTitleViewDelegate;

namespace Common {

struct PagerTitleStyle {
    UIColor normalColor = Color::subText();
    UIColor selectColor = Color::orangeText();
    UIFont normalFont = UIFontExt::system(13);
    UIFont selectFont = UIFontExt::semibold(16);
    UIColor indicatorColor = Color::orangeText();
    CGFloat indicatorWidth = 11;
    CGFloat indicatorHeight = 4;
    CGFloat indicatorRadius = 2;
};

struct PagerTitleView {
    std::shared_ptr<SegmentedTitleView> bar = {};
    std::shared_ptr<SegmentedTitleDataSource> dataSource = {};
};

// The bar with `frame`, its data source holding `titles`, driving `listContainer` when given.
// Delegate and list container are held weakly by the bar.
PagerTitleView pagerTitleView(const CGRect& frame, const std::vector<std::string>& titles,
                              const std::shared_ptr<SegmentedTitleViewDelegate>& delegate = nullptr,
                              const std::shared_ptr<SegmentedListContainer>& listContainer = nullptr,
                              const PagerTitleStyle& style = {});

// A line indicator alone (default: the theme colour, 18 × 3, radius 1.5).
std::shared_ptr<SegmentedIndicatorLineView> indicator(const UIColor& color = Color::theme(),
                                                      CGFloat indicatorWidth = 18, CGFloat indicatorHeight = 3,
                                                      CGFloat indicatorRadius = 1.5);

} // namespace Common
