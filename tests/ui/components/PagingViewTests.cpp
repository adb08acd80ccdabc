// The paging list container: header, pinned bar and list area in one outer table, one drag
// shared between the outer table and the current list, lists made when their page comes into
// sight, and the refresh variant that lets a list pull its own header.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/components/PagingListContainerView.hpp"
#include "platform/ui/components/PagingListRefreshView.hpp"
#include "platform/ui/components/PagingView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// A list of 30 rows of 44 points that hands its scrolling to the container, and records what
// the container told it.
class RowList : public PagingListChild, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit RowList(int index) : index(index) {}

    int index;
    std::shared_ptr<UITableView> table;
    std::function<void(UIScrollView&)> callback;
    std::vector<std::string> notices;
    int resets = 0;

    void build(const std::shared_ptr<RowList>& self)
    {
        table = make<UITableView>(CGRect{0, 0, 375, 600});
        table->registerClass(AnyClass::of<UITableViewCell>(), "row");
        table->setRowHeight(44);
        table->setDataSource(self);
        table->setDelegate(self);
    }

    std::shared_ptr<UIView> listView() override { return table; }
    std::shared_ptr<UIScrollView> listScrollView() override { return table; }
    void listViewDidScrollCallback(std::function<void(UIScrollView&)> block) override { callback = std::move(block); }
    void listScrollViewWillResetContentOffset() override { ++resets; }
    void listWillAppear() override { notices.push_back("will appear"); }
    void listDidAppear() override { notices.push_back("did appear"); }
    void listWillDisappear() override { notices.push_back("will disappear"); }
    void listDidDisappear() override { notices.push_back("did disappear"); }

    int numberOfRowsInSection(UITableView&, int) override { return 30; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& t, const IndexPath& path) override
    {
        return t.dequeueReusableCell("row", path);
    }
    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        if (callback) {
            callback(scrollView);
        }
    }
};

// The screen: a 200-point header, a 40-point title bar pinned under it, three lists.
class PagedScreen : public PagingViewDelegate, public SegmentedTitleViewDelegate {
public:
    std::shared_ptr<UIView> header = make<UIView>(CGRect{0, 0, 375, 200});
    std::shared_ptr<SegmentedTitleView> bar = make<SegmentedTitleView>(CGRect{0, 0, 375, 40});
    std::shared_ptr<SegmentedTitleDataSource> titles = make<SegmentedTitleDataSource>();
    std::vector<std::shared_ptr<RowList>> lists;
    std::vector<int> asked;
    std::vector<CGFloat> mainScrolls;

    PagedScreen()
    {
        titles->titles = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) {
            auto list = std::make_shared<RowList>(i);
            list->build(list);
            lists.push_back(list);
        }
    }

    int tableHeaderViewHeight(PagingView&) override { return static_cast<int>(header->frame().height()); }
    std::shared_ptr<UIView> tableHeaderView(PagingView&) override { return header; }
    int heightForPinSectionHeader(PagingView&) override { return 40; }
    std::shared_ptr<UIView> viewForPinSectionHeader(PagingView&) override { return bar; }
    int numberOfLists(PagingView&) override { return static_cast<int>(lists.size()); }
    std::shared_ptr<PagingListChild> initListAtIndex(PagingView&, int index) override
    {
        asked.push_back(index);
        return lists.at(static_cast<std::size_t>(index));
    }
    void mainTableViewDidScroll(PagingView&, UIScrollView& scroll) override
    {
        mainScrolls.push_back(scroll.contentOffset().y);
    }
};

class PagingViewTest : public PlatformTest {
public:
    void SetUp() override
    {
        PlatformTest::SetUp();
        root = make<UIView>(CGRect{0, 0, 375, 667});
    }

    template <class Container = PagingView>
    void build(int defaultIndex = 0, int pinOffset = 0)
    {
        paging = make<Container>(screen, CGRect{0, 0, 375, 667});
        paging->pinSectionHeaderVerticalOffset = pinOffset;
        paging->setDefaultSelectedIndex(defaultIndex);
        screen->bar->setDataSource(screen->titles);
        screen->bar->setDelegate(screen);
        screen->bar->defaultSelectedIndex = defaultIndex;
        screen->bar->setListContainer(paging->listContainerView());
        screen->bar->reloadData();
        root->addSubview(paging);
        root->layoutIfNeeded();
    }

    CGFloat mainY() const { return paging->mainTableView()->contentOffset().y; }
    CGFloat listY(int i) const { return screen->lists.at(static_cast<std::size_t>(i))->table->contentOffset().y; }
    // A slow vertical drag on the current list, the finger moving dy in moves of 5 points (so
    // that the hand-over between the outer table and the list falls between two moves).
    void dragList(CGFloat dy)
    {
        int steps = static_cast<int>(std::fabs(dy) / 5);
        synthetic_touches::panAt(root, {187, 500}, {0, dy}, steps, steps * 0.05);
    }

    std::shared_ptr<UIView> root;
    std::shared_ptr<PagedScreen> screen = std::make_shared<PagedScreen>();
    std::shared_ptr<PagingView> paging;
};

TEST_F(PagingViewTest, HeaderBarAndListsShareOneOuterTable)
{
    build();
    auto table = paging->mainTableView();
    EXPECT_EQ(table->tableHeaderView(), screen->header);
    EXPECT_EQ(table->headerView(0), screen->bar);
    EXPECT_EQ(table->rectForHeaderInSection(0), (CGRect{0, 200, 375, 40}));
    EXPECT_EQ(table->rectForRow({.section = 0, .row = 0}), (CGRect{0, 240, 375, 627}));
    EXPECT_EQ(paging->mainTableViewMaxContentOffsetY(), 200);
    // Only the first page's list was made; it fills its page.
    EXPECT_EQ(screen->asked, (std::vector<int>{0}));
    auto list = screen->lists[0]->table;
    EXPECT_EQ(list->convertRect(list->bounds(), root.get()), (CGRect{0, 240, 375, 627}));
    EXPECT_EQ(screen->lists[0]->notices, (std::vector<std::string>{"will appear", "did appear"}));
}

TEST_F(PagingViewTest, OneDragMovesTheHeaderAwayFirstThenTheList)
{
    build();
    dragList(-150);
    EXPECT_EQ(mainY(), 150);
    EXPECT_EQ(listY(0), 0);
    dragList(-150); // 50 more for the header, the rest for the list
    EXPECT_EQ(mainY(), 200);
    EXPECT_EQ(listY(0), 100);
    EXPECT_EQ(screen->bar->convertRect(screen->bar->bounds(), root.get()).minY(), 0); // pinned at the top

    dragList(60); // down: the list goes back first
    EXPECT_EQ(mainY(), 200);
    EXPECT_EQ(listY(0), 40);
    dragList(100); // the list reaches its top, the rest brings the header down
    EXPECT_EQ(listY(0), 0);
    EXPECT_NEAR(mainY(), 140, 5); // the move that reaches the top may count for both
    EXPECT_FALSE(screen->mainScrolls.empty());
}

TEST_F(PagingViewTest, ThePinOffsetKeepsTheBarThatFarBelowTheTop)
{
    build(0, 90);
    EXPECT_EQ(paging->mainTableView()->rectForRow({.section = 0, .row = 0}).height(), 667 - 40 - 90);
    dragList(-400);
    EXPECT_EQ(mainY(), 110);
    EXPECT_EQ(listY(0), 290);
    EXPECT_EQ(screen->bar->convertRect(screen->bar->bounds(), root.get()).minY(), 90);
}

TEST_F(PagingViewTest, PagingAcrossMakesListsAsTheyComeAndKeepsTheBarInStep)
{
    build();
    synthetic_touches::panAt(root, {300, 500}, {-250, 0}, 20, 2.0);
    EXPECT_EQ(paging->currentIndex(), 1);
    EXPECT_EQ(screen->bar->selectedIndex(), 1);
    EXPECT_EQ(screen->asked, (std::vector<int>{0, 1}));
    EXPECT_EQ(screen->lists[0]->notices,
              (std::vector<std::string>{"will appear", "did appear", "will disappear", "did disappear"}));
    EXPECT_EQ(screen->lists[1]->notices, (std::vector<std::string>{"will appear", "did appear"}));

    // A tap on the third title pages there and makes its list.
    CGRect third = screen->bar->itemFrame(2);
    synthetic_touches::tapAt(root, screen->bar->convertPoint({third.midX(), third.midY()}, root.get()));
    EXPECT_EQ(paging->currentIndex(), 2);
    EXPECT_EQ(screen->asked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(paging->currentList(), screen->lists[2]);
}

TEST_F(PagingViewTest, TheDefaultIndexPicksTheFirstPageShownAndReloadsAskAgain)
{
    build(2);
    EXPECT_EQ(paging->currentIndex(), 2);
    EXPECT_EQ(screen->bar->selectedIndex(), 2);
    EXPECT_EQ(screen->asked, (std::vector<int>{2}));

    screen->header = make<UIView>(CGRect{0, 0, 375, 120});
    paging->reloadData();
    root->layoutIfNeeded();
    EXPECT_EQ(paging->mainTableView()->tableHeaderView(), screen->header);
    EXPECT_EQ(paging->mainTableViewMaxContentOffsetY(), 120);
    EXPECT_EQ(paging->currentIndex(), 2);
    EXPECT_EQ(screen->asked, (std::vector<int>{2, 2}));
}

TEST_F(PagingViewTest, ReloadsBeforeThereAreListsOrTitlesKeepTheDefaultIndex)
{
    // The owner fills its lists and titles after a first reload of each.
    auto lists = std::move(screen->lists);
    auto titles = std::move(screen->titles->titles);
    build(2);
    EXPECT_EQ(paging->currentIndex(), 0);
    EXPECT_EQ(screen->bar->selectedIndex(), 0);

    screen->lists = std::move(lists);
    screen->titles->titles = std::move(titles);
    paging->reloadData();
    screen->bar->reloadData();
    root->layoutIfNeeded();
    EXPECT_EQ(paging->currentIndex(), 2);
    EXPECT_EQ(screen->bar->selectedIndex(), 2);
}

TEST_F(PagingViewTest, APullDownAtTheTopMovesTheOuterTableNotTheList)
{
    build();
    auto pulled = make<RefreshHeader>([] {});
    screen->lists[0]->table->setRefreshHeader(pulled);
    list_drivers::HeldDrag finger(screen->lists[0]->table, {0, 120});
    EXPECT_LT(mainY(), 0);
    EXPECT_EQ(listY(0), 0);
    finger.release();
    EXPECT_EQ(mainY(), 0);
    EXPECT_FALSE(pulled->isRefreshing());
}

TEST_F(PagingViewTest, TheRefreshVariantLetsTheListPullItsOwnHeader)
{
    build<PagingListRefreshView>();
    int refreshes = 0;
    auto pulled = make<RefreshHeader>([&refreshes] { ++refreshes; });
    screen->lists[0]->table->setRefreshHeader(pulled);
    {
        list_drivers::HeldDrag finger(screen->lists[0]->table, {0, 120});
        EXPECT_EQ(mainY(), 0);
        EXPECT_LT(listY(0), 0);
        finger.moveBy({0, -20}); // back up a little: still the list that moves
        EXPECT_EQ(mainY(), 0);
    }
    EXPECT_TRUE(pulled->isRefreshing());
    EXPECT_EQ(refreshes, 1);

    // Away from the top it shares a drag as the plain container does.
    pulled->endRefreshing();
    RunLoop::main().runUntilIdle();
    dragList(-300);
    EXPECT_EQ(mainY(), 200);
    EXPECT_EQ(listY(0), 100); // the list took the rest
}

TEST_F(PagingViewTest, TheContainerGoesWithItsOwner)
{
    build();
    std::weak_ptr<PagingView> weak = paging;
    std::weak_ptr<PagingListContainerView> area = paging->listContainerView();
    paging->removeFromSuperview();
    paging.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(area.expired());
    // A list that outlives it may still scroll: its callback finds nobody.
    screen->lists[0]->table->setContentOffset({0, 80});
    EXPECT_EQ(listY(0), 80);
}

} // namespace
