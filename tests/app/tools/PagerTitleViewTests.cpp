// The paging title bar: its defaults, its link to a list container, and a tap on a title on a
// window.
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonPagerTitleView.hpp"
#include "platform/ui/components/SegmentedIndicatorLineView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// Three pages side by side in a paging scroll view.
class Pages : public SegmentedListContainer {
public:
    // The scroll view starts at y 40, right below a bar of height 40. Its content is 375 * 3 =
    // 1125 wide, one screen width for each page.
    Pages() : scroll(make<UIScrollView>(CGRect{0, 40, 375, 300}))
    {
        scroll->setContentSize({375 * 3, 300});
        scroll->isPagingEnabled = true;
    }
    int defaultSelectedIndex() const override { return defaultIndex; }
    void setDefaultSelectedIndex(int index) override { defaultIndex = index; }
    // The bar reaches the content through this view; a tap on a title shows up as a change of its
    // content offset.
    std::shared_ptr<UIScrollView> contentScrollView() override { return scroll; }
    void reloadData() override {}
    // Receives taps on the title that is already selected. They are recorded apart from
    // PagerListener's selections, so the tests can tell the two paths apart.
    void didClickSelectedItem(int index) override { tappedAgain.push_back(index); }

    std::shared_ptr<UIScrollView> scroll;
    int defaultIndex = 0;
    std::vector<int> tappedAgain;
};

class PagerListener : public SegmentedTitleViewDelegate {
public:
    // Keeps every reported index in order, so a selection reported twice would show up as an extra
    // entry.
    void didSelectedItemAt(SegmentedTitleView&, int index) override { selected.push_back(index); }
    std::vector<int> selected;
};

class PagerTitleViewTest : public ScreenTest {};

TEST_F(PagerTitleViewTest, DefaultsAndTheLinks)
{
    auto [bar, source] = Common::pagerTitleView({0, 0, 375, 40}, {"All", "Card", "Wallet"});
    EXPECT_EQ(source->titles, (std::vector<std::string>{"All", "Card", "Wallet"}));
    EXPECT_EQ(source->titleNormalFont, UIFontExt::system(13));
    EXPECT_EQ(source->titleNormalColor, Color::subText());
    EXPECT_EQ(source->selectedFont(), UIFontExt::semibold(16));
    EXPECT_EQ(source->titleSelectedColor, Color::orangeText());
    EXPECT_EQ(bar->backgroundColor(), Color::background());
    EXPECT_EQ(bar->frame(), (CGRect{0, 0, 375, 40}));
    EXPECT_FALSE(bar->collectionView()->isScrollEnabled());
    ASSERT_EQ(bar->indicators().size(), 1u);
    const auto& line = *bar->indicators().front();
    EXPECT_EQ(line.indicatorColor, Color::orangeText());
    EXPECT_EQ(line.indicatorWidth, 11);
    EXPECT_EQ(line.indicatorHeight, 4);
    EXPECT_EQ(line.indicatorCornerRadius, 2);
    // Called without a listener and a container, the factory leaves both links null, and the bar
    // can still be built and styled.
    EXPECT_EQ(bar->listContainer(), nullptr);
    EXPECT_EQ(bar->delegate(), nullptr);

    auto pages = std::make_shared<Pages>();
    auto listener = std::make_shared<PagerListener>();
    // Both links are handed over at creation. The locals keep the listener and the pages alive
    // while the bar is checked.
    auto linked = Common::pagerTitleView({0, 0, 375, 40}, {"A"}, listener, pages).bar;
    EXPECT_EQ(linked->listContainer(), pages);
    EXPECT_EQ(linked->delegate(), listener);

    // The plain indicator has its own defaults, 18 by 3 in the theme colour, while the title bar's
    // line is 11 by 4 in orange. In both the corner radius is half the height, which gives round
    // ends: 3 / 2 = 1.5 and 4 / 2 = 2.
    auto alone = Common::indicator();
    EXPECT_EQ(alone->indicatorColor, Color::theme());
    EXPECT_EQ(alone->indicatorWidth, 18);
    EXPECT_EQ(alone->indicatorHeight, 3);
    EXPECT_EQ(alone->indicatorCornerRadius, 1.5);
}

TEST_F(PagerTitleViewTest, ATapOnTheSecondTitleSelectsItMovesTheLineAndTheContent)
{
    auto pages = std::make_shared<Pages>();
    auto listener = std::make_shared<PagerListener>();
    auto [bar, source] = Common::pagerTitleView({0, 0, 375, 40}, {"All", "Card", "Wallet"}, listener, pages);
    root->view()->addSubview(bar);
    root->view()->addSubview(pages->scroll);
    // The titles are loaded and the queue drained before any frame is read, since the positions
    // below depend on laid-out items.
    bar->reloadData();
    drain();
    const auto& line = bar->indicators().front();
    // Saved before the tap, so that the later comparison shows the line really moved to the right
    // and did not merely match an item's centre.
    const CGFloat firstX = line->frame().midX();
    EXPECT_NEAR(firstX, bar->itemFrame(0).midX(), 1e-9);

    synthetic_touches::tap(bar->titleLabel(1));
    drain();
    EXPECT_EQ(listener->selected, std::vector<int>{1});
    EXPECT_EQ(bar->selectedIndex(), 1);
    // The tolerance only absorbs floating-point rounding; the line has to sit centred under the
    // title.
    EXPECT_NEAR(line->frame().midX(), bar->itemFrame(1).midX(), 1e-9);
    EXPECT_GT(line->frame().midX(), firstX);
    // Page index 1 starts one page width in, at 1 * 375.
    EXPECT_EQ(pages->scroll->contentOffset().x, 375);
    EXPECT_EQ(bar->titleLabel(1)->font(), UIFontExt::semibold(16));
    EXPECT_EQ(bar->titleLabel(1)->textColor(), Color::orangeText());
    // The title that lost the selection must return to the normal colour, not just the new one
    // gain the selected colour.
    EXPECT_EQ(bar->titleLabel(0)->textColor(), Color::subText());

    // This title is already selected, so the tap goes to the container's didClickSelectedItem. The
    // list holds exactly one entry, which also shows that the first tap, a real change of
    // selection, was not reported there.
    synthetic_touches::tap(bar->titleLabel(1));
    drain();
    EXPECT_EQ(pages->tappedAgain, std::vector<int>{1});
}

} // namespace
