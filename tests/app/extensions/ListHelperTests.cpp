// Registering cells and headers by class, and the refresh helpers of scroll views.
#include "app/base/BaseCollectionReusabelView.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/extensions/UIScrollViewRefresh.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/lists/UITableViewHeaderFooterView.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

// These small classes add no behaviour of their own. Each exists to have a separate class name,
// which is the identifier it is registered and dequeued under.
class BillCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
};
class BillHeaderView : public UITableViewHeaderFooterView {
public:
    using UITableViewHeaderFooterView::UITableViewHeaderFooterView;
};
class ChipCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
};
// Does not override kind(), so it is registered under the base's kind, which the collection test
// expects to be the section header.
class ChipSectionHeader : public BaseCollectionReusabelView {
public:
    using BaseCollectionReusabelView::BaseCollectionReusabelView;
};
class ChipSectionFooter : public BaseCollectionReusabelView {
public:
    using BaseCollectionReusabelView::BaseCollectionReusabelView;
    // This override alone moves the class from the header kind to the footer kind.
    std::string kind() const override { return UICollectionView::elementKindSectionFooter; }
};
// A reusable view outside the app's base: register(all:) has no kind for it.
class PlainReusableView : public UICollectionReusableView {
public:
    using UICollectionReusableView::UICollectionReusableView;
};

using ListRegistrationTest = PlatformTest;

TEST_F(ListRegistrationTest, TablesRegisterCellsAndHeadersByTheirClassNameAndSkipOtherClasses)
{
    // Capturing starts before the registration, so a line written for the skipped class would be
    // seen.
    SystemLogCapture log;
    auto table = make<UITableView>(CGRect{0, 0, 320, 480});
    // The plain UIView is neither a cell nor a header. It is passed over silently and must not
    // stop the header behind it from being registered.
    registerAll(*table, {AnyClass::of<BillCell>(), AnyClass::of<UIView>(), AnyClass::of<BillHeaderView>()});
    EXPECT_TRUE(log.lines().empty());

    // The cast checks the class and not just that something came back, so a cell made from the
    // wrong class fails too.
    EXPECT_TRUE(std::dynamic_pointer_cast<BillCell>(table->dequeueReusableCell(AnyClass::of<BillCell>().name())));
    EXPECT_TRUE(std::dynamic_pointer_cast<BillHeaderView>(
        table->dequeueReusableHeaderFooterView(AnyClass::of<BillHeaderView>().name())));
    EXPECT_FALSE(table->dequeueReusableCell(AnyClass::of<UIView>().name()));
    EXPECT_EQ(AnyClass::of<BillCell>().name(), "Vorlix.BillCell"); // the class's cellID()

    // A fresh table, since the registrations made above would let these checks pass even if the
    // narrower helpers did nothing.
    auto other = make<UITableView>(CGRect{0, 0, 320, 480});
    registerCells(*other, {AnyClass::of<BillCell>()});
    registerHeaderFooters(*other, {AnyClass::of<BillHeaderView>()});
    EXPECT_TRUE(other->dequeueReusableCell(AnyClass::of<BillCell>().name()));
    EXPECT_TRUE(other->dequeueReusableHeaderFooterView(AnyClass::of<BillHeaderView>().name()));
}

TEST_F(ListRegistrationTest, CollectionsRegisterSupplementaryViewsUnderTheirKind)
{
    SystemLogCapture log;
    auto collection = make<UICollectionView>(CGRect{0, 0, 320, 480}, make<UICollectionViewFlowLayout>());
    registerAll(*collection, {AnyClass::of<ChipCell>(), AnyClass::of<ChipSectionHeader>(),
                              AnyClass::of<ChipSectionFooter>(), AnyClass::of<PlainReusableView>(),
                              AnyClass::of<UIView>()});
    // The whole-list helper skips what it cannot place without a word, unlike the single
    // registration at the end of this test.
    EXPECT_TRUE(log.lines().empty());

    const auto header = UICollectionView::elementKindSectionHeader;
    const auto footer = UICollectionView::elementKindSectionFooter;
    EXPECT_TRUE(collection->isSupplementaryRegistered(header, AnyClass::of<ChipSectionHeader>().name()));
    EXPECT_TRUE(collection->isSupplementaryRegistered(footer, AnyClass::of<ChipSectionFooter>().name()));
    // The kind is part of the key: the footer's name is known, but not under the header kind.
    EXPECT_FALSE(collection->isSupplementaryRegistered(header, AnyClass::of<ChipSectionFooter>().name()));
    // Checked under both kinds, so the plain view cannot have fallen back to either of them.
    EXPECT_FALSE(collection->isSupplementaryRegistered(header, AnyClass::of<PlainReusableView>().name()));
    EXPECT_FALSE(collection->isSupplementaryRegistered(footer, AnyClass::of<PlainReusableView>().name()));
    EXPECT_TRUE(std::dynamic_pointer_cast<ChipCell>(
        collection->dequeueReusableCell(AnyClass::of<ChipCell>().name(), IndexPath{0, 0})));

    // One by one: a class that is not of the app's base is refused with a line.
    registerHeaderFooter(*collection, AnyClass::of<PlainReusableView>());
    // The log was empty until now, so this one line belongs to the refused class.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(collection->isSupplementaryRegistered(header, AnyClass::of<PlainReusableView>().name()));
}

using RefreshHelperTest = PlatformTest;

std::shared_ptr<UITableView> listWithContent()
{
    auto table = make<UITableView>(CGRect{0, 0, 320, 480});
    // The content is 2000 points high in a view of 480, so the list can scroll and its end lies
    // 1520 points below the starting position.
    table->setContentSize({320, 2000});
    return table;
}

TEST_F(RefreshHelperTest, AHeaderAndAFooterAreAttachedOnce)
{
    auto table = listWithContent();
    // One counter per closure shows which of the two a refresh really runs.
    int first = 0;
    int second = 0;
    addHeader(*table, [&] { ++first; });
    const auto header = table->refreshHeader();
    addHeader(*table, [&] { ++second; });
    // The second call keeps both the header object and its first closure, so adding a header again
    // can neither replace the action nor reset a running refresh.
    EXPECT_EQ(table->refreshHeader(), header);
    EXPECT_TRUE(header->lastUpdatedTimeLabel()->isHidden());
    EXPECT_TRUE(header->stateLabel()->isHidden());
    EXPECT_EQ(header->loadingView()->style(), UIActivityIndicatorViewStyle::medium);
    startHeader(*table);
    // The closure has run by the time startHeader returns; no queue needs draining.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);

    addFooter(*table, {}); // without a closure it still refreshes, doing nothing else
    const auto footer = table->refreshFooter();
    addFooter(*table, [&] { ++second; });
    EXPECT_EQ(table->refreshFooter(), footer);
    EXPECT_EQ(footer->title(RefreshState::idle), "");
    EXPECT_EQ(footer->title(RefreshState::noMoreData), "");
    startFooter(*table); // ends the header's refresh first
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_TRUE(footer->isRefreshing());
    // The later closure did not take the place of the empty one either: a footer attached without
    // an action keeps none.
    EXPECT_EQ(second, 0);
}

TEST_F(RefreshHelperTest, StartsAndStopsActOnlyOnWhatIsRefreshing)
{
    // A scroll view with neither header nor footer: each helper has to accept that both are
    // missing.
    auto bare = make<UIScrollView>(CGRect{0, 0, 320, 480});
    stop(*bare); // nothing to stop
    startHeader(*bare);
    startFooter(*bare);
    stopFooterWithNoMoreData(*bare);
    resetNoMoreData(*bare);
    // Starting a refresh does not attach a header that was never added.
    EXPECT_FALSE(bare->refreshHeader());

    auto table = listWithContent();
    int headerRuns = 0;
    int footerRuns = 0;
    addHeader(*table, [&] { ++headerRuns; });
    addFooter(*table, [&] { ++footerRuns; });
    const auto& header = table->refreshHeader();
    const auto& footer = table->refreshFooter();

    // "No more data" is the end of a load, so it takes effect while the footer is refreshing and
    // not before.
    stopFooterWithNoMoreData(*table); // idle: stays idle
    EXPECT_EQ(footer->state(), RefreshState::idle);

    // Header and footer never refresh together in this sequence: starting one ends the other, so a
    // first page and a next page are not loading at once.
    startFooter(*table);
    EXPECT_EQ(footerRuns, 1);
    startHeader(*table); // the footer's load ends first, then the header runs once
    EXPECT_EQ(footer->state(), RefreshState::idle);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(headerRuns, 1);
    startHeader(*table); // refreshing already: only the footer would be ended
    // A second start during a refresh does not run the closure again, so repeated calls do not
    // load the first page twice.
    EXPECT_EQ(headerRuns, 1);

    // The footer ended when the header started, so just the header is running here; stop must cope
    // with one of the two being idle.
    stop(*table);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_FALSE(footer->isRefreshing());
}

// A short page ends the footer with no more data; the next first page brings it back, so the
// list can load past page 1 again.
TEST_F(RefreshHelperTest, ResetNoMoreDataLetsTheFooterLoadAgain)
{
    auto table = listWithContent();
    int loads = 0;
    addFooter(*table, [&] { ++loads; });
    const auto& footer = table->refreshFooter();

    // Goes through a simulated pull instead of startFooter, because the footer's own handling of
    // the gesture is what "no more data" has to block.
    list_drivers::pullUp(table);
    EXPECT_EQ(loads, 1);
    // The load begun by the pull is still running, which this call needs: on an idle footer it
    // would change nothing.
    stopFooterWithNoMoreData(*table);
    EXPECT_EQ(footer->state(), RefreshState::noMoreData);
    list_drivers::pullUp(table);
    EXPECT_EQ(loads, 1); // no more data: a pull starts nothing

    resetNoMoreData(*table);
    // Resetting makes the footer ready but starts no load; it takes the next pull to raise the
    // count to 2.
    EXPECT_EQ(footer->state(), RefreshState::idle);
    list_drivers::pullUp(table);
    EXPECT_EQ(loads, 2);
    resetNoMoreData(*table); // refreshing: left as it is
    // A reset that arrives during a load must leave it running, since going back to idle would
    // hide that a page is still on its way.
    EXPECT_TRUE(footer->isRefreshing());
}

} // namespace
