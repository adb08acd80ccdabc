#pragma once
// A view that shows a part of a larger content and moves it under the finger. The content
// offset is the bounds' origin: the point of the content at the view's top-left corner.
//
//     auto scroll = make<UIScrollView>(CGRect{0, 0, 375, 600});
//     scroll->setContentSize({375, 2000});
//     scroll->setContentInset({0, 0, 90, 0});     // the last 90 points scroll above a button
//     scroll->setDelegate(sharedOf(this));          // held weakly
//
// The headless model:
// - Offsets. The rest range of the offset runs from -contentInset.top to
//   contentSize.height + contentInset.bottom - bounds height (never below the start), and the
//   same across. Every change of the offset, by code or by a drag, calls the delegate's
//   scrollViewDidScroll, the offset observers (addContentOffsetObserver) and the refresh
//   controls, in that order. setContentOffset(_, animated) moves at once.
// - Insets. contentInset is used as given: nothing adjusts it (contentInsetAdjustmentBehavior
//   is kept and never acted on; adjustedContentInset() is contentInset). When the offset rests
//   at the start of an axis (-top, -left) a new inset moves it to the new start, so content
//   begins below a top inset; then, unless a drag is under way, the offset is brought back
//   into the rest range. A new contentSize brings it back into the range too.
// - Drags. The pan recogniser (panGestureRecognizer()) moves the content one point per point
//   of finger travel, past the ends too when bounces is on (no rubber-band resistance); each
//   move starts from the offset of the moment, so an offset set from code during a drag holds
//   and the drag goes on from there (nested lists rely on it). An axis
//   scrolls when isScrollEnabled and the content with its insets is larger than the view, or
//   alwaysBounceVertical / alwaysBounceHorizontal is set; a drag mostly along an axis that does
//   not scroll is left to the scroll views around (a vertical drag on a horizontal strip in a
//   table scrolls the table). While a drag lasts, isDragging() is
//   true and the main run loop is tracking (RunLoop::setTracking: default-mode timers wait).
//   On release the refresh controls act first (a pulled header starts refreshing), then the
//   offset returns at once to the rest range, or with isPagingEnabled to a whole page of the
//   view's size (the nearest one, or the next one in the direction of a flick faster than
//   pagingFlickVelocity). There is no deceleration: the delegate hears
//   scrollViewDidEndDragging(willDecelerate) and, when the release moved the offset,
//   scrollViewDidEndDecelerating at once.
// - Scroll indicators are flags only; nothing is drawn for them. A scroll view clips its
//   content (clipsToBounds is on).
#include "platform/ui/core/UIView.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class RefreshFooter;
class RefreshHeader;
class UIPanGestureRecognizer;
class UIScrollView;

// The scroll view's delegate, held weakly. Every member has an empty default.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView& scrollView);
    virtual void scrollViewWillBeginDragging(UIScrollView& scrollView);
    virtual void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate);
    virtual void scrollViewDidEndDecelerating(UIScrollView& scrollView);
};

enum class UIScrollViewContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };

class UIScrollView : public UIView {
public:
    // A release faster than this (points per second) turns a page even when the finger moved
    // less than half of one.
    static constexpr CGFloat pagingFlickVelocity = 300;

    using UIView::UIView;
    ~UIScrollView() override;

    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const UIEdgeInsets& inset);
    UIEdgeInsets adjustedContentInset() const { return contentInset_; }
    UIScrollViewContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior =
        UIScrollViewContentInsetAdjustmentBehavior::automatic;

    bool isScrollEnabled() const;
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool scrollsToTop = true;

    // True from the moment a drag is recognised until the finger lifts.
    bool isDragging() const { return dragging_; }
    bool isTracking() const { return dragging_; }
    bool isDecelerating() const { return false; }

    // The recogniser that drags the content (other recognisers may require it to fail).
    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    virtual void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate);

    // Key-value observation of the offset: the block runs synchronously after every change
    // of it, until removed. Tokens are never 0.
    using OffsetObserver = std::function<void(CGPoint)>;
    std::uint64_t addContentOffsetObserver(OffsetObserver observer);
    void removeContentOffsetObserver(std::uint64_t token);

    // The pull-to-refresh header and the load-more footer (lists/refresh/): at most one of
    // each. Setting one replaces (and removes) the one before; nullptr removes it.
    const std::shared_ptr<RefreshHeader>& refreshHeader() const { return refreshHeader_; }
    void setRefreshHeader(const std::shared_ptr<RefreshHeader>& header);
    const std::shared_ptr<RefreshFooter>& refreshFooter() const { return refreshFooter_; }
    void setRefreshFooter(const std::shared_ptr<RefreshFooter>& footer);

    // Refuses its own pan for a drag mostly along an axis that does not scroll.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

    // The rest range of the offset (see above).
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

protected:
    void initialize() override;
    // Runs after every change of the offset, before the delegate hears of it (the table and
    // the collection view mark themselves for tiling here). Overriders call the base.
    virtual void contentOffsetDidChange();

private:
    void handlePan(UIPanGestureRecognizer& pan);
    void followFinger(UIPanGestureRecognizer& pan);
    void endDrag();
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    CGPoint clamped(CGPoint offset) const;
    CGPoint pagedRestOffset(CGPoint offset) const;
    void settleOffset();
    template <class Component>
    void replaceComponent(std::shared_ptr<Component>& slot, const std::shared_ptr<Component>& component);

    CGSize contentSize_;
    UIEdgeInsets contentInset_;
    std::weak_ptr<UIScrollViewDelegate> delegate_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    bool dragging_ = false;
    CGPoint dragStart_;
    CGPoint lastTranslation_; // of the pan, at the last move it applied
    struct Observer {
        std::uint64_t token;
        std::shared_ptr<OffsetObserver> block;
    };
    std::vector<Observer> observers_;
    std::uint64_t lastToken_ = 0;
    std::shared_ptr<RefreshHeader> refreshHeader_;
    std::shared_ptr<RefreshFooter> refreshFooter_;
};
