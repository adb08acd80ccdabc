/*
 * Attaches pull-to-refresh and load-more controls to a scroll view and moves them between their
 * states. The controls are looked up on the scroll view at each call, so nothing is stored here.
 * Starting one control first ends the other's refreshing, and the caller's block is expected to
 * lead to a stop call once its data has arrived.
 */
#include "app/extensions/UIScrollViewRefresh.hpp"

#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"

namespace {

// Wraps the caller's block because calling an empty std::function throws; with the test inside, a
// control can be attached without a block.
RefreshComponent::RefreshingBlock calling(std::function<void()> block)
{
    return [block = std::move(block)] {
        if (block) {
            block();
        }
    };
}

} // namespace

void addHeader(UIScrollView& scrollView, std::function<void()> block)
{
    if (scrollView.refreshHeader()) {
        return;
    }
    auto header = make<RefreshHeader>(calling(std::move(block)));
    header->lastUpdatedTimeLabel()->setHidden(true);
    header->stateLabel()->setHidden(true);
    header->loadingView()->setStyle(UIActivityIndicatorViewStyle::medium);
    scrollView.setRefreshHeader(header);
}

void addFooter(UIScrollView& scrollView, std::function<void()> block)
{
    if (scrollView.refreshFooter()) {
        return;
    }
    auto footer = make<RefreshFooter>(calling(std::move(block)));
    // Only these two states are blanked; the titles of the footer's other states stay as the
    // control sets them.
    footer->setTitle("", RefreshState::noMoreData);
    footer->setTitle("", RefreshState::idle);
    scrollView.setRefreshFooter(footer);
}

void stopHeader(UIScrollView& scrollView)
{
    if (const auto& header = scrollView.refreshHeader(); header && header->isRefreshing()) {
        header->endRefreshing();
    }
}

void stopFooter(UIScrollView& scrollView)
{
    if (const auto& footer = scrollView.refreshFooter(); footer && footer->isRefreshing()) {
        footer->endRefreshing();
    }
}

void stopFooterWithNoMoreData(UIScrollView& scrollView)
{
    // Takes the place of stopFooter on the last page. A footer that is not refreshing keeps its
    // state, even when the list is known to be complete.
    if (const auto& footer = scrollView.refreshFooter(); footer && footer->isRefreshing()) {
        footer->endRefreshingWithNoMoreData();
    }
}

void resetNoMoreData(UIScrollView& scrollView)
{
    // An idle or refreshing footer is left alone, so a reload can call this each time without
    // disturbing a running load-more.
    if (const auto& footer = scrollView.refreshFooter(); footer && footer->state() == RefreshState::noMoreData) {
        footer->resetNoMoreData();
    }
}

void stop(UIScrollView& scrollView)
{
    stopHeader(scrollView);
    stopFooter(scrollView);
}

void startHeader(UIScrollView& scrollView)
{
    // Runs before the header is looked at, so a load-more ends even when the header is missing or
    // already refreshing. Only the control's state ends; work its block has begun is not cancelled
    // here.
    stopFooter(scrollView);
    if (const auto& header = scrollView.refreshHeader(); header && !header->isRefreshing()) {
        header->beginRefreshing();
    }
}

void startFooter(UIScrollView& scrollView)
{
    // The mirror of startHeader: the header's refreshing ends first, whether or not there is a
    // footer to start.
    stopHeader(scrollView);
    if (const auto& footer = scrollView.refreshFooter(); footer && !footer->isRefreshing()) {
        footer->beginRefreshing();
    }
}
