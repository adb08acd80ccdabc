/*
 * Shows a row of titles in a non-scrolling collection view and keeps one selected index in step
 * with a paged scroll view. A private bridge answers the collection view from the bar's cached
 * count and its weakly held data source, and hands taps back to the bar. The selection changes by
 * a tap, by the content settling on a whole page, or from code; each path writes selected_ first,
 * then repaints the cells, and reports last if it reports at all. Indicators are placed in the
 * layout pass, after the collection view's own layout, because they take their position from its
 * item frames.
 */
#include "platform/ui/components/SegmentedTitleView.hpp"

#include "platform/ui/components/SegmentedIndicatorLineView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <algorithm>
#include <cmath>

void SegmentedTitleViewDelegate::didSelectedItemAt(SegmentedTitleView&, int) {}
void SegmentedTitleViewDelegate::didClickSelectedItemAt(SegmentedTitleView&, int) {}
void SegmentedTitleViewDelegate::didScrollSelectedItemAt(SegmentedTitleView&, int) {}
bool SegmentedTitleViewDelegate::canClickItemAt(SegmentedTitleView&, int)
{
    return true;
}

// One title: its label, sized to its text and centred on the item (it may spill over).
class SegmentedTitleCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;

    // Made in initialize(), so show() and layoutSubviews() use it without a null check.
    std::shared_ptr<UILabel> label;

    void show(const std::string& title, const UIFont& font, const UIColor& color)
    {
        label->setText(title);
        label->setFont(font);
        label->setTextColor(color);
        // New text or another font changes the size the label needs, so layoutSubviews() has to
        // measure and centre it again.
        setNeedsLayout();
    }

    void layoutSubviews() override
    {
        UICollectionViewCell::layoutSubviews();
        label->sizeToFit();
        CGSize size = label->bounds().size;
        CGRect b = contentView()->bounds();
        // A label 50 wide in a cell 40 wide gets x = 20 - 25 = -5 and so spills over by 5 on both
        // sides.
        label->setFrame({b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height});
    }

protected:
    void initialize() override
    {
        UICollectionViewCell::initialize();
        label = make<UILabel>();
        label->setTextAlignment(NSTextAlignment::center);
        contentView()->addSubview(label);
    }
};

namespace {

const std::string& titleCellID()
{
    // Registration and dequeuing both take the identifier from here, so the two cannot drift
    // apart.
    static const std::string id = AnyClass::of<SegmentedTitleCell>().name();
    return id;
}

} // namespace

// The inner collection view's data source and delegate.
class SegmentedTitleView::Bridge : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // The bar owns the bridge through bridge_, so a strong pointer back would keep both alive for
    // good.
    explicit Bridge(std::weak_ptr<SegmentedTitleView> bar) : bar_(std::move(bar)) {}

    int numberOfItemsInSection(UICollectionView&, int) override
    {
        auto bar = bar_.lock();
        // The count comes from the last reloadData(), not from the live titles, so it changes only
        // together with a reload of the collection view.
        return bar ? bar->count_ : 0;
    }

    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collection, const IndexPath& path) override
    {
        auto cell = std::static_pointer_cast<SegmentedTitleCell>(collection.dequeueReusableCell(titleCellID(), path));
        auto bar = bar_.lock();
        auto titles = bar ? bar->dataSource() : nullptr;
        // The data source may lose titles while count_ still has the old number, so the index is
        // checked against the live list. A path past its end gets the cell just as it was
        // dequeued.
        if (titles && path.item() < static_cast<int>(titles->titles.size())) {
            bool selected = path.item() == bar->selected_;
            cell->show(titles->titles[static_cast<std::size_t>(path.item())],
                       selected ? titles->selectedFont() : titles->titleNormalFont,
                       selected ? titles->titleSelectedColor : titles->titleNormalColor);
        }
        return cell;
    }

    CGSize sizeForItemAt(UICollectionView& collection, UICollectionViewLayout&, const IndexPath& path) override
    {
        auto bar = bar_.lock();
        auto titles = bar ? bar->dataSource() : nullptr;
        return {titles ? titles->itemWidth(path.item()) : 0, collection.bounds().height()};
    }

    void didSelectItemAt(UICollectionView&, const IndexPath& path) override
    {
        if (auto bar = bar_.lock()) {
            bar->itemTapped(path.item());
        }
    }

private:
    std::weak_ptr<SegmentedTitleView> bar_;
};

SegmentedTitleView::~SegmentedTitleView()
{
    // The content scroll view can outlive the bar, so the observer is taken off it here.
    stopFollowingContent();
}

void SegmentedTitleView::initialize()
{
    UIView::initialize();
    bridge_ = std::make_shared<Bridge>(weakOf(this));
    flow_ = make<UICollectionViewFlowLayout>();
    flow_->scrollDirection = UICollectionViewScrollDirection::horizontal;
    flow_->minimumInteritemSpacing = 0;
    collection_ = make<UICollectionView>(bounds(), flow_);
    collection_->setScrollEnabled(false);
    collection_->showsHorizontalScrollIndicator = false;
    collection_->registerClass(AnyClass::of<SegmentedTitleCell>(), titleCellID());
    collection_->setDataSource(bridge_);
    collection_->setDelegate(bridge_);
    addSubview(collection_);
}

void SegmentedTitleView::setIndicators(std::vector<std::shared_ptr<SegmentedIndicatorLineView>> indicators)
{
    // The old lines leave the view tree before the vector is replaced, as the bar has no other
    // handle on them.
    for (const auto& old : indicators_) {
        old->removeFromSuperview();
    }
    indicators_ = std::move(indicators);
    for (const auto& line : indicators_) {
        addSubview(line);
    }
    setNeedsLayout();
}

void SegmentedTitleView::reloadData()
{
    auto titles = dataSource();
    count_ = titles ? static_cast<int>(titles->titles.size()) : 0;
    // With defaultSelectedIndex 2, a reload with no titles clamps to 0 and leaves loaded_ false,
    // so a later one with five titles still starts at 2. If a further reload finds only two
    // titles, the selection is clamped to 1. The inner max keeps the upper bound from becoming -1,
    // which std::clamp does not allow.
    int wanted = loaded_ ? selected_ : defaultSelectedIndex;
    selected_ = std::clamp(wanted, 0, std::max(0, count_ - 1));
    // A reload before there are titles does not use up the start index.
    loaded_ = loaded_ || count_ > 0;
    CGFloat spacing = titles ? titles->itemSpacing : 0;
    // In a horizontal flow each full-height item fills a column of its own, so the gap between
    // titles is the line spacing. Titles 50 wide with a spacing of 10 start at x = 10, 70 and 130.
    flow_->minimumLineSpacing = spacing;
    flow_->sectionInset = {0, spacing, 0, spacing};
    flow_->invalidateLayout();
    collection_->reloadData();
    setNeedsLayout();
}

void SegmentedTitleView::selectItemAt(int index)
{
    // Before the first reload with titles count_ is 0, so every index is ignored.
    if (index >= 0 && index < count_) {
        selected_ = index;
        refreshItems();
    }
}

CGRect SegmentedTitleView::itemFrame(int index)
{
    auto frame = collection_->frameForItem({.section = 0, .row = index});
    if (!frame) {
        return {};
    }
    CGPoint offset = collection_->contentOffset();
    // Turns content coordinates into the bar's: an item at x = 130 with the content scrolled by 20
    // stands at 110 when the collection view starts at 0.
    return frame->offsetBy(collection_->frame().minX() - offset.x, collection_->frame().minY() - offset.y);
}

std::shared_ptr<UILabel> SegmentedTitleView::titleLabel(int index)
{
    auto cell = std::dynamic_pointer_cast<SegmentedTitleCell>(collection_->cellForItem({.section = 0, .row = index}));
    if (cell) {
        // show() only marks the cell for layout; doing it now gives the caller a label with its
        // current frame.
        cell->layoutIfNeeded();
    }
    return cell ? cell->label : nullptr;
}

void SegmentedTitleView::layoutSubviews()
{
    UIView::layoutSubviews();
    collection_->setFrame(bounds());
    // Forced now so that itemFrame() already sees the new bounds when the indicators are placed.
    collection_->layoutIfNeeded();
    placeIndicators();
}

// ---- selection ----

void SegmentedTitleView::itemTapped(int index)
{
    // The container and the delegate run outside code that may drop the last reference to the bar;
    // this one keeps it alive until the method returns.
    auto keep = sharedOf(this);
    if (index == selected_) {
        if (auto container = listContainer()) {
            container->didClickSelectedItem(index);
        }
        return;
    }
    auto target = delegate();
    if (target && !target->canClickItemAt(*this, index)) {
        return;
    }
    // Must be set before the content moves. The offset observer then finds the page equal to
    // selected_ and returns, so a tap is not reported as a scroll as well.
    selected_ = index;
    refreshItems();
    if (auto container = listContainer()) {
        if (auto content = container->contentScrollView()) {
            // Page 2 of a view 320 wide lies at x = 640; the vertical offset is kept.
            content->setContentOffset({index * content->bounds().width(), content->contentOffset().y});
        }
    }
    if (target) {
        target->didClickSelectedItemAt(*this, index);
        target->didSelectedItemAt(*this, index);
    }
}

// Called when the content already rests on this page, so unlike itemTapped() it leaves the offset
// alone. The caller has checked that the index is in range and new.
void SegmentedTitleView::select(int index)
{
    selected_ = index;
    refreshItems();
    auto keep = sharedOf(this);
    if (auto target = delegate()) {
        target->didScrollSelectedItemAt(*this, index);
        target->didSelectedItemAt(*this, index);
    }
}

void SegmentedTitleView::refreshItems()
{
    auto titles = dataSource();
    if (!titles) {
        return;
    }
    // Repainting the visible cells is enough: cellForItemAt() reads selected_ for those dequeued
    // later.
    for (const auto& cell : collection_->visibleCells()) {
        auto path = collection_->indexPathForCell(*cell);
        auto title = std::dynamic_pointer_cast<SegmentedTitleCell>(cell);
        if (!path || !title || path->item() >= static_cast<int>(titles->titles.size())) {
            continue;
        }
        bool selected = path->item() == selected_;
        title->show(titles->titles[static_cast<std::size_t>(path->item())],
                    selected ? titles->selectedFont() : titles->titleNormalFont,
                    selected ? titles->titleSelectedColor : titles->titleNormalColor);
    }
    // The indicators move only in layoutSubviews(), so a new selection needs a layout pass.
    setNeedsLayout();
}

void SegmentedTitleView::placeIndicators()
{
    bool shown = count_ > 0;
    CGRect item = shown ? itemFrame(selected_) : CGRect{};
    for (const auto& line : indicators_) {
        line->setHidden(!shown);
        line->place(item, bounds().height());
    }
}

// ---- following the content ----

void SegmentedTitleView::setListContainer(const std::shared_ptr<SegmentedListContainer>& container)
{
    // followed_ and followToken_ have room for one registration, so the old one ends before
    // another starts. A null container just stops the following.
    stopFollowingContent();
    listContainer_ = container;
    if (container) {
        followContent();
    }
}

void SegmentedTitleView::followContent()
{
    // The scroll view is asked for only here, so a container has to have one by the time it is
    // set.
    auto content = listContainer() ? listContainer()->contentScrollView() : nullptr;
    if (!content) {
        return;
    }
    followed_ = content;
    // The scroll view holds these closures, and a strong capture would let it keep the bar alive.
    auto weak = weakOf(this);
    auto follow = [weak]() {
        auto bar = weak.lock();
        auto followed = bar ? bar->followed_.lock() : nullptr;
        // A drag can pass over whole pages, so nothing is selected until the finger lifts.
        if (!followed || followed->isDragging()) {
            return;
        }
        CGFloat width = followed->bounds().width();
        if (width <= 0) {
            return;
        }
        CGFloat page = followed->contentOffset().x / width;
        long whole = std::lround(page);
        // At width 320 an offset of 640 is page 2 and counts, while 650 gives about 2.03 and is
        // still between pages. The small tolerance absorbs rounding in the division, and an
        // overscroll to -320 gives page -1, which is refused.
        if (std::fabs(page - static_cast<CGFloat>(whole)) > 1e-6 || whole < 0 || whole >= bar->count_ ||
            whole == bar->selected_) {
            return;
        }
        bar->select(static_cast<int>(whole));
    };
    followToken_ = content->addContentOffsetObserver([follow](CGPoint) { follow(); });
    // A release that leaves the offset where it is changes no offset: look again at the end of
    // every drag (after the scroll view's own handling, which was registered first). Once per
    // scroll view: the action follows whichever scroll view the bar follows at the time.
    if (panTargeted_.lock() == content) {
        return;
    }
    panTargeted_ = content;
    std::weak_ptr<UIScrollView> followedWeakly = content;
    content->panGestureRecognizer()->addTarget([weak, followedWeakly, follow](UIGestureRecognizer& pan) {
        auto bar = weak.lock();
        // The action stays on a scroll view after the bar has moved on to another; this test makes
        // it do nothing there.
        if (!bar || bar->followed_.lock() != followedWeakly.lock()) {
            return;
        }
        if (pan.state() == UIGestureRecognizerState::ended || pan.state() == UIGestureRecognizerState::cancelled) {
            follow();
        }
    });
}

void SegmentedTitleView::stopFollowingContent()
{
    if (auto followed = followed_.lock()) {
        followed->removeContentOffsetObserver(followToken_);
    }
    followed_.reset();
    followToken_ = 0;
}
