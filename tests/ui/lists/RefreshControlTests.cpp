// The pull-to-refresh header and the load-more footer under drags and calls from code.
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/ui/lists/ListFixture.hpp"

#include <gtest/gtest.h>

using namespace lists_test;

namespace {

// Puts a header and a footer on one 30-row table. Each closure only counts its runs, so a refresh
// lasts until the test ends it, and the states, insets and offsets in between can be checked.
class RefreshControlTest : public ListTest {
public:
    void SetUp() override
    {
        ListTest::SetUp();
        rows->sections = {Rows::numbered(30)}; // 1320 points of rows in a 440-point table
        table = tableOf(rows);
        // The footer's state is sampled while the header's closure runs, since a check after the
        // pull could not tell whether the load-more ended before or after it. The null test covers
        // a table that has no footer.
        header = make<RefreshHeader>([this] {
            ++headerRuns;
            footerRefreshingWhenHeaderRan = table->refreshFooter() && table->refreshFooter()->isRefreshing();
        });
        footer = make<RefreshFooter>([this] { ++footerRuns; });
        table->setRefreshHeader(header);
        table->setRefreshFooter(footer);
        // tableOf() laid the table out before the controls were attached; this pass places them.
        table->layoutIfNeeded();
    }

    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<UITableView> table;
    std::shared_ptr<RefreshHeader> header;
    std::shared_ptr<RefreshFooter> footer;
    int headerRuns = 0;
    int footerRuns = 0;
    bool footerRefreshingWhenHeaderRan = false;
};

TEST_F(RefreshControlTest, APullPastTheHeaderStartsOneRefreshUntilItEnds)
{
    // The strip lies above the content at negative y, so it is out of sight while the table rests
    // at offset 0.
    EXPECT_EQ(header->frame(), (CGRect{0, -RefreshHeader::height, 375, RefreshHeader::height}));
    {
        // The finger goes to 40, 70, 40 and 70 points. The strip's height lies between the two, so
        // each move crosses the threshold, and the closing brace lets go while the state is
        // pulling, which starts the refresh.
        list_drivers::HeldDrag finger(table, {0, 40});
        EXPECT_EQ(header->state(), RefreshState::idle) << "not yet past the strip";
        finger.moveBy({0, 30});
        EXPECT_EQ(header->state(), RefreshState::pulling);
        finger.moveBy({0, -30});
        EXPECT_EQ(header->state(), RefreshState::idle) << "dragged back";
        finger.moveBy({0, 30});
    }
    EXPECT_EQ(header->state(), RefreshState::refreshing);
    EXPECT_EQ(headerRuns, 1);
    // The added top inset makes -height a valid resting offset; without it the release would bring
    // the table back to 0.
    EXPECT_EQ(table->contentInset().top, RefreshHeader::height);
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::height) << "rests with the strip in sight";
    EXPECT_TRUE(header->loadingView()->isAnimating());

    // A pull while refreshing changes nothing.
    list_drivers::pullDown(table);
    EXPECT_EQ(headerRuns, 1);
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::height);

    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::idle);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(header->lastUpdatedTime());
    header->endRefreshing(); // not refreshing: nothing
    EXPECT_EQ(table->contentInset().top, 0);

    // A pull that does not reach past the strip starts nothing.
    list_drivers::drag(table, RefreshHeader::height - 5);
    // The drag is let go 5 points short of the strip's height, so the state never gets to pulling.
    EXPECT_EQ(headerRuns, 1);
    list_drivers::pullDown(table);
    EXPECT_EQ(headerRuns, 2);
}

TEST_F(RefreshControlTest, BeginningFromCodeRunsTheClosureOnce)
{
    header->beginRefreshing();
    // The second call finds the header already refreshing and must neither run the closure nor add
    // another inset.
    header->beginRefreshing();
    EXPECT_EQ(headerRuns, 1);
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::height);
    header->endRefreshing();
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(RefreshControlTest, APullUpPastTheEndLoadsMoreUntilThereIsNoMoreData)
{
    // The footer starts where the content ends: 30 rows of 44 points are 1320.
    EXPECT_EQ(footer->frame(), (CGRect{0, 1320, 375, RefreshFooter::height}));
    list_drivers::pullUp(table);
    EXPECT_EQ(footer->state(), RefreshState::refreshing);
    EXPECT_EQ(footerRuns, 1);
    EXPECT_EQ(table->contentInset().bottom, RefreshFooter::height);
    EXPECT_EQ(table->contentOffset().y, 1320 - 440 + RefreshFooter::height) << "the strip in sight under the rows";

    // The page arrives: more rows, the footer ends, the offset stays where it was.
    rows->sections = {Rows::numbered(50)};
    // The new rows must be in place before the footer ends. With 50 rows the largest offset is
    // 2200 - 440 = 1760, so the current one stays valid without the inset; with the old 1320
    // points it would be pulled back to 880.
    table->reloadData();
    table->layoutIfNeeded();
    footer->endRefreshing();
    EXPECT_EQ(footer->state(), RefreshState::idle);
    EXPECT_EQ(table->contentInset().bottom, 0);
    EXPECT_EQ(table->contentOffset().y, 1320 - 440 + RefreshFooter::height);
    EXPECT_EQ(footer->frame().minY(), 50 * 44);

    // A short last page: no more data, and that state sticks through further pulls.
    list_drivers::pullUp(table);
    EXPECT_EQ(footerRuns, 2);
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::noMoreData);
    EXPECT_EQ(footer->stateLabel()->text(), "No more data");
    list_drivers::pullUp(table);
    EXPECT_EQ(footerRuns, 2);
    EXPECT_EQ(footer->state(), RefreshState::noMoreData);
    // No inset is added in this state, so the release settles at 2200 - 440 = 1760 with the strip
    // out of sight again.
    EXPECT_EQ(table->contentOffset().y, 50 * 44 - 440) << "released: back to the end";

    // Only resetNoMoreData() leaves it.
    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::idle);
    list_drivers::pullUp(table);
    EXPECT_EQ(footerRuns, 3);
}

TEST_F(RefreshControlTest, StopsActOnlyWhileRefreshing)
{
    // No-more-data can only be entered from refreshing, so this call on an idle footer is ignored.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::idle);
    footer->endRefreshing();
    header->endRefreshing();
    // An end without a start must not take away an inset that was never added.
    EXPECT_EQ(table->contentInset(), UIEdgeInsets{});
    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::idle);
    // beginRefreshing leaves no-more-data too, as a start from code.
    footer->beginRefreshing();
    footer->endRefreshingWithNoMoreData();
    footer->beginRefreshing();
    EXPECT_EQ(footer->state(), RefreshState::refreshing);
    // One run for the start from idle and one for the start from no-more-data.
    EXPECT_EQ(footerRuns, 2);
}

TEST_F(RefreshControlTest, APullDownDuringALoadMoreEndsTheLoadMoreFirst)
{
    list_drivers::pullUp(table);
    // The rest proves nothing unless a load-more is under way, so the test stops here if it is
    // not.
    ASSERT_TRUE(footer->isRefreshing());
    list_drivers::pullDown(table);
    EXPECT_EQ(headerRuns, 1);
    EXPECT_FALSE(footerRefreshingWhenHeaderRan);
    EXPECT_EQ(footer->state(), RefreshState::idle);
    // Only the header's inset is left; the footer gave its bottom inset back when it was ended.
    EXPECT_EQ(table->contentInset(), (UIEdgeInsets{RefreshHeader::height, 0, 0, 0}));
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::height);
}

TEST_F(RefreshControlTest, AShortListLoadsMoreFromTheBottomOfTheView)
{
    rows->sections = {Rows::numbered(3)};
    table->reloadData();
    table->layoutIfNeeded();
    // Three rows are 132 points, less than the view's 440, so the footer takes the view's bottom
    // edge as its place, not the end of the rows.
    EXPECT_EQ(footer->frame().minY(), 440) << "at the bottom of the view, under the empty space";
    list_drivers::pullUp(table);
    EXPECT_EQ(footerRuns, 1);
    // The strip begins at 440, right below the view, so scrolling by its own height brings it
    // fully into sight.
    EXPECT_EQ(table->contentOffset().y, RefreshFooter::height);
    footer->endRefreshing();
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(table->contentInset().bottom, 0);
}

TEST_F(RefreshControlTest, LooksFollowTheStateAndTheSettings)
{
    EXPECT_EQ(header->stateLabel()->text(), "Pull down to refresh");
    // With both labels hidden the arrow no longer shares the strip; the layout pass below moves it
    // to the middle, x being 375 / 2 = 187.5.
    header->stateLabel()->setHidden(true);
    header->lastUpdatedTimeLabel()->setHidden(true);
    header->loadingView()->setStyle(UIActivityIndicatorViewStyle::medium);
    header->layoutIfNeeded();
    EXPECT_EQ(header->arrowView()->center(), (CGPoint{187.5, 27})) << "alone in the middle";
    EXPECT_FALSE(header->arrowView()->isHidden());
    header->beginRefreshing();
    // While refreshing, the spinner takes the arrow's place at the same centre.
    EXPECT_TRUE(header->arrowView()->isHidden());
    EXPECT_EQ(header->loadingView()->center(), (CGPoint{187.5, 27}));

    // Titles are kept per state: blanking these two leaves the refreshing title at its default,
    // and the label of the current idle state changes at once.
    footer->setTitle("", RefreshState::idle);
    footer->setTitle("", RefreshState::noMoreData);
    EXPECT_EQ(footer->stateLabel()->text(), "");
    footer->beginRefreshing();
    EXPECT_EQ(footer->stateLabel()->text(), "Loading more...");
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "");
}

TEST_F(RefreshControlTest, ReplacingAControlThatRefreshesGivesItsInsetBack)
{
    header->beginRefreshing();
    auto second = make<RefreshHeader>();
    // The replaced header is still refreshing and holds a top inset. It has to return to idle and
    // give that up on removal, or the table would keep an empty band with no strip in it.
    table->setRefreshHeader(second);
    EXPECT_EQ(header->superview(), nullptr);
    EXPECT_EQ(header->state(), RefreshState::idle);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->refreshHeader(), second);
    second->beginRefreshing(); // made without a closure: refreshes all the same
    EXPECT_TRUE(second->isRefreshing());
}

} // namespace
