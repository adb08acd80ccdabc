// The carousel: items centred at rest whatever the insets, reports of the centred item only for
// the user's scrolling, the index kept across reloads, one report per tap.
#include "platform/ui/components/CarouselPagerView.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/testing/ComponentDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// On the 375-point pager a centred item leaves (375 - 327) / 2 = 24 points on each side, the 24
// expected throughout these tests.
constexpr CGFloat itemWidth = 327;
constexpr CGFloat itemHeight = 175;
// The distance from one item's left edge to the next, 335 points. Item n rests at a content offset
// of n * stride.
constexpr CGFloat stride = itemWidth + 8;

class PageCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    int index = -1;
};

// Registration and dequeuing must use the same identifier, so both take it from here. The static
// string is built once, which keeps the returned reference valid.
const std::string& pageID()
{
    static const std::string id = AnyClass::of<PageCell>().name();
    return id;
}

// The card carousel's settings: 327 x 175 items 8 apart, centred; records the reports.
class Cards : public CarouselPagerDataSource, public CarouselPagerDelegate {
public:
    int count = 3;
    std::vector<std::pair<int, int>> scrolls;
    std::vector<int> taps;
    // When set, each cell's content gets a tap recogniser of its own (a card face's action).
    std::vector<int>* ownTaps = nullptr;

    int numberOfItems(CarouselPagerView&) override { return count; }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(CarouselPagerView& pager, int index) override
    {
        // The cast is unchecked. It holds because SetUp registers PageCell under this identifier,
        // and would have to change along with that registration.
        auto cell = std::static_pointer_cast<PageCell>(pager.dequeueReusableCell(pageID(), index));
        cell->index = index;
        // Cells are reused, so a recogniser is added only when the content view has none.
        // Otherwise a cell shown again would record one tap several times.
        if (ownTaps && cell->contentView()->gestureRecognizers().empty()) {
            auto* record = ownTaps;
            // The cell owns its content view, which owns the recogniser and its closure. A strong
            // pointer here would close that ring and keep the cell alive. The index is read from
            // the cell at tap time because reuse may have changed it since.
            std::weak_ptr<PageCell> weak = cell;
            cell->contentView()->addGestureRecognizer(make<UITapGestureRecognizer>([record, weak](UIGestureRecognizer&) {
                if (auto shown = weak.lock()) {
                    record->push_back(shown->index);
                }
            }));
        }
        return cell;
    }
    CarouselPagerLayout layoutForPagerView(CarouselPagerView&) override
    {
        return {.itemSize = {itemWidth, itemHeight},
                .itemSpacing = 8,
                .itemHorizontalCenter = true,
                .layoutType = CarouselLayoutType::linear};
    }
    void didSelectedItemCell(CarouselPagerView&, UICollectionViewCell& cell, int index) override
    {
        // Checks on every tap that the cell handed over is the one filled for the reported index.
        EXPECT_EQ(static_cast<PageCell&>(cell).index, index);
        taps.push_back(index);
    }
    void didScrollFromIndex(CarouselPagerView&, int from, int to) override { scrolls.emplace_back(from, to); }
};

class CarouselTest : public PlatformTest {
public:
    void SetUp() override
    {
        PlatformTest::SetUp();
        root = make<UIView>(CGRect{0, 0, 375, 400});
        cards = std::make_shared<Cards>();
        pager = make<CarouselPagerView>(CGRect{0, 0, 375, itemHeight});
        pager->setDataSource(cards);
        pager->setDelegate(cards);
        pager->registerClass(AnyClass::of<PageCell>(), pageID());
        root->addSubview(pager);
    }

    // Loads the items and lays them out. The data source is asked during this, so count and
    // ownTaps must be set beforehand. The side insets of 24 are put on the list after the reload
    // to show that they do not move the resting place.
    void show()
    {
        pager->reloadData();
        pager->collectionView()->setContentInset({0, 24, 0, 24});
        root->layoutIfNeeded();
    }

    // Where item `index` stands on the root (nothing when its cell is not in sight).
    std::optional<CGRect> itemOnScreen(int index)
    {
        auto cell = pager->collectionView()->cellForItem({.section = 0, .row = index});
        if (!cell) {
            return std::nullopt;
        }
        // Converting the cell's bounds rather than reading its frame takes the scroll offset into
        // account, so the result is what is seen on the root.
        return cell->convertRect(cell->bounds(), root.get());
    }

    using Scrolls = std::vector<std::pair<int, int>>;

    std::shared_ptr<UIView> root;
    std::shared_ptr<Cards> cards;
    std::shared_ptr<CarouselPagerView> pager;
};

TEST_F(CarouselTest, TheCurrentItemRestsCentredWhateverTheListsInsets)
{
    show();
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 0);
    EXPECT_EQ(itemOnScreen(0), (CGRect{24, 0, itemWidth, itemHeight}));
    // The next item peeks in at the right edge.
    EXPECT_EQ(itemOnScreen(1)->minX(), 24 + stride);

    pager->scrollToItem(2, false);
    root->layoutIfNeeded();
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 2 * stride);
    EXPECT_EQ(itemOnScreen(2), (CGRect{24, 0, itemWidth, itemHeight}));
    EXPECT_TRUE(cards->scrolls.empty()); // from code: no report
}

TEST_F(CarouselTest, EachChangeOfTheCentredItemByTheUserIsReportedOnce)
{
    cards->count = 4;
    show();
    component_drivers::userScrollTo(pager, 1);
    component_drivers::userScrollTo(pager, 2);
    component_drivers::userScrollTo(pager, 1);
    // The list must match exactly, so a missing report fails as surely as a doubled one.
    EXPECT_EQ(cards->scrolls, (Scrolls{{0, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, stride);

    // A drag over two items passes the one between.
    cards->scrolls.clear();
    component_drivers::userScrollTo(pager, 3);
    EXPECT_EQ(cards->scrolls, (Scrolls{{1, 2}, {2, 3}}));
    EXPECT_EQ(itemOnScreen(3), (CGRect{24, 0, itemWidth, itemHeight}));
}

TEST_F(CarouselTest, AReleaseSnapsToTheNearestItemOrFlicksOnByOne)
{
    show();
    // A slow third of an item: back to where it started, nothing reported.
    synthetic_touches::pan(pager->collectionView(), {-stride / 3, 0}, 10, 2.0);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 0);
    EXPECT_TRUE(cards->scrolls.empty());

    // The same distance fast: on to the next item.
    synthetic_touches::pan(pager->collectionView(), {-stride / 3, 0}, 5, 0.05);
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, stride);
    EXPECT_EQ(cards->scrolls, (Scrolls{{0, 1}}));

    // Past either end the carousel stays on its last or first item (no loop).
    cards->scrolls.clear();
    // From offset 335 this asks for 837.5 more, well past the last resting place at 670.
    synthetic_touches::pan(pager->collectionView(), {-2.5 * stride, 0}, 20, 3.0);
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 2 * stride);
    // From 670 back by 1340 points, far beyond the start. Item 1 is passed on the way, hence the
    // two reports {2, 1} and {1, 0}.
    synthetic_touches::pan(pager->collectionView(), {4 * stride, 0}, 40, 6.0);
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 0);
    EXPECT_EQ(cards->scrolls, (Scrolls{{1, 2}, {2, 1}, {1, 0}}));
}

TEST_F(CarouselTest, ReloadingKeepsTheIndexWithinTheNewCount)
{
    cards->count = 4;
    show();
    component_drivers::userScrollTo(pager, 2);
    // Emptied once here and not again, so the check at the end covers all three reloads as well as
    // the drag.
    cards->scrolls.clear();

    pager->reloadData();
    root->layoutIfNeeded();
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, 2 * stride);

    cards->count = 2;
    pager->reloadData();
    root->layoutIfNeeded();
    // Index 2 no longer exists among two items, so the pager falls back to the last one, 1.
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_EQ(pager->collectionView()->contentOffset().x, stride);

    cards->count = 0;
    pager->reloadData();
    root->layoutIfNeeded();
    // With no items the index is 0, not -1, so callers must check the count before using it to
    // look up an item.
    EXPECT_EQ(pager->currentIndex(), 0);
    EXPECT_TRUE(pager->collectionView()->visibleCells().empty());
    synthetic_touches::pan(pager->collectionView(), {-stride, 0}, 10, 2.0);
    EXPECT_TRUE(cards->scrolls.empty());
}

TEST_F(CarouselTest, ATapReportsItsItemOnceCentredOrNot)
{
    show();
    synthetic_touches::tapAt(root, {187, 80});
    // Item 1 is in sight from x = 359 to 375, so 368 lands on it. The tap is reported without
    // scrolling there.
    synthetic_touches::tapAt(root, {368, 80}); // the edge of the next item
    EXPECT_EQ(cards->taps, (std::vector<int>{0, 1}));
    EXPECT_TRUE(cards->scrolls.empty());
    EXPECT_EQ(pager->currentIndex(), 0);
}

TEST_F(CarouselTest, AnItemThatTakesTheTapItselfLeavesThePagerSilent)
{
    std::vector<int> ownTaps;
    // Has to be set before show(), since the recognisers are added while the cells are being
    // filled.
    cards->ownTaps = &ownTaps;
    show();
    synthetic_touches::tapAt(root, {187, 80});
    EXPECT_EQ(ownTaps, (std::vector<int>{0}));
    EXPECT_TRUE(cards->taps.empty());
}

} // namespace
