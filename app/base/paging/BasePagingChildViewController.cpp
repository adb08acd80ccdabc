/*
 * Gives the container this screen's own view and table and relays the table's scrolling to the
 * stored callback, dropping reports while none is set. An override of scrollViewDidScroll has to
 * call this one, or the container hears nothing.
 */
#include "app/base/paging/BasePagingChildViewController.hpp"

std::shared_ptr<UIView> BasePagingChildViewController::listView()
{
    return view();
}

std::shared_ptr<UIScrollView> BasePagingChildViewController::listScrollView()
{
    return table();
}

void BasePagingChildViewController::listViewDidScrollCallback(std::function<void(UIScrollView&)> callback)
{
    scrollBlock = std::move(callback);
}

void BasePagingChildViewController::scrollViewDidScroll(UIScrollView& scrollView)
{
    if (scrollBlock) {
        scrollBlock(scrollView);
    }
}
