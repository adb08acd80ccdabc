#pragma once
// The titles of a segmented title bar (SegmentedTitleView.hpp) and how they look: colours and
// fonts of the other titles and of the selected one, and the gap between neighbours (also left
// of the first and right of the last). Each item is as wide as its title in the normal font;
// the selected title, set in its own font, may spill into the gaps.
//
//     auto titles = make<SegmentedTitleDataSource>();
//     titles->titles = {"All", "Income", "Spending"};
//     titles->titleSelectedFont = UIFont::systemFont(16, UIFontWeight::semibold);
//     bar->setDataSource(titles);                 // held weakly: the owner keeps it
//
// Changes show at the bar's next reloadData().
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <optional>
#include <string>
#include <vector>

class SegmentedTitleDataSource : public NSObject {
public:
    std::vector<std::string> titles;
    UIColor titleNormalColor = UIColor::black();
    UIColor titleSelectedColor = UIColor::systemBlue();
    UIFont titleNormalFont = UIFont::systemFont(15);
    // None: the normal font.
    std::optional<UIFont> titleSelectedFont;
    CGFloat itemSpacing = 20;

    // The width of item `index`: its title in the normal font, rounded up to whole points.
    CGFloat itemWidth(int index) const;
    const UIFont& selectedFont() const { return titleSelectedFont ? *titleSelectedFont : titleNormalFont; }
};
