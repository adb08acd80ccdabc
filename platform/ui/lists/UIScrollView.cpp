/*
 * Keeps the content offset in the bounds' origin and moves it on request from code or from a pan
 * recogniser. Both ways end in setContentOffset(CGPoint), which drops unchanged values and then
 * tells the delegate, the observers and the refresh controls. handlePan() maps the recogniser's
 * states to the start, moves and end of a drag, and dragging_ marks the time between. A new
 * content size or inset brings the offset back into the rest range, except during a drag, when
 * endDrag() does it later. Callbacks run synchronously and may release the view, so
 * setContentOffset() and endDrag() hold a strong reference to it.
 */
#include "platform/ui/lists/UIScrollView.hpp"

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"

#include <algorithm>
#include <cmath>

void UIScrollViewDelegate::scrollViewDidScroll(UIScrollView&) {}
void UIScrollViewDelegate::scrollViewWillBeginDragging(UIScrollView&) {}
void UIScrollViewDelegate::scrollViewDidEndDragging(UIScrollView&, bool) {}
void UIScrollViewDelegate::scrollViewDidEndDecelerating(UIScrollView&) {}

UIScrollView::~UIScrollView()
{
    // A view destroyed in mid-drag does not get to endDrag(), and the main run loop would stay in
    // tracking and hold back default-mode timers.
    if (dragging_) {
        RunLoop::main().setTracking(false);
    }
}

void UIScrollView::initialize()
{
    UIView::initialize();
    setClipsToBounds(true);
    // The view owns the recogniser, so the block holds the view weakly; a strong reference would
    // form a cycle and keep both alive.
    pan_ = make<UIPanGestureRecognizer>([weak = weakOf(this)](UIGestureRecognizer& recognizer) {
        if (auto self = weak.lock()) {
            self->handlePan(static_cast<UIPanGestureRecognizer&>(recognizer));
        }
    });
    pan_->name = "scroll view pan";
    addGestureRecognizer(pan_);
}

// ---- offset ----

void UIScrollView::setContentOffset(CGPoint offset)
{
    // Dropping an equal offset also ends the recursion when a listener answers a change by setting
    // the same offset again.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || offset == contentOffset()) {
        return;
    }
    CGRect b = bounds();
    setBounds({offset, b.size});
    auto keep = sharedOf(this); // a delegate or an observer may drop the last reference
    contentOffsetDidChange();
    if (auto target = delegate()) {
        target->scrollViewDidScroll(*this);
    }
    // Copy: an observer may remove itself or others; a removed one is not called any more.
    auto observers = observers_;
    // Each block is shared, so one that removes itself stays alive until it returns. Observers
    // added during the loop wait for the next change. The offset is read anew for each call, so if
    // an earlier listener moved it, later ones get the newer value.
    for (const auto& observer : observers) {
        bool live = std::any_of(observers_.begin(), observers_.end(),
                                [&](const Observer& held) { return held.token == observer.token; });
        if (live) {
            (*observer.block)(contentOffset());
        }
    }
    if (refreshHeader_) {
        refreshHeader_->scrollViewContentOffsetDidChange();
    }
    if (refreshFooter_) {
        refreshFooter_->scrollViewContentOffsetDidChange();
    }
}

void UIScrollView::setContentOffset(CGPoint offset, bool)
{
    setContentOffset(offset);
}

void UIScrollView::contentOffsetDidChange()
{
    setNeedsLayout();
}

CGPoint UIScrollView::minimumContentOffset() const
{
    return {-contentInset_.left, -contentInset_.top};
}

// Content 2000 high with a bottom inset of 90 in a view 600 high gives 2000 + 90 - 600 = 1490.
// Content shorter than the view would give a value below the start, so the minimum is used
// instead; std::clamp in clamped() also needs max not to be less than min.
CGPoint UIScrollView::maximumContentOffset() const
{
    CGPoint min = minimumContentOffset();
    CGSize size = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

CGPoint UIScrollView::clamped(CGPoint offset) const
{
    CGPoint min = minimumContentOffset();
    CGPoint max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void UIScrollView::settleOffset()
{
    // During a drag the offset may lie past an end on purpose; endDrag() brings it back.
    if (!dragging_) {
        setContentOffset(clamped(contentOffset()));
    }
}

void UIScrollView::setContentSize(CGSize size)
{
    if (size == contentSize_) {
        return;
    }
    contentSize_ = size;
    if (refreshHeader_) {
        refreshHeader_->scrollViewContentSizeDidChange();
    }
    if (refreshFooter_) {
        refreshFooter_->scrollViewContentSizeDidChange();
    }
    // Settling comes last, so the range it applies includes any inset the refresh controls change
    // when they hear of the new size.
    settleOffset();
}

void UIScrollView::setContentInset(const UIEdgeInsets& inset)
{
    if (inset == contentInset_) {
        return;
    }
    UIEdgeInsets old = contentInset_;
    contentInset_ = inset;
    if (dragging_) {
        return;
    }
    // Content that rested at its start begins below (or right of) the new inset.
    CGPoint offset = contentOffset();
    // When the top inset grows from 0 to 64, an offset of 0 is still inside the new range and
    // clamping alone would leave it, with the first 64 points of content under the inset. This
    // moves it to -64.
    if (offset.y == -old.top) {
        offset.y = -inset.top;
    }
    if (offset.x == -old.left) {
        offset.x = -inset.left;
    }
    setContentOffset(clamped(offset));
}

// ---- dragging ----

bool UIScrollView::isScrollEnabled() const
{
    return pan_->isEnabled();
}

void UIScrollView::setScrollEnabled(bool enabled)
{
    pan_->setEnabled(enabled);
}

bool UIScrollView::scrollsVertically() const
{
    // The comparison is strict: content that exactly fills the view does not scroll by itself.
    return alwaysBounceVertical ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

bool UIScrollView::scrollsHorizontally() const
{
    return alwaysBounceHorizontal ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer)
{
    if (&recognizer != pan_.get()) {
        return UIView::gestureRecognizerShouldBegin(recognizer);
    }
    CGPoint moved = pan_->translationIn(this);
    // The larger part of the travel decides the axis, and a tie counts as vertical. Once the pan
    // has begun, followFinger() moves every axis that scrolls, not just this one.
    return std::fabs(moved.x) > std::fabs(moved.y) ? scrollsHorizontally() : scrollsVertically();
}

void UIScrollView::handlePan(UIPanGestureRecognizer& pan)
{
    using State = UIGestureRecognizerState;
    switch (pan.state()) {
    case State::began: {
        // The drag state is complete before the delegate is called, so isDragging() is already
        // true there. lastTranslation_ starts at zero, which makes the followFinger() below apply
        // the travel the pan has gathered by now.
        dragging_ = true;
        dragStart_ = contentOffset();
        lastTranslation_ = {};
        RunLoop::main().setTracking(true);
        auto keep = sharedOf(this);
        if (auto target = delegate()) {
            target->scrollViewWillBeginDragging(*this);
        }
        followFinger(pan);
        return;
    }
    case State::changed:
        followFinger(pan);
        return;
    case State::ended:
    case State::cancelled:
        endDrag();
        return;
    default:
        return;
    }
}

void UIScrollView::followFinger(UIPanGestureRecognizer& pan)
{
    if (!dragging_) {
        return;
    }
    // Each move shifts the offset of the moment by the finger's travel since the last move, so
    // an offset set from code during the drag (a container holding a nested list) is kept.
    CGPoint moved = pan.translationIn(this);
    CGPoint offset = contentOffset();
    if (scrollsHorizontally()) {
        // The offset runs against the finger: when the translation goes from 10 to 25, an offset
        // of 100 becomes 85.
        offset.x -= moved.x - lastTranslation_.x;
    }
    if (scrollsVertically()) {
        offset.y -= moved.y - lastTranslation_.y;
    }
    // Stored even when clamping swallows the move, so with bounces off the content follows at once
    // when the finger turns back from an end.
    lastTranslation_ = moved;
    setContentOffset(bounces ? offset : clamped(offset));
}

CGPoint UIScrollView::pagedRestOffset(CGPoint offset) const
{
    CGSize page = bounds().size;
    CGPoint velocity = pan_->velocityIn(this);
    // Works on one axis. With pages of 375, a drag from 0 released at 100 rounds to page 0, and a
    // finger velocity of -500 turns it to page 1, at 375. Released at 200 it already rounds to
    // page 1, so the flick adds nothing. The result may lie outside the rest range; endDrag()
    // clamps it.
    auto along = [](CGFloat at, CGFloat start, CGFloat pageSize, CGFloat fingerVelocity) {
        if (pageSize <= 0) {
            return at;
        }
        CGFloat startPage = std::round(start / pageSize);
        CGFloat nearest = std::round(at / pageSize);
        if (nearest == startPage && std::fabs(fingerVelocity) > pagingFlickVelocity) {
            nearest += fingerVelocity < 0 ? 1 : -1; // the finger moves against the content
        }
        return nearest * pageSize;
    };
    return {along(offset.x, dragStart_.x, page.width, velocity.x),
            along(offset.y, dragStart_.y, page.height, velocity.y)};
}

void UIScrollView::endDrag()
{
    if (!dragging_) {
        return;
    }
    auto keep = sharedOf(this);
    // Cleared before the controls act, because setContentInset() leaves the offset alone while
    // dragging_ is set.
    dragging_ = false;
    RunLoop::main().setTracking(false);
    // The controls act on the release first: a pulled header widens the inset it rests in.
    if (refreshHeader_) {
        refreshHeader_->scrollViewDidEndDragging();
    }
    if (refreshFooter_) {
        refreshFooter_->scrollViewDidEndDragging();
    }
    // Computed after the controls have acted, so a widened inset is part of the range the offset
    // returns to.
    CGPoint rest = clamped(isPagingEnabled ? pagedRestOffset(contentOffset()) : contentOffset());
    bool moves = rest != contentOffset();
    if (auto target = delegate()) {
        target->scrollViewDidEndDragging(*this, moves);
    }
    if (moves) {
        setContentOffset(rest);
        // The delegate is fetched again, since the calls in between may have replaced or released
        // it.
        if (auto target = delegate()) {
            target->scrollViewDidEndDecelerating(*this);
        }
    }
}

// ---- delegate and observers ----

void UIScrollView::setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate)
{
    delegate_ = delegate;
}

std::uint64_t UIScrollView::addContentOffsetObserver(OffsetObserver observer)
{
    observers_.push_back({++lastToken_, std::make_shared<OffsetObserver>(std::move(observer))});
    return lastToken_;
}

void UIScrollView::removeContentOffsetObserver(std::uint64_t token)
{
    std::erase_if(observers_, [token](const Observer& observer) { return observer.token == token; });
}

// ---- refresh controls ----

template <class Component>
void UIScrollView::replaceComponent(std::shared_ptr<Component>& slot, const std::shared_ptr<Component>& component)
{
    if (slot == component) {
        return;
    }
    if (slot) {
        // The slot is emptied before the old view leaves, so code that runs during the removal no
        // longer finds it as the current component.
        auto old = std::move(slot);
        slot.reset();
        old->removeFromSuperview();
    }
    slot = component;
    if (component) {
        // Index 0 puts the control behind the other subviews.
        insertSubview(component, 0);
    }
}

void UIScrollView::setRefreshHeader(const std::shared_ptr<RefreshHeader>& header)
{
    replaceComponent(refreshHeader_, header);
}

void UIScrollView::setRefreshFooter(const std::shared_ptr<RefreshFooter>& footer)
{
    replaceComponent(refreshFooter_, footer);
}
