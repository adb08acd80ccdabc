#pragma once
// What the pull-to-refresh header and the load-more footer share: a strip of the scroll view
// outside its content (above it or below it), a state, and the closure that runs when
// refreshing begins.
//
// States: idle → pulling (dragged past the threshold; back to idle if dragged back) →
// refreshing (released while pulling, or beginRefreshing()) → idle (endRefreshing()). While
// refreshing, the control widens the scroll view's inset by its own height so that it stays in
// sight, and gives that back when it ends. A pull while refreshing changes nothing.
// beginRefreshing() runs the closure before it returns, once per start; endRefreshing() acts
// only while refreshing. The footer has one more state, noMoreData (RefreshFooter.hpp).
//
// Attach one with UIScrollView::setRefreshHeader / setRefreshFooter; the scroll view reports
// its offset, content size and the end of drags to it.
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>

class UIScrollView;

enum class RefreshState { idle, pulling, refreshing, noMoreData };

class RefreshComponent : public UIView {
public:
    using RefreshingBlock = std::function<void()>;

    explicit RefreshComponent(RefreshingBlock block = {}) : refreshingBlock(std::move(block)) {}

    RefreshState state() const { return state_; }
    bool isRefreshing() const { return state_ == RefreshState::refreshing; }
    // Starts refreshing (shows the control, runs the closure) unless it is refreshing already.
    void beginRefreshing();
    // Back to idle; nothing unless refreshing.
    void endRefreshing();

    RefreshingBlock refreshingBlock;

    // The scroll view it is attached to, or nullptr.
    std::shared_ptr<UIScrollView> scrollView() const;

    // Reports of the scroll view it is attached to.
    virtual void scrollViewContentOffsetDidChange() = 0;
    virtual void scrollViewContentSizeDidChange() {}
    virtual void scrollViewDidEndDragging() = 0;

protected:
    // Moves to `state` and updates the looks (overriders call the base first); the inset and
    // the closure are handled by the transitions below.
    virtual void setState(RefreshState state);
    // Entering and leaving refreshing: widen the scroll view's inset, or give it back.
    virtual void showForRefreshing(UIScrollView& scrollView) = 0;
    virtual void hideAfterRefreshing(UIScrollView& scrollView) = 0;
    // Leaves refreshing into `state` (idle or noMoreData).
    void finishRefreshing(RefreshState state);
    // Places the control in the scroll view's content (called on every report).
    virtual void place(UIScrollView& scrollView) = 0;

    void didMoveToSuperview() override;
    // A control taken off its scroll view while refreshing gives the inset back first.
    void willMoveToSuperview(UIView* newSuperview) override;

private:
    RefreshState state_ = RefreshState::idle;
};
