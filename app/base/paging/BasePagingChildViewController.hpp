#pragma once
// A list screen (BaseTableViewController.hpp) that serves as one page of a paging screen
// (BasePagingViewController.hpp): it gives the container its view and table, and hands every
// scroll report of the table to the callback the container handed over (scrollBlock).
// Derived screens fill the table as any list screen does.
#include "app/base/table/BaseTableViewController.hpp"
#include "platform/ui/components/PagingListChild.hpp"

#include <functional>

class BasePagingChildViewController : public BaseTableViewController, public PagingListChild {
public:
    // The container's scroll callback; none until it is handed over.
    std::function<void(UIScrollView&)> scrollBlock;

    // The root view, loaded if need be.
    std::shared_ptr<UIView> listView() override;
    // The table, built if need be.
    std::shared_ptr<UIScrollView> listScrollView() override;
    // Replaces scrollBlock.
    void listViewDidScrollCallback(std::function<void(UIScrollView&)> callback) override;

    void scrollViewDidScroll(UIScrollView& scrollView) override;
};
