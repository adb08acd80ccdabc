// The collection view with its flow layout: left-aligned lines, a horizontal strip, cells made
// from registered classes and reused, selection by taps and from code.
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "tests/ui/lists/ListFixture.hpp"

#include <gtest/gtest.h>

using namespace lists_test;

namespace {

// A chip: it remembers the frame it was made with and what the collection view told it.
class ChipCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    // Copied during initialize, so it keeps the first frame even after the cell is moved or
    // reused.
    CGRect madeWith;
    int setups = 0;
    std::string text;
    std::vector<bool> selections;
    // Records every call, including repeats of the same state. Tests look at the last entry, since
    // a reused cell may carry older ones.
    void setSelected(bool selected) override
    {
        UICollectionViewCell::setSelected(selected);
        selections.push_back(selected);
    }

protected:
    // Counting the runs shows whether a cell was reused as it stood (still 1) or set up a second
    // time.
    void initialize() override
    {
        UICollectionViewCell::initialize();
        madeWith = frame();
        ++setups;
    }
};

// One string shared by registerClass and dequeueReusableCell; the two must agree for a cell to be
// found.
const std::string& chipID()
{
    static const std::string id = AnyClass::of<ChipCell>().name();
    return id;
}

// Items per section with a size each; records what it is asked and told.
class Chips : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // Starts as one section without items, not as no sections.
    std::vector<std::vector<CGSize>> sizes{{}};
    // While empty, the answer comes from the delegate protocol's own default.
    std::optional<UIEdgeInsets> inset;
    std::vector<IndexPath> selected;
    std::vector<IndexPath> asked;

    int numberOfSections(UICollectionView&) override { return static_cast<int>(sizes.size()); }
    // The checked at() throws when asked about a section that does not exist, so a wrong question
    // from the collection view cannot pass unnoticed.
    int numberOfItemsInSection(UICollectionView&, int section) override
    {
        return static_cast<int>(sizes.at(static_cast<std::size_t>(section)).size());
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collection, const IndexPath& path) override
    {
        asked.push_back(path);
        // The static cast is unchecked; it holds because collectionOf registers ChipCell, and
        // nothing else, under this identifier.
        auto cell = std::static_pointer_cast<ChipCell>(collection.dequeueReusableCell(chipID(), path));
        // Text is the one thing rewritten on reuse. Whatever else a test changes on a cell stays,
        // unless the collection view resets it.
        cell->text = "chip " + std::to_string(path.section) + "." + std::to_string(path.item());
        return cell;
    }
    CGSize sizeForItemAt(UICollectionView&, UICollectionViewLayout&, const IndexPath& path) override
    {
        return sizes.at(static_cast<std::size_t>(path.section)).at(static_cast<std::size_t>(path.item()));
    }
    UIEdgeInsets insetForSectionAt(UICollectionView& c, UICollectionViewLayout& l, int section) override
    {
        return inset ? *inset : UICollectionViewDelegateFlowLayout::insetForSectionAt(c, l, section);
    }
    // Keeps repeats, so a test can tell two reports for one item from a single one.
    void didSelectItemAt(UICollectionView&, const IndexPath& path) override { selected.push_back(path); }
};

// Each test gets a new fixture and with it new Chips, so sizes and records do not carry over.
class CollectionViewTest : public ListTest {
public:
    // Returns a collection already laid out, with frames and visible cells ready to inspect. The
    // class is registered before the data source is set, because cellForItemAt dequeues by that
    // identifier as soon as cells are wanted.
    std::shared_ptr<UICollectionView> collectionOf(const std::shared_ptr<UICollectionViewFlowLayout>& layout,
                                                   CGRect frame)
    {
        auto collection = make<UICollectionView>(frame, layout);
        collection->registerClass(AnyClass::of<ChipCell>(), chipID());
        collection->setDataSource(chips);
        collection->setDelegate(chips);
        root->addSubview(collection);
        collection->layoutIfNeeded();
        return collection;
    }
    std::shared_ptr<Chips> chips = std::make_shared<Chips>();
};

TEST_F(CollectionViewTest, VerticalLinesFillFromTheLeftAndEachSectionStartsANewLine)
{
    auto layout = make<UICollectionViewFlowLayout>();
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    // Three columns of a third of 350 each (116.666...: their sum overshoots by rounding), then
    // two short sections that do not spread out.
    CGFloat third = 350.0 / 3;
    // The fourth item finds the first line full and opens a second one, so section 0 is 50 + 60 =
    // 110 high. Section 1 adds a line of 50 and section 2 one of 30, which makes the content 190.
    chips->sizes = {{{third, 50}, {third, 50}, {third, 50}, {third, 60}},
                    {{third, 50}, {third, 50}},
                    {{100, 30}}};
    auto collection = collectionOf(layout, {0, 0, 350, 400});

    // An item without a frame becomes an empty rectangle, so the comparison fails with a readable
    // message instead of reading an empty optional. The lambda asks the collection anew each time
    // and can be used again after reloadData.
    auto frameOf = [&](int s, int i) { return collection->frameForItem({s, i}).value_or(CGRect{}); };
    EXPECT_EQ(frameOf(0, 2), (CGRect{2 * third, 0, third, 50})) << "the third column still fits";
    EXPECT_EQ(frameOf(0, 3), (CGRect{0, 50, third, 60}));
    EXPECT_EQ(frameOf(1, 0), (CGRect{0, 110, third, 50})) << "a new line for the next section";
    EXPECT_EQ(frameOf(1, 1), (CGRect{third, 110, third, 50})) << "left-aligned, not spread";
    EXPECT_EQ(frameOf(2, 0), (CGRect{0, 160, 100, 30}));
    EXPECT_EQ(collection->contentSize(), (CGSize{350, 190}));

    // Spacing and insets; items of a line centred on its height.
    layout->minimumInteritemSpacing = 10;
    layout->minimumLineSpacing = 5;
    chips->inset = UIEdgeInsets{8, 12, 8, 12};
    chips->sizes = {{{100, 40}, {100, 20}, {100, 40}, {120, 40}}};
    // The new spacing, insets and sizes are applied here; the frames are asked for right
    // afterwards, without a layoutIfNeeded.
    collection->reloadData();
    // x is 12 + 100 + 10, and y is 8 + (40 - 20) / 2, centring the low item in its line of 40.
    EXPECT_EQ(frameOf(0, 1), (CGRect{122, 18, 100, 20}));
    EXPECT_EQ(frameOf(0, 2), (CGRect{232, 8, 100, 40})) << "12 + 3 x 100 + 2 x 10 = 332 <= 338";
    // A fourth item would end at 332 + 10 + 120 = 462, past the limit of 338, so it wraps to y = 8
    // + 40 + 5.
    EXPECT_EQ(frameOf(0, 3), (CGRect{12, 53, 120, 40}));
    EXPECT_EQ(collection->contentSize().height, 8 + 40 + 5 + 40 + 8);
}

TEST_F(CollectionViewTest, AHorizontalStripPlacesItemsAfterTheInsetOneSpacingApart)
{
    auto layout = make<UICollectionViewFlowLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    layout->itemSize = {64, 64};
    layout->minimumLineSpacing = 16;
    chips->sizes = {std::vector<CGSize>(8, CGSize{64, 64})};
    auto collection = collectionOf(layout, {0, 0, 375, 64});
    // Without a delegate the sizes can no longer come from sizeForItemAt; the layout has its own
    // itemSize and spacing to go by.
    collection->setDelegate(nullptr);
    collection->setContentInset({0, 16, 0, 16});
    collection->layoutIfNeeded();

    // The inset must show at once: resting at -16 puts the first item 16 points in from the edge.
    EXPECT_EQ(collection->contentOffset(), (CGPoint{-16, 0}));
    for (int i = 0; i < 5; ++i) {
        auto cell = collection->cellForItem({0, i});
        ASSERT_TRUE(cell) << i;
        // Item i lies at 80 i in the content, and subtracting the offset of -16 gives its place on
        // screen. Item 5 would start at 416, beyond the width of 375.
        EXPECT_EQ(cell->convertPoint({0, 0}, collection.get()).x - collection->contentOffset().x, 16 + i * 80.0)
            << "item " << i << " on screen";
    }
    EXPECT_EQ(collection->contentSize(), (CGSize{8 * 64 + 7 * 16, 64}));
    EXPECT_EQ(collection->cellForItem({0, 5}), nullptr) << "out of sight: no cell";
    list_drivers::dragAcross(collection, -400);
    collection->layoutIfNeeded();
    // That is 624 + 16 - 375 = 265, where the last item, spanning 560 to 624, is in view.
    EXPECT_EQ(collection->contentOffset().x, 8 * 64 + 7 * 16 + 16 - 375) << "the end: the inset after the last";
    EXPECT_TRUE(collection->cellForItem({0, 7}));
}

TEST_F(CollectionViewTest, CellsAreMadeWithTheirItemsFrameAndReusedWithoutReset)
{
    auto layout = make<UICollectionViewFlowLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    layout->minimumLineSpacing = 0;
    chips->sizes = {std::vector<CGSize>(20, CGSize{75, 40})};
    auto collection = collectionOf(layout, {0, 0, 375, 40});
    auto first = std::static_pointer_cast<ChipCell>(collection->cellForItem({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->madeWith, (CGRect{0, 0, 75, 40})) << "made as init(frame:) with the item's frame";
    EXPECT_EQ(first->reuseIdentifier(), chipID());
    // 375 / 75 gives exactly five cells, with no sixth one partly showing.
    EXPECT_EQ(collection->visibleCells().size(), 5u);
    // The data source overwrites this text on reuse, so the background colour set next is what
    // shows that the cell was not reset.
    first->text = "kept";
    first->contentView()->setBackgroundColor(UIColor::red());

    // One full width further on, items 0 to 4 are all out of sight and their cells are free to
    // serve the next five.
    collection->setContentOffset({375, 0});
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->visibleCells().size(), 5u);
    auto path = collection->indexPathForCell(*first);
    ASSERT_TRUE(path) << "reused for an item further on";
    EXPECT_GE(path->item(), 5);
    EXPECT_EQ(first->setups, 1);
    EXPECT_EQ(first->contentView()->backgroundColor(), UIColor::red());
}

TEST_F(CollectionViewTest, TapsSelectAndSelectItemCentresWithinTheContent)
{
    auto layout = make<UICollectionViewFlowLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::horizontal;
    layout->minimumLineSpacing = 16;
    chips->sizes = {std::vector<CGSize>(10, CGSize{80, 38})};
    auto collection = collectionOf(layout, {0, 0, 375, 38});
    collection->setContentInset({0, 24, 0, 24});
    collection->layoutIfNeeded();

    list_drivers::tapItem(collection, {0, 1});
    // The second tap must report again without adding a second entry to the selected items.
    list_drivers::tapItem(collection, {0, 1});
    EXPECT_EQ(chips->selected, (std::vector<IndexPath>{{0, 1}, {0, 1}})) << "a tap on the selected item reports again";
    EXPECT_EQ(collection->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));

    // From code: no report; centred where the content allows.
    struct Case {
        int item;
        CGFloat offset;
    };
    // Item i spans 96 i .. 96 i + 80; content 944 wide with insets of 24.
    for (Case c : std::vector<Case>{{0, -24}, {4, 96 * 4 + 40 - 187.5}, {9, 944 + 24 - 375}}) {
        // Centring item 0 would need 40 - 187.5 = -147.5, held at -24. Item 4 fits at 236.5, and
        // item 9 would need 716.5 but stops at 593.
        collection->selectItem(IndexPath{0, c.item}, true, UICollectionViewScrollPosition::centeredHorizontally);
        EXPECT_EQ(collection->contentOffset().x, c.offset) << "item " << c.item;
    }
    // Still the two entries from the taps: the three selections made from code added none.
    EXPECT_EQ(chips->selected.size(), 2u);
    auto last = std::static_pointer_cast<ChipCell>(collection->cellForItem({0, 9}));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->selections.back(), true);

    // reloadData forgets the selection; the item selected afterwards is told when it shows.
    collection->reloadData();
    EXPECT_TRUE(collection->indexPathsForSelectedItems().empty());
    collection->selectItem(IndexPath{0, 2}, false, UICollectionViewScrollPosition::centeredHorizontally);
    auto chosen = std::static_pointer_cast<ChipCell>(collection->cellForItem({0, 2}));
    ASSERT_TRUE(chosen);
    // This cell may have shown another item before, so its last recorded state is the one that
    // matters.
    EXPECT_TRUE(chosen->selections.back());
}

TEST_F(CollectionViewTest, SupplementaryViewsMayBeRegisteredAndAreNotShown)
{
    auto layout = make<UICollectionViewFlowLayout>();
    // The layout is given a header size and a header class is registered, yet the item is expected
    // at y = 0, with no 40 points set aside above it.
    layout->headerReferenceSize = {375, 40};
    chips->sizes = {{{50, 50}}};
    auto collection = collectionOf(layout, {0, 0, 375, 300});
    collection->registerSupplementaryClass(AnyClass::of<UICollectionReusableView>(),
                                           UICollectionView::elementKindSectionHeader, "Header");
    EXPECT_TRUE(collection->isSupplementaryRegistered(UICollectionView::elementKindSectionHeader, "Header"));
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->subviews().size(), 1u) << "the one cell";
    EXPECT_EQ(collection->frameForItem({0, 0}), (CGRect{0, 0, 50, 50}));
}

} // namespace
