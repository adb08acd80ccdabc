/*
 * Keeps cells on show for the items in the visible bounds, in step with a data source and a
 * layout. Changes only raise flags, and the work waits for tile(), run by a layout pass or by a
 * getter through updateIfNeeded(). tile() has a fixed order: count items, prepare the layout,
 * retire cells that left, request cells for items that came in, detach leftovers. The selection is
 * one optional index path held here and passed on to the cell showing that item, if there is one.
 */
#include "platform/ui/lists/UICollectionView.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/internal/ReusableViews.hpp"
#include "platform/ui/internal/VisibleCells.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <algorithm>

const std::string UICollectionView::elementKindSectionHeader = "UICollectionElementKindSectionHeader";
const std::string UICollectionView::elementKindSectionFooter = "UICollectionElementKindSectionFooter";

// ---- data source and delegate defaults ----

int UICollectionViewDataSource::numberOfSections(UICollectionView&)
{
    return 1;
}

void UICollectionViewDelegate::didSelectItemAt(UICollectionView&, const IndexPath&) {}
void UICollectionViewDelegate::didDeselectItemAt(UICollectionView&, const IndexPath&) {}

namespace {

// Null for a layout of another kind; the delegate defaults below then answer with empty sizes and
// insets and zero spacing.
const UICollectionViewFlowLayout* asFlow(const UICollectionViewLayout& layout)
{
    return dynamic_cast<const UICollectionViewFlowLayout*>(&layout);
}

} // namespace

CGSize UICollectionViewDelegateFlowLayout::sizeForItemAt(UICollectionView&, UICollectionViewLayout& layout,
                                                         const IndexPath&)
{
    auto flow = asFlow(layout);
    return flow ? flow->itemSize : CGSize{};
}

UIEdgeInsets UICollectionViewDelegateFlowLayout::insetForSectionAt(UICollectionView&, UICollectionViewLayout& layout,
                                                                   int)
{
    auto flow = asFlow(layout);
    return flow ? flow->sectionInset : UIEdgeInsets{};
}

CGFloat UICollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAt(UICollectionView&,
                                                                           UICollectionViewLayout& layout, int)
{
    auto flow = asFlow(layout);
    return flow ? flow->minimumLineSpacing : 0;
}

CGFloat UICollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAt(UICollectionView&,
                                                                                UICollectionViewLayout& layout, int)
{
    auto flow = asFlow(layout);
    return flow ? flow->minimumInteritemSpacing : 0;
}

// ---- the collection view ----

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame), layout_(std::move(layout)), cells_(std::make_unique<ReusableViews>()),
      visible_(std::make_unique<VisibleCells<UICollectionViewCell>>())
{
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::initialize()
{
    UIScrollView::initialize();
    if (layout_) {
        layout_->collectionView_ = weakOf(this);
    }
}

void UICollectionView::setCollectionViewLayout(const std::shared_ptr<UICollectionViewLayout>& layout)
{
    // The old layout may meanwhile belong to another collection view, so its link is cut only if
    // it still points here.
    if (layout_ && layout_->collectionView().get() == this) {
        layout_->collectionView_.reset();
    }
    layout_ = layout;
    if (layout_) {
        layout_->collectionView_ = weakOf(this);
    }
    layoutWasInvalidated();
}

void UICollectionView::setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource)
{
    dataSource_ = dataSource;
    reloadData();
}

void UICollectionView::setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate)
{
    UIScrollView::setDelegate(delegate);
    // UIScrollViewDelegate is a virtual base, so going down from it takes a dynamic cast. A
    // delegate that handles scrolling alone leaves both pointers empty, and taps then change the
    // selection without a delegate call.
    collectionDelegate_ = std::dynamic_pointer_cast<UICollectionViewDelegate>(delegate);
    flowDelegate_ = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(delegate);
    layoutWasInvalidated();
}

// ---- registration and reuse ----

void UICollectionView::registerClass(AnyClass cellClass, const std::string& identifier)
{
    // Checked here because dequeueReusableCell() casts what the registry makes to a cell without
    // checking.
    if (!cellClass.isSubclass<UICollectionViewCell>()) {
        NSLog("UICollectionView: %@ is not a cell class; not registered as %@", cellClass.name(), identifier);
        return;
    }
    cells_->registerClass(identifier, cellClass);
}

void UICollectionView::registerSupplementaryClass(AnyClass viewClass, const std::string& kind,
                                                  const std::string& identifier)
{
    if (!viewClass.isSubclass<UICollectionReusableView>()) {
        NSLog("UICollectionView: %@ is not a reusable view class; not registered as %@", viewClass.name(), identifier);
        return;
    }
    auto& registry = supplementaries_[kind];
    if (!registry) {
        registry = std::make_unique<ReusableViews>();
    }
    registry->registerClass(identifier, viewClass);
}

bool UICollectionView::isSupplementaryRegistered(const std::string& kind, const std::string& identifier) const
{
    // Looked up with find(), since operator[] would add a null registry for an unknown kind.
    auto found = supplementaries_.find(kind);
    return found != supplementaries_.end() && found->second->isRegistered(identifier);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCell(const std::string& identifier,
                                                                            const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<UICollectionViewCell>(cells_->dequeue(identifier, indexPath));
    if (cell) {
        cell->prepareForReuse();
        return cell;
    }
    // A new cell starts at the frame the layout gives its item, if it gives one; tile() corrects
    // it later.
    CGRect frame;
    if (layout_) {
        if (auto attributes = layout_->layoutAttributesForItem(indexPath)) {
            frame = attributes->frame;
        }
    }
    // Registration took only cell classes.
    return std::static_pointer_cast<UICollectionViewCell>(cells_->makeCell("UICollectionView", identifier, frame));
}

// ---- reloading and tiling ----

void UICollectionView::reloadData()
{
    needsReload_ = true;
    selected_.reset();
    setNeedsLayout();
}

void UICollectionView::layoutWasInvalidated()
{
    needsPrepare_ = true;
    setNeedsLayout();
}

// Getters call this first to answer with current data. During a pass tile() returns at once, so a
// data source that calls them from its own answers sees the state reached so far: numberOfItems(1)
// asked while section 1 is being counted gives 0.
void UICollectionView::updateIfNeeded()
{
    if (needsLayout() || needsReload_ || needsPrepare_) {
        tile();
    }
}

void UICollectionView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    tile();
}

void UICollectionView::prepareLayout()
{
    // Cleared before prepare(), so an invalidation raised while the layout prepares stays pending
    // for the next pass.
    needsPrepare_ = false;
    preparedSize_ = bounds().size;
    if (layout_) {
        layout_->prepare();
        setContentSize(layout_->collectionViewContentSize());
    } else {
        setContentSize({});
    }
}

void UICollectionView::tile()
{
    // The data source can lead back here through the getters; a nested pass would change visible_
    // and counts_ under the loops below.
    if (tiling_) {
        return;
    }
    auto keep = sharedOf(this);
    tiling_ = true;
    if (needsReload_) {
        // Cleared before the data source is asked, so a reloadData() made from one of its answers
        // stays pending for the next pass.
        needsReload_ = false;
        needsPrepare_ = true;
        for (const IndexPath& path : visible_->paths()) {
            retireCell(path);
        }
        counts_.clear();
        auto source = dataSource();
        // Without a data source there are no sections. Negative answers count as 0, so item counts
        // 3 and -1 are stored as 3 and 0.
        int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
        for (int s = 0; s < sections; ++s) {
            counts_.push_back(std::max(0, source->numberOfItemsInSection(*this, s)));
        }
    }
    // A resize needs a new preparation even when nothing invalidated the layout, since a wider
    // view may fit more items in a row. Scrolling leaves the size alone and keeps the prepared
    // layout. preparedSize_ starts at -1 by -1 to differ from real sizes.
    if (needsPrepare_ || bounds().size != preparedSize_) {
        prepareLayout();
    }
    std::vector<UICollectionViewLayoutAttributes> items;
    if (layout_) {
        items = layout_->layoutAttributesForElements(bounds());
    }
    // Leaving cells are retired before arriving items ask for theirs, so a cell scrolled off one
    // edge can serve an item entering at the other in the same pass. Swapping the loops would make
    // extra cells.
    for (const IndexPath& path : visible_->paths()) {
        bool stays = std::any_of(items.begin(), items.end(),
                                 [&](const UICollectionViewLayoutAttributes& a) { return a.indexPath == path; });
        if (!stays) {
            retireCell(path);
        }
    }
    for (const auto& attributes : items) {
        auto cell = visible_->at(attributes.indexPath);
        if (!cell) {
            cell = requestCell(attributes.indexPath);
        }
        if (cell->frame() != attributes.frame) {
            cell->setFrame(attributes.frame);
        }
        cell->layoutIfNeeded();
    }
    detachLeavingCells();
    tiling_ = false;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::requestCell(const IndexPath& path)
{
    auto source = dataSource();
    std::shared_ptr<UICollectionViewCell> cell = source ? source->cellForItemAt(*this, path) : nullptr;
    // tile() uses the result without a null check, so an empty cell stands in for one the data
    // source did not give.
    if (!cell) {
        NSLog("UICollectionView: the data source gave no cell for item %@ of section %@; showing an empty one",
              std::to_string(path.row), std::to_string(path.section));
        cell = make<UICollectionViewCell>(CGRect{});
    }
    cell->collection_ = weakOf(this);
    visible_->show(path, cell);
    // A cell reused within the same pass is still a subview, since detaching waits for the end; it
    // keeps its place instead of being inserted again.
    if (cell->superview().get() != this) {
        insertSubview(cell, 0); // below anything the caller added
    }
    if (selected_ == path) {
        cell->setSelected(true);
    }
    return cell;
}

void UICollectionView::retireCell(const IndexPath& path)
{
    auto cell = visible_->retire(path);
    if (!cell) {
        return;
    }
    // Without this link, a touch that ends on a waiting cell finds no collection view and selects
    // nothing.
    cell->collection_.reset();
    cells_->enqueue(cell->reuseIdentifier(), cell, path);
}

void UICollectionView::detachLeavingCells()
{
    visible_->detachLeaving(this);
}

// ---- what it shows ----

int UICollectionView::numberOfSections()
{
    updateIfNeeded();
    return static_cast<int>(counts_.size());
}

int UICollectionView::numberOfItems(int inSection)
{
    updateIfNeeded();
    if (inSection < 0 || static_cast<std::size_t>(inSection) >= counts_.size()) {
        return 0;
    }
    return counts_[static_cast<std::size_t>(inSection)];
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItem(const IndexPath& indexPath)
{
    updateIfNeeded();
    return visible_->at(indexPath);
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells()
{
    updateIfNeeded();
    return visible_->cells();
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems()
{
    updateIfNeeded();
    return visible_->paths();
}

// Unlike the getters around it, this does not update first: a tap has to be matched with the item
// its cell shows now, before a pending reload retires that cell.
std::optional<IndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) const
{
    return visible_->pathOf(cell);
}

std::optional<CGRect> UICollectionView::frameForItem(const IndexPath& indexPath)
{
    updateIfNeeded();
    if (!layout_) {
        return std::nullopt;
    }
    auto attributes = layout_->layoutAttributesForItem(indexPath);
    if (!attributes) {
        return std::nullopt;
    }
    return attributes->frame;
}

// ---- selection ----

std::vector<IndexPath> UICollectionView::indexPathsForSelectedItems() const
{
    return selected_ ? std::vector<IndexPath>{*selected_} : std::vector<IndexPath>{};
}

void UICollectionView::selectItem(const std::optional<IndexPath>& indexPath, bool animated,
                                  UICollectionViewScrollPosition scrollPosition)
{
    if (!indexPath) {
        if (selected_) {
            deselectItem(*selected_, animated);
        }
        return;
    }
    updateIfNeeded();
    if (selected_ && *selected_ != *indexPath) {
        if (auto old = visible_->at(*selected_)) {
            old->setSelected(false);
        }
    }
    // Recorded even when the item is out of sight; requestCell() marks its cell once it comes into
    // view.
    selected_ = indexPath;
    if (auto cell = visible_->at(*indexPath)) {
        cell->setSelected(true);
    }
    scrollToItem(*indexPath, scrollPosition, animated);
}

void UICollectionView::deselectItem(const IndexPath& indexPath, bool)
{
    if (selected_ != indexPath) {
        return;
    }
    selected_.reset();
    if (auto cell = visible_->at(indexPath)) {
        cell->setSelected(false);
    }
}

void UICollectionView::cellWasTapped(UICollectionViewCell& cell)
{
    if (!allowsSelection) {
        return;
    }
    auto path = indexPathForCell(cell);
    if (!path) {
        return;
    }
    auto keep = sharedOf(this);
    auto previous = selected_;
    if (previous && *previous != *path) {
        if (auto old = visible_->at(*previous)) {
            old->setSelected(false);
        }
    }
    // The state changes before the delegate is called, so both calls see the new selection. With
    // item 2 selected, a tap on item 4 gives didDeselectItemAt for 2, then didSelectItemAt for 4;
    // a second tap on 4 gives only didSelectItemAt.
    selected_ = path;
    cell.setSelected(true);
    auto delegate = collectionDelegate();
    if (!delegate) {
        return;
    }
    if (previous && *previous != *path) {
        delegate->didDeselectItemAt(*this, *previous);
    }
    delegate->didSelectItemAt(*this, *path);
}

void UICollectionView::scrollToItem(const IndexPath& indexPath, UICollectionViewScrollPosition scrollPosition, bool animated)
{
    using Position = UICollectionViewScrollPosition;
    if (scrollPosition == Position::none) {
        return;
    }
    // Asked before the bounds and offset are read, because it may run a pass that changes the
    // content size.
    auto frame = frameForItem(indexPath);
    if (!frame) {
        return;
    }
    CGRect b = bounds();
    UIEdgeInsets inset = contentInset();
    CGPoint offset = contentOffset();
    // Each case moves one axis and leaves the other at its current offset. For an item from y 300
    // to 350 in a view 200 high without insets, top gives 300, centeredVertically 325 - 100 = 225
    // and bottom 350 - 200 = 150. A bottom inset of 20 makes the last one 170.
    switch (scrollPosition) {
    case Position::left:
        offset.x = frame->minX() - inset.left;
        break;
    case Position::centeredHorizontally:
        offset.x = frame->midX() - b.width() / 2;
        break;
    case Position::right:
        offset.x = frame->maxX() - b.width() + inset.right;
        break;
    case Position::top:
        offset.y = frame->minY() - inset.top;
        break;
    case Position::centeredVertically:
        offset.y = frame->midY() - b.height() / 2;
        break;
    case Position::bottom:
        offset.y = frame->maxY() - b.height() + inset.bottom;
        break;
    case Position::none:
        break;
    }
    CGPoint min = minimumContentOffset();
    CGPoint max = maximumContentOffset();
    // The wanted place may lie beyond the content: with a largest offset of 400, an item that
    // needs 500 stops at 400. The other axis is clamped too, so an overscrolled position returns
    // to range.
    setContentOffset({std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)}, animated);
}
