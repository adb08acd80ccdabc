#pragma once
// A horizontal carousel: items of one size side by side, one of them centred at rest (the
// current index), moved by a drag and snapped to the nearest item on release.
//
//     auto pager = make<CarouselPagerView>(bounds());
//     pager->setDataSource(sharedOf(this));      // both held weakly
//     pager->setDelegate(sharedOf(this));
//     pager->registerClass(AnyClass::of<CardCell>(), AnyClass::of<CardCell>().name());
//     pager->collectionView()->setContentInset({0, 24, 0, 24});
//     pager->reloadData();
//
//     // in cellForItemAt:
//     auto cell = pager.dequeueReusableCell(AnyClass::of<CardCell>().name(), index);
//
// The model:
// - Layout. The data source's layoutForPagerView is asked at every reload and every change of
//   size (a new answer each time). Items stand in one row, itemSpacing apart, vertically
//   centred; with itemHorizontalCenter the current item rests in the middle of the view, else
//   at its left edge. Every layout type places items alike (no scaling or fading of the items
//   beside the current one). There is no endless loop: the first item is the first page and
//   the last the last.
// - Resting. Item i rests at content offset x = i × (item width + spacing), whatever insets the
//   inner collection view has (they only widen the range a drag may reach). Outside a drag the
//   pager brings the offset back to its current item at its next layout pass.
// - Dragging. A drag moves the items with the finger; on release the nearest item becomes
//   current, or the next one in the direction of a flick faster than flickVelocity when the
//   nearest is the one the drag started from. While the user scrolls, each change of the item
//   nearest the rest position is reported once through didScrollFromIndex(from, to); nothing
//   else reports it: scrollToItem, reloadData and layout passes change the index silently.
// - Reloading keeps the current index (clamped into the new count; 0 when empty).
// - Taps. A tap on an item's cell reports didSelectedItemCell(cell, index), centred or not,
//   once per tap; a view in the cell that takes the tap itself (a control, a tap recogniser)
//   leaves the pager without a report.
#include "platform/foundation/AnyClass.hpp"
#include "platform/ui/core/UIView.hpp"

#include <memory>
#include <string>

class CarouselPagerView;
class UICollectionView;
class UICollectionViewCell;
class UICollectionViewFlowLayout;

// Item placement styles, by raw value (the card carousel asks for 1).
enum class CarouselLayoutType { normal = 0, linear = 1, coverflow = 2 };

struct CarouselPagerLayout {
    CGSize itemSize;
    CGFloat itemSpacing = 0;
    bool itemHorizontalCenter = false;
    CarouselLayoutType layoutType = CarouselLayoutType::normal;
};

class CarouselPagerDataSource {
public:
    virtual ~CarouselPagerDataSource() = default;
    virtual int numberOfItems(CarouselPagerView& pagerView) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAt(CarouselPagerView& pagerView, int index) = 0;
    virtual CarouselPagerLayout layoutForPagerView(CarouselPagerView& pagerView) = 0;
};

// Every member has an empty default.
class CarouselPagerDelegate {
public:
    virtual ~CarouselPagerDelegate() = default;
    virtual void didSelectedItemCell(CarouselPagerView& pagerView, UICollectionViewCell& cell, int index);
    virtual void didScrollFromIndex(CarouselPagerView& pagerView, int fromIndex, int toIndex);
};

class CarouselPagerView : public UIView {
public:
    // A release faster than this (points per second) moves on by one item even when the finger
    // moved less than half of one.
    static constexpr CGFloat flickVelocity = 300;

    using UIView::UIView;
    ~CarouselPagerView() override;

    std::shared_ptr<CarouselPagerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<CarouselPagerDataSource>& dataSource);
    std::shared_ptr<CarouselPagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CarouselPagerDelegate>& delegate) { delegate_ = delegate; }

    void registerClass(AnyClass cellClass, const std::string& identifier);
    std::shared_ptr<UICollectionViewCell> dequeueReusableCell(const std::string& identifier, int index);

    // Asks the data source again (cells at the next layout pass); keeps the current index.
    void reloadData();
    // Makes `index` current (clamped) and rests on it, without a report.
    void scrollToItem(int index, bool animated);

    int currentIndex() const { return currentIndex_; }
    int numberOfItems() const { return count_; }
    const CarouselPagerLayout& layout() const { return layout_; }
    // The rest offset of an item.
    CGPoint offsetForItem(int index) const;
    // The item nearest the rest position of an offset (clamped into the items).
    int indexForOffset(CGPoint offset) const;

    // The scrolling list that shows the items (its insets may be set; its delegate and data
    // source are the pager's).
    const std::shared_ptr<UICollectionView>& collectionView() const { return collection_; }

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    class Bridge;
    friend class Bridge;

    void askLayout();
    void restOnCurrentItem();
    // From the inner collection view.
    void userBeganScrolling();
    void offsetChanged();
    void userEndedDragging(bool willDecelerate);
    void settled();
    void snap();
    void itemTapped(UICollectionViewCell& cell, int index);

    std::weak_ptr<CarouselPagerDataSource> dataSource_;
    std::weak_ptr<CarouselPagerDelegate> delegate_;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<UICollectionViewFlowLayout> flow_;
    std::shared_ptr<UICollectionView> collection_;
    CarouselPagerLayout layout_;
    CGSize laidOutSize_{-1, -1};
    int count_ = 0;
    int currentIndex_ = 0;
    bool userScrolling_ = false;
    int dragStartIndex_ = 0;
    int snapTarget_ = 0;
    bool snapPending_ = false;
};
