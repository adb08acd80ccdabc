#include "platform/ui/components/PagingListRefreshView.hpp"

#include "platform/ui/lists/UITableView.hpp"

void PagingListRefreshView::initialize()
{
    PagingView::initialize();
    mainTableView()->bounces = false;
}

void PagingListRefreshView::preferredProcessListViewDidScroll(UIScrollView& scrollView)
{
    bool pulled = scrollView.contentOffset().y < listTopOffsetY(scrollView);
    if (pulled && mainTableView()->contentOffset().y <= 0) {
        return; // the list's own refresh header is being pulled
    }
    PagingView::preferredProcessListViewDidScroll(scrollView);
}

void PagingListRefreshView::preferredProcessMainTableViewDidScroll(UIScrollView& scrollView)
{
    auto current = currentListScrollView();
    if (current && current->contentOffset().y < listTopOffsetY(*current)) {
        // The list hangs below its top: the header stays fully in sight until it is back.
        scrollView.setContentOffset({scrollView.contentOffset().x, 0});
        return;
    }
    PagingView::preferredProcessMainTableViewDidScroll(scrollView);
}
