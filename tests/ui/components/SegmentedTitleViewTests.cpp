// The segmented title bar: items laid from the left, the selected title's look and line, and
// the selection kept in step with the paged content both ways.
#include "platform/ui/components/SegmentedIndicatorLineView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Paged content of its own: a 375-point paging scroll view, one page per title.
class Pages : public SegmentedListContainer {
public:
    // Made by the fixture before the container is handed to the bar, because contentScrollView()
    // gives out whatever is stored here.
    std::shared_ptr<UIScrollView> scroll;
    int defaultIndex = 0;
    // Filled by taps on the title that is already selected; an ordinary selection leaves it alone.
    std::vector<int> clickedAgain;

    int defaultSelectedIndex() const override { return defaultIndex; }
    void setDefaultSelectedIndex(int index) override { defaultIndex = index; }
    std::shared_ptr<UIScrollView> contentScrollView() override { return scroll; }
    // Empty because the pages have no views of their own: the tests look at the scroll offset
    // alone.
    void reloadData() override {}
    void didClickSelectedItem(int index) override { clickedAgain.push_back(index); }
};

// Puts the different callbacks into one list, as a verb and an index, so a test checks their order
// relative to each other and also that no extra one came.
class SegmentLog : public SegmentedTitleViewDelegate {
public:
    std::vector<std::string> events;
    // No title has the index -1, so every tap is allowed until a test names a title to refuse.
    int refused = -1;
    void didSelectedItemAt(SegmentedTitleView&, int i) override { events.push_back("select " + std::to_string(i)); }
    void didClickSelectedItemAt(SegmentedTitleView&, int i) override { events.push_back("click " + std::to_string(i)); }
    void didScrollSelectedItemAt(SegmentedTitleView&, int i) override { events.push_back("scroll " + std::to_string(i)); }
    bool canClickItemAt(SegmentedTitleView&, int i) override { return i != refused; }
};

// A 40-point bar with 600 points of paged content below it, joined by setListContainer(). SetUp()
// does not load the bar: a test first changes what it needs, such as the titles or the default
// index, and then calls load().
class SegmentedTitleViewTest : public PlatformTest {
public:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // With this measurer a character advances half the font size, whatever the letter, so the
        // frames in the tests can be worked out by hand. It is in place before any title is
        // measured.
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
        root = make<UIView>(CGRect{0, 0, 375, 667});
        titles = make<SegmentedTitleDataSource>();
        titles->titles = {"All", "Income", "Spending"};
        titles->titleNormalFont = UIFont::systemFont(13);
        titles->titleSelectedFont = UIFont::systemFont(16, UIFontWeight::semibold);
        titles->titleNormalColor = UIColor::gray();
        titles->titleSelectedColor = orange;
        line = make<SegmentedIndicatorLineView>();
        line->indicatorColor = orange;
        line->indicatorWidth = 11;
        line->indicatorHeight = 4;
        line->indicatorCornerRadius = 2;
        bar = make<SegmentedTitleView>(CGRect{0, 0, 375, 40});
        bar->setDataSource(titles);
        bar->setDelegate(log);
        bar->setIndicators({line});
        root->addSubview(bar);

        pages = std::make_shared<Pages>();
        pages->scroll = make<UIScrollView>(CGRect{0, 40, 375, 600});
        pages->scroll->isPagingEnabled = true;
        // Three pages side by side, so the whole-page offsets are 0, 375 and 750.
        pages->scroll->setContentSize({3 * 375, 600});
        root->addSubview(pages->scroll);
        bar->setListContainer(pages);
    }

    // Loads the titles and lays out at once, so that the frames and labels can be read straight
    // after. A test calls it again after changing the titles.
    void load()
    {
        bar->reloadData();
        root->layoutIfNeeded();
    }

    const UIColor orange = UIColor::fromRGB(0xFF8A00);
    std::shared_ptr<UIView> root;
    std::shared_ptr<SegmentedTitleDataSource> titles;
    std::shared_ptr<SegmentedIndicatorLineView> line;
    std::shared_ptr<SegmentedTitleView> bar;
    std::shared_ptr<SegmentLog> log = std::make_shared<SegmentLog>();
    std::shared_ptr<Pages> pages;
};

// The indicator's frame follows from the first item: its middle is 20 + 20 / 2 = 30, less half of
// the 11-point line gives x = 24.5, and the 4-point line on the bottom edge of a 40-point bar
// starts at y = 36.
TEST_F(SegmentedTitleViewTest, TitlesStandFromTheLeftAsWideAsTheirNormalText)
{
    load();
    // 13-point text advances 6.5 a character: 19.5 → 20, 39, 52; 20 apart and 20 in.
    EXPECT_EQ(bar->itemFrame(0), (CGRect{20, 0, 20, 40}));
    // Each item starts 20 points after the end of the one before: 20 + 20 + 20 = 60, then 60 + 39
    // + 20 = 119. The widths come from the normal font, so they do not change with the selection.
    EXPECT_EQ(bar->itemFrame(1), (CGRect{60, 0, 39, 40}));
    EXPECT_EQ(bar->itemFrame(2), (CGRect{119, 0, 52, 40}));
    // The line: 11 x 4, radius 2, centred under the selected title, on the bottom edge.
    EXPECT_EQ(line->frame(), (CGRect{24.5, 36, 11, 4}));
    EXPECT_EQ(line->layer()->cornerRadius, 2);
    EXPECT_EQ(line->backgroundColor(), orange);

    auto selected = bar->titleLabel(0);
    auto other = bar->titleLabel(1);
    ASSERT_TRUE(selected && other);
    EXPECT_EQ(selected->font(), *titles->titleSelectedFont);
    EXPECT_EQ(selected->textColor(), orange);
    EXPECT_EQ(other->font(), titles->titleNormalFont);
    EXPECT_EQ(other->textColor(), UIColor::gray());
    // The selected title (16-point semibold: 24 wide) spills past its 20-point item, centred.
    EXPECT_EQ(selected->convertRect(selected->bounds(), bar.get()).midX(), 30);
}

TEST_F(SegmentedTitleViewTest, TheFirstLoadSelectsTheDefaultAndLaterLoadsKeepTheSelection)
{
    bar->defaultSelectedIndex = 2;
    load();
    EXPECT_EQ(bar->selectedIndex(), 2);
    // The middle of the third item: 119 + 52 / 2 = 145.
    EXPECT_EQ(line->frame().midX(), 145);

    // The default index is still 2 here, so the 1 found after the second load shows that the
    // default is not applied again.
    bar->selectItemAt(1);
    load();
    EXPECT_EQ(bar->selectedIndex(), 1);
    // Index 1 no longer exists with a single title, so the selection has to come back into range,
    // to 0.
    titles->titles = {"Only"};
    load();
    EXPECT_EQ(bar->selectedIndex(), 0);
    titles->titles.clear();
    load();
    EXPECT_EQ(bar->numberOfItems(), 0);
    EXPECT_TRUE(line->isHidden());
    EXPECT_TRUE(log->events.empty()); // loads and selections from code report nothing
}

TEST_F(SegmentedTitleViewTest, ATapSelectsAndMovesTheContentATapOnTheSelectedTitleOnlyTellsTheContainer)
{
    load();
    // The bar sits at the origin of the root view, so both share coordinates; "Income" spans x
    // from 60 to 99.
    synthetic_touches::tapAt(root, {79, 20}); // "Income"
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_EQ(pages->scroll->contentOffset().x, 375);
    EXPECT_EQ(bar->titleLabel(1)->textColor(), orange);
    EXPECT_EQ(bar->titleLabel(0)->textColor(), UIColor::gray());
    EXPECT_EQ(line->frame().midX(), 79.5);

    // The second tap on the same title reaches the container alone: the log at the end still holds
    // a single "click 1".
    synthetic_touches::tapAt(root, {79, 20});
    EXPECT_EQ(pages->clickedAgain, (std::vector<int>{1}));

    log->refused = 2;
    // This is the middle of "Spending". The refusal has to stop everything: no new selection, no
    // moved content and no event.
    synthetic_touches::tapAt(root, {145, 20});
    EXPECT_EQ(bar->selectedIndex(), 1);
    EXPECT_EQ(pages->scroll->contentOffset().x, 375);
    // The tap itself moved the content to 375, yet there is no "scroll 1": content moved by the
    // bar must not be reported back as a scroll by the user.
    EXPECT_EQ(log->events, (std::vector<std::string>{"click 1", "select 1"}));
}

TEST_F(SegmentedTitleViewTest, ContentComingToRestOnAnotherPageSelectsItsTitle)
{
    load();
    list_drivers::dragAcross(pages->scroll, -300); // past half a page: on to page 1
    EXPECT_EQ(pages->scroll->contentOffset().x, 375);
    EXPECT_EQ(bar->selectedIndex(), 1);

    // 100 points are less than half a page (187.5), and over two seconds there is no flick to
    // carry them further, so the paging returns to 375. The selection does not change and nothing
    // is logged.
    synthetic_touches::pan(pages->scroll, {-100, 0}, 10, 2.0); // slowly, back to the same page
    EXPECT_EQ(bar->selectedIndex(), 1);
    // Exactly one page: the release leaves the offset as it is, and still selects.
    synthetic_touches::pan(pages->scroll, {-375, 0}, 15, 3.0);
    EXPECT_EQ(pages->scroll->contentOffset().x, 750);
    EXPECT_EQ(bar->selectedIndex(), 2);

    pages->scroll->setContentOffset({0, 0});   // from code, on a whole page
    // An offset of 200 lies between the pages at 0 and 375. Though it is past the half, it must
    // not be rounded to page 1.
    pages->scroll->setContentOffset({200, 0}); // between pages: nothing
    EXPECT_EQ(bar->selectedIndex(), 0);
    // Selections that come from the content report "scroll" before "select", where a tap reports
    // "click". The slow pan and the offset of 200 have left no entry.
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"scroll 1", "select 1", "scroll 2", "select 2", "scroll 0", "select 0"}));
}

TEST_F(SegmentedTitleViewTest, TheRowOfTitlesNeverScrolls)
{
    // At 6.5 points a character, rounded up, the titles are 150, 150 and 33 wide; with 20 before
    // each the last one ends at 393, past the bar's 375.
    titles->titles = {"A very long first title", "Another very long title", "Third"};
    load();
    // Makes sure there is something to scroll; with a row that fits, the unmoved offset below
    // would prove nothing.
    EXPECT_GT(bar->collectionView()->contentSize().width, 375);
    synthetic_touches::pan(bar, {-200, 0});
    EXPECT_EQ(bar->collectionView()->contentOffset().x, 0);
}

TEST_F(SegmentedTitleViewTest, ABarGoneStopsFollowingTheContent)
{
    load();
    std::weak_ptr<SegmentedTitleView> weak = bar;
    // The root view and the fixture each hold the bar, so both references have to go. If it then
    // expires, neither the data source, the indicator nor the container keeps it alive.
    bar->removeFromSuperview();
    bar.reset();
    EXPECT_TRUE(weak.expired());
    list_drivers::dragAcross(pages->scroll, -300);
    EXPECT_EQ(pages->scroll->contentOffset().x, 375);
    // The log outlives the bar, so a report made for this drag would still show up here.
    EXPECT_TRUE(log->events.empty());
}

} // namespace
