/*
 * Runs the transitions into and out of refreshing that header and footer share: it moves the
 * state, then lets the subclass change the inset through a virtual hook.
 */
#include "platform/ui/lists/refresh/RefreshComponent.hpp"

#include "platform/ui/lists/UIScrollView.hpp"

std::shared_ptr<UIScrollView> RefreshComponent::scrollView() const
{
    return std::dynamic_pointer_cast<UIScrollView>(superview());
}

void RefreshComponent::setState(RefreshState state)
{
    state_ = state;
}

void RefreshComponent::beginRefreshing()
{
    if (isRefreshing()) {
        return;
    }
    auto keep = sharedOf(this); // the closure may remove the control
    // The state changes before the hook and the closure run, so a beginRefreshing() call made
    // while still refreshing returns at the check above.
    setState(RefreshState::refreshing);
    if (auto scroll = scrollView()) {
        showForRefreshing(*scroll);
    }
    if (refreshingBlock) {
        auto block = refreshingBlock; // the closure may replace itself
        block();
    }
}

void RefreshComponent::endRefreshing()
{
    finishRefreshing(RefreshState::idle);
}

void RefreshComponent::finishRefreshing(RefreshState state)
{
    if (!isRefreshing()) {
        return;
    }
    auto keep = sharedOf(this);
    setState(state);
    if (auto scroll = scrollView()) {
        hideAfterRefreshing(*scroll);
    }
}

void RefreshComponent::didMoveToSuperview()
{
    UIView::didMoveToSuperview();
    if (auto scroll = scrollView()) {
        place(*scroll);
    }
}

void RefreshComponent::willMoveToSuperview(UIView* newSuperview)
{
    UIView::willMoveToSuperview(newSuperview);
    auto scroll = scrollView();
    // scrollView() still finds the old parent here; staying under the same one keeps the refresh
    // going.
    if (scroll && scroll.get() != newSuperview) {
        finishRefreshing(RefreshState::idle);
    }
}
