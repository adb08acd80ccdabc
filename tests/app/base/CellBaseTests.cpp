// The cell, header and view bases: identifiers and sizes by class, one setupViews per cell,
// and dispose bags that live as long as their owner.
#include "app/base/BaseCollectionReusabelView.hpp"
#include "app/base/cell/BaseCollectionViewCell.hpp"
#include "app/base/cell/BaseEmptyCell.hpp"
#include "app/base/cell/BaseHeaderFooterView.hpp"
#include "app/base/cell/BaseTableViewCell.hpp"
#include "app/base/cell/ClassLevel.hpp"
#include "app/base/view/BaseView.hpp"
#include "app/base/view/Root.hpp"
#include "app/extensions/ListRegistration.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/rx/Subjects.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <memory>
#include <vector>

namespace {

class BillCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    // Only the row height is overridden; the estimate is left to the base, which must then follow
    // it to 72.
    CGFloat rowHeight() const override { return 72; }
    // Starts at a value the test does not expect, so finding none here proves that setupViews ran
    // and that the highlight was off by then.
    UITableViewCellSelectionStyle styleAtSetup = UITableViewCellSelectionStyle::default_;
    // Counted on the instance, not by address: a prototype made to ask a size is gone at once
    // and the next cell may be made at its address.
    int setups = 0;
    // Set by the data source when it first hands the cell out. It survives reuse, so a cell that
    // comes back is not subscribed a second time.
    bool bound = false;

protected:
    void setupViews() override
    {
        BaseTableViewCell::setupViews();
        styleAtSetup = selectionStyle;
        ++setups;
    }
};
class HighlightCell : public BaseTableViewCell {
public:
    using BaseTableViewCell::BaseTableViewCell;
    // The reverse of BillCell: the estimate is overridden alone, and the row height must stay at
    // the base's 44.
    CGFloat estimatedRowHeight() const override { return 100; }

protected:
    void setupViews() override
    {
        BaseTableViewCell::setupViews();
        // Assigned after the base call so that this value is the one that stands.
        selectionStyle = UITableViewCellSelectionStyle::gray;
    }
};
class SectionHeaderView : public BaseHeaderFooterView {
public:
    using BaseHeaderFooterView::BaseHeaderFooterView;
    int setups = 0;

protected:
    void setupViews() override { ++setups; }
};
class OverridingFooterView : public BaseHeaderFooterView {
public:
    using BaseHeaderFooterView::BaseHeaderFooterView;
    CGFloat viewHeight() const override { return 45; }
};
class ChipCell : public BaseCollectionViewCell {
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;
    // A fixed size for the class; PlainItemCell overrides nothing and so shows the default, an
    // empty size.
    CGSize itemSize() const override { return {80, 32}; }
    int setups = 0;

protected:
    void setupViews() override { ++setups; }
};
class PlainItemCell : public BaseCollectionViewCell {
public:
    using BaseCollectionViewCell::BaseCollectionViewCell;
};
class ChipHeader : public BaseCollectionReusabelView {
public:
    using BaseCollectionReusabelView::BaseCollectionReusabelView;
};

class CellBaseTest : public PlatformTest {
protected:
};

TEST_F(CellBaseTest, IdentifiersAreTheClassNamesAlsoWhenAskedThroughTheBase)
{
    auto bill = make<BillCell>();
    // Asked through a const reference to the base, the identifier must still be that of the
    // object's own class, because it is also the key under which the class is registered and
    // dequeued.
    const BaseTableViewCell& asBase = *bill;
    // The literal pins the format of the identifier. The checks after it compare two ways of
    // asking, which would still agree if both changed together.
    EXPECT_EQ(asBase.cellID(), "Vorlix.BillCell");
    EXPECT_EQ(asBase.cellID(), cellID<BillCell>());
    EXPECT_NE(make<HighlightCell>()->cellID(), asBase.cellID());
    EXPECT_EQ(make<BaseTableViewCell>()->cellID(), cellID<BaseTableViewCell>());

    std::shared_ptr<BaseHeaderFooterView> header = make<SectionHeaderView>();
    EXPECT_EQ(header->viewID(), viewID<SectionHeaderView>());
    std::shared_ptr<BaseCollectionViewCell> chip = make<ChipCell>();
    EXPECT_EQ(chip->cellID(), cellID<ChipCell>());
    std::shared_ptr<BaseCollectionReusabelView> reusable = make<ChipHeader>();
    EXPECT_EQ(reusable->viewID(), viewID<ChipHeader>());
}

TEST_F(CellBaseTest, ClassSizesFollowTheClassTheyAreAskedOn)
{
    struct Case {
        const char* what;
        CGFloat actual;
        CGFloat expected;
    };
    // The sizes are asked of a class, with no cell at hand, as a table needs them before it has
    // made one. The last case is a plain UITableViewCell, which has no rowHeight of the bases to
    // ask and gets the default of 44.
    const Case cases[] = {
        {"cell default", rowHeight<BaseTableViewCell>(), 44},
        {"cell override", rowHeight<BillCell>(), 72},
        {"estimate follows an overridden rowHeight", estimatedRowHeight<BillCell>(), 72},
        {"estimate overridden alone", estimatedRowHeight<HighlightCell>(), 100},
        {"its rowHeight stays", rowHeight<HighlightCell>(), 44},
        {"empty cell", rowHeight<BaseEmptyCell>(), 44},
        {"header default", viewHeight<SectionHeaderView>(), 44},
        {"header override", viewHeight<OverridingFooterView>(), 45},
        {"not a cell of the bases", rowHeight(AnyClass::of<UITableViewCell>()), 44},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
    EXPECT_EQ(itemSize<PlainItemCell>(), CGSize{});
    EXPECT_EQ(itemSize<ChipCell>(), (CGSize{80, 32}));
    // ChipHeader names no kind of its own, so this is the base's default, and registerAll relies
    // on it in the collection test below.
    EXPECT_EQ(kind(AnyClass::of<ChipHeader>()), UICollectionView::elementKindSectionHeader);
}

TEST_F(CellBaseTest, SetupRunsOnceAfterTheHighlightIsOffAndTheCellMayTurnItOn)
{
    auto bill = make<BillCell>();
    EXPECT_EQ(bill->setups, 1);
    // Checked at two moments: none during setup, and none afterwards for a cell that leaves it
    // alone. HighlightCell on the next lines shows that a choice made in setupViews is not
    // overwritten later.
    EXPECT_EQ(bill->styleAtSetup, UITableViewCellSelectionStyle::none);
    EXPECT_EQ(bill->selectionStyle, UITableViewCellSelectionStyle::none);
    EXPECT_EQ(make<HighlightCell>()->selectionStyle, UITableViewCellSelectionStyle::gray);
    EXPECT_EQ(make<SectionHeaderView>()->setups, 1);
    EXPECT_EQ(make<ChipCell>()->setups, 1);
}

TEST_F(CellBaseTest, EmptyCellCarriesOneEmptyOverlay)
{
    auto cell = make<BaseEmptyCell>();
    // Searches the whole content view, so a second cover anywhere in it would fail the count; the
    // last check then ties the one found to what pageLoadView() returns.
    auto covers = findAll<PageLoadView>(cell->contentView());
    ASSERT_EQ(covers.size(), 1U);
    ASSERT_TRUE(covers.front()->config());
    EXPECT_FALSE(covers.front()->config()->isLoading);
    EXPECT_EQ(pageLoadView(*cell->contentView()), covers.front());
}

// A table of 100 bill rows in a short window: scrolling reuses cells.
class BillRows : public NSObject, public UITableViewDataSource {
public:
    rx::PublishSubject<int> ticks;
    int heard = 0;

    int numberOfRowsInSection(UITableView&, int) override { return 100; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override
    {
        // The static cast holds because BillCell is the class registered under this identifier.
        auto cell = std::static_pointer_cast<BillCell>(tableView.dequeueReusableCell(cellID<BillCell>(), indexPath));
        if (!cell->bound) {
            // Subscribed once per cell, as a cell binds in its setup.
            cell->bound = true;
            // The subscription lives in the cell's bag while the subject belongs to the data
            // source, so releasing the cell is what ends it.
            ticks.asObservable().subscribe([this](int) { ++heard; }).disposed(cell->disposeBag);
            seen.push_back(cell);
        }
        return cell;
    }
    // Weak references, so that this record does not itself keep the cells alive and hide a leak.
    std::vector<std::weak_ptr<BillCell>> seen;
};

TEST_F(CellBaseTest, TablesMakeRegisteredCellsOnceAndReuseThemWithTheirSubscriptions)
{
    auto rows = make<BillRows>();
    std::weak_ptr<UITableViewCell> firstCell;
    {
        // The table lives only in this inner scope, while the rows and their subject outlive it.
        // That makes it possible to tick once more after the cells should be gone.
        auto table = make<UITableView>(CGRect{0, 0, 320, 288});
        registerAll(*table, {AnyClass::of<BillCell>(), AnyClass::of<SectionHeaderView>()});
        table->setDataSource(rows);
        table->setRowHeight(rowHeight<BillCell>());
        table->layoutIfNeeded();
        firstCell = table->cellForRow({.section = 0, .row = 0});
        // The window shows 288 / 72 = 4 rows. Each step moves three of them, 216 points, so one
        // row stays in sight from stop to stop; the 21 stops from 0 to 4320 pass rows 0 to 63.
        for (CGFloat y = 0; y <= 72 * 60; y += 72 * 3) {
            table->setContentOffset({0, y});
            table->layoutIfNeeded();
        }
        EXPECT_TRUE(std::dynamic_pointer_cast<SectionHeaderView>(
            table->dequeueReusableHeaderFooterView(viewID<SectionHeaderView>())));

        const auto made = rows->seen.size();
        // Making a cell per row would give 64 here, far above the limit.
        EXPECT_LT(made, 12U); // some 5 rows in sight: cells were reused, not made per row
        for (const auto& seen : rows->seen) {
            const auto cell = seen.lock();
            ASSERT_TRUE(cell); // kept for reuse while the table lives
            EXPECT_EQ(cell->setups, 1);
        }
        rows->ticks.onNext(1);
        // One tick must reach each cell made exactly once: a smaller number would mean that reuse
        // dropped a subscription, a larger one that a cell was bound twice.
        EXPECT_EQ(rows->heard, static_cast<int>(made)); // reuse ended no subscription
    }
    // Leaving the scope released the table and with it the cells, which must end their
    // subscriptions, so the second tick is heard by none.
    EXPECT_TRUE(firstCell.expired());
    rows->heard = 0;
    rows->ticks.onNext(2);
    EXPECT_EQ(rows->heard, 0); // released cells ended theirs
}

class ChipItems : public NSObject, public UICollectionViewDataSource {
public:
    int numberOfItemsInSection(UICollectionView&, int) override { return 3; }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collection, const IndexPath& indexPath) override
    {
        return collection.dequeueReusableCell(cellID<ChipCell>(), indexPath);
    }
};

TEST_F(CellBaseTest, CollectionsMakeRegisteredCellsAndTakeBaseHeadersAsSectionHeaders)
{
    auto layout = make<UICollectionViewFlowLayout>();
    auto collection = make<UICollectionView>(CGRect{0, 0, 320, 200}, layout);
    // Cells and headers go in one list, and registerAll sorts them by class; the header ends up
    // under the section header kind without the caller naming it.
    registerAll(*collection, {AnyClass::of<ChipCell>(), AnyClass::of<ChipHeader>()});
    EXPECT_TRUE(collection->isSupplementaryRegistered(UICollectionView::elementKindSectionHeader, viewID<ChipHeader>()));
    auto items = make<ChipItems>();
    collection->setDataSource(items);
    // Index 2 is the last of the three items. The cast proves that the collection made the
    // registered class and not a plain cell.
    auto cell = std::dynamic_pointer_cast<ChipCell>(collection->cellForItem({.section = 0, .row = 2}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->setups, 1);
}

TEST_F(CellBaseTest, EveryViewAndRootOwnItsBag)
{
    // Declared before the views and the root, the subject and counters are destroyed after them,
    // so no subscription outlives the counter it captures.
    rx::PublishSubject<int> ticks;
    int first = 0;
    int second = 0;
    int root = 0;
    auto a = make<BaseView>();
    auto b = make<BaseView>();
    auto owner = std::make_unique<Root>();
    ticks.asObservable().subscribe([&](int) { ++first; }).disposed(a->disposeBag);
    ticks.asObservable().subscribe([&](int) { ++second; }).disposed(b->disposeBag);
    ticks.asObservable().subscribe([&](int) { ++root; }).disposed(owner->disposeBag);
    // Only the first view's bag goes, so the first tick reaches the second view and the root but
    // leaves first at 0. After the root is released the second tick raises second to 2, and root
    // stays at 1.
    a.reset();
    ticks.onNext(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    owner.reset();
    ticks.onNext(2);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(root, 1);
}

} // namespace
