/*
 * Shows one row of items in an inner collection view and keeps it resting on one of them. Bridge
 * passes the list's callbacks to the pager, which asks its data source and reports to its
 * delegate. At rest the offset follows currentIndex_, set again at each layout pass; from
 * userBeganScrolling until snap, userScrolling_ is true and the index follows the offset instead.
 */
#include "platform/ui/components/CarouselPagerView.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewCell.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <algorithm>
#include <cmath>

void CarouselPagerDelegate::didSelectedItemCell(CarouselPagerView&, UICollectionViewCell&, int) {}
void CarouselPagerDelegate::didScrollFromIndex(CarouselPagerView&, int, int) {}

// The inner collection view's data source and delegate: hands everything to the pager.
class CarouselPagerView::Bridge : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    // The pager owns the bridge, so the link back is weak; a strong one would keep both alive.
    explicit Bridge(std::weak_ptr<CarouselPagerView> pager) : pager_(std::move(pager)) {}

    int numberOfItemsInSection(UICollectionView&, int) override
    {
        auto pager = pager_.lock();
        return pager ? pager->count_ : 0;
    }

    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView&, const IndexPath& indexPath) override
    {
        auto pager = pager_.lock();
        auto source = pager ? pager->dataSource() : nullptr;
        auto cell = source ? source->cellForItemAt(*pager, indexPath.item()) : nullptr;
        // The list gets a blank cell when the pager or source is gone or the source returns null.
        if (!cell) {
            NSLog("Carousel: no cell for item %@", std::to_string(indexPath.item()));
            cell = make<UICollectionViewCell>();
        }
        return cell;
    }

    void didSelectItemAt(UICollectionView& collectionView, const IndexPath& indexPath) override
    {
        auto pager = pager_.lock();
        auto cell = collectionView.cellForItem(indexPath);
        if (pager && cell) {
            pager->itemTapped(*cell, indexPath.item());
        }
    }

    void scrollViewWillBeginDragging(UIScrollView&) override
    {
        if (auto pager = pager_.lock()) {
            pager->userBeganScrolling();
        }
    }

    void scrollViewDidScroll(UIScrollView&) override
    {
        if (auto pager = pager_.lock()) {
            pager->offsetChanged();
        }
    }

    void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) override
    {
        if (auto pager = pager_.lock()) {
            pager->userEndedDragging(willDecelerate);
        }
    }

    void scrollViewDidEndDecelerating(UIScrollView&) override
    {
        if (auto pager = pager_.lock()) {
            pager->settled();
        }
    }

private:
    std::weak_ptr<CarouselPagerView> pager_;
};

CarouselPagerView::~CarouselPagerView() = default;

void CarouselPagerView::initialize()
{
    UIView::initialize();
    bridge_ = std::make_shared<Bridge>(weakOf(this));
    flow_ = make<UICollectionViewFlowLayout>();
    flow_->scrollDirection = UICollectionViewScrollDirection::horizontal;
    flow_->minimumInteritemSpacing = 0;
    collection_ = make<UICollectionView>(bounds(), flow_);
    collection_->showsHorizontalScrollIndicator = false;
    collection_->setDataSource(bridge_);
    collection_->setDelegate(bridge_);
    addSubview(collection_);
}

void CarouselPagerView::setDataSource(const std::shared_ptr<CarouselPagerDataSource>& dataSource)
{
    dataSource_ = dataSource;
}

void CarouselPagerView::registerClass(AnyClass cellClass, const std::string& identifier)
{
    collection_->registerClass(std::move(cellClass), identifier);
}

std::shared_ptr<UICollectionViewCell> CarouselPagerView::dequeueReusableCell(const std::string& identifier, int index)
{
    return collection_->dequeueReusableCell(identifier, IndexPath{.section = 0, .row = index});
}

void CarouselPagerView::askLayout()
{
    auto source = dataSource();
    layout_ = source ? source->layoutForPagerView(*this) : CarouselPagerLayout{};
    CGSize size = bounds().size;
    // The side insets let the first and last items rest centred too: a 375 wide view with 300 wide
    // items gets 37.5 on both sides, so offset 0 puts item 0 in the middle.
    CGFloat across = layout_.itemHorizontalCenter ? std::max<CGFloat>(0, (size.width - layout_.itemSize.width) / 2) : 0;
    CGFloat down = std::max<CGFloat>(0, (size.height - layout_.itemSize.height) / 2);
    flow_->itemSize = layout_.itemSize;
    flow_->minimumLineSpacing = layout_.itemSpacing;
    flow_->sectionInset = {down, across, down, across};
    flow_->invalidateLayout();
}

void CarouselPagerView::reloadData()
{
    askLayout();
    auto source = dataSource();
    // Set before the inner reload, because Bridge answers numberOfItemsInSection from count_. A
    // current index of 4 with a new count of 3 becomes 2.
    count_ = source ? std::max(0, source->numberOfItems(*this)) : 0;
    currentIndex_ = std::clamp(currentIndex_, 0, std::max(0, count_ - 1));
    collection_->reloadData();
    setNeedsLayout();
}

void CarouselPagerView::scrollToItem(int index, bool)
{
    currentIndex_ = std::clamp(index, 0, std::max(0, count_ - 1));
    collection_->layoutIfNeeded();
    restOnCurrentItem();
}

CGPoint CarouselPagerView::offsetForItem(int index) const
{
    return {index * (layout_.itemSize.width + layout_.itemSpacing), collection_->contentOffset().y};
}

// Rounds to the nearest rest offset: with stride 320, x = 500 is 1.56 strides and gives 2, while x
// = -40 gives 0. With no items the clamp's upper bound would be -1, hence the early return.
int CarouselPagerView::indexForOffset(CGPoint offset) const
{
    CGFloat stride = layout_.itemSize.width + layout_.itemSpacing;
    if (count_ == 0 || stride <= 0) {
        return 0;
    }
    return std::clamp(static_cast<int>(std::lround(offset.x / stride)), 0, count_ - 1);
}

void CarouselPagerView::layoutSubviews()
{
    UIView::layoutSubviews();
    collection_->setFrame(bounds());
    // laidOutSize_ starts at -1 by -1, so the first pass asks for the layout as well.
    if (bounds().size != laidOutSize_) {
        laidOutSize_ = bounds().size;
        askLayout();
    }
    collection_->layoutIfNeeded();
    restOnCurrentItem();
}

void CarouselPagerView::restOnCurrentItem()
{
    // A layout pass during a drag or the deceleration after it must not pull the content back.
    if (userScrolling_ || collection_->isDragging()) {
        return;
    }
    collection_->setContentOffset(offsetForItem(currentIndex_));
}

// ---- user scrolling ----

void CarouselPagerView::userBeganScrolling()
{
    userScrolling_ = true;
    // A new drag during deceleration drops the snap still waiting from the last one.
    snapPending_ = false;
    dragStartIndex_ = currentIndex_;
}

void CarouselPagerView::offsetChanged()
{
    if (!userScrolling_) {
        setNeedsLayout(); // an offset set from outside: back to the current item at the next pass
        return;
    }
    int nearest = indexForOffset(collection_->contentOffset());
    if (count_ == 0 || nearest == currentIndex_) {
        return;
    }
    // The index changes before the delegate is told, so currentIndex() already gives the new item
    // there. A jump from 1 to 3 is one report. keep holds the pager should the delegate release
    // it.
    int from = currentIndex_;
    currentIndex_ = nearest;
    auto keep = sharedOf(this);
    if (auto target = delegate()) {
        target->didScrollFromIndex(*this, from, nearest);
    }
}

void CarouselPagerView::userEndedDragging(bool willDecelerate)
{
    if (!userScrolling_) {
        return;
    }
    int target = indexForOffset(collection_->contentOffset());
    CGFloat velocity = collection_->panGestureRecognizer()->velocityIn(collection_.get()).x;
    // With stride 320, a drag from item 1 released at x = 400 is still nearest to 1, but velocity
    // -500 makes the target 2. If another item is already nearest, speed adds nothing.
    if (target == dragStartIndex_ && std::fabs(velocity) > flickVelocity) {
        target += velocity < 0 ? 1 : -1; // the finger moves against the content
    }
    snapTarget_ = std::clamp(target, 0, std::max(0, count_ - 1));
    if (willDecelerate) {
        snapPending_ = true; // after the scroll view's own return into its range
    } else {
        snap();
    }
}

void CarouselPagerView::settled()
{
    if (snapPending_) {
        snap();
    }
}

void CarouselPagerView::snap()
{
    snapPending_ = false;
    auto keep = sharedOf(this);
    // userScrolling_ stays true until the offset is set, so offsetChanged counts the move as part
    // of the scroll and updates and reports the index. Cleared first, the next layout pass would
    // return to the old item.
    collection_->setContentOffset(offsetForItem(snapTarget_));
    userScrolling_ = false;
}

void CarouselPagerView::itemTapped(UICollectionViewCell& cell, int index)
{
    auto keep = sharedOf(this);
    if (auto target = delegate()) {
        target->didSelectedItemCell(*this, cell, index);
    }
}
