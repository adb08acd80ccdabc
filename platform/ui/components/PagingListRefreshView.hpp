#pragma once
// The paging list container for lists with a pull-to-refresh header of their own: the outer
// table does not bounce past its top, and a pull-down with the header fully in sight pulls the
// current list below its top instead (its refresh header acts on release), while the outer
// table stays at its top until the list is back. Otherwise as PagingView.hpp.
#include "platform/ui/components/PagingView.hpp"

class PagingListRefreshView : public PagingView {
public:
    using PagingView::PagingView;

protected:
    void initialize() override;
    void preferredProcessListViewDidScroll(UIScrollView& scrollView) override;
    void preferredProcessMainTableViewDidScroll(UIScrollView& scrollView) override;
};
