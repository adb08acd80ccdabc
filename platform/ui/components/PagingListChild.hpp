#pragma once
// What a paging list container (PagingView.hpp) asks of each of its lists: the view to show as
// a page, the scroll view inside it whose scrolling the container follows, and the hand-over of
// the container's scroll callback, which the list calls from its scroll view's
// scrollViewDidScroll with that scroll view. The other members are notices with empty defaults.
#include <functional>
#include <memory>

class UIScrollView;
class UIView;

class PagingListChild {
public:
    virtual ~PagingListChild() = default;
    virtual std::shared_ptr<UIView> listView() = 0;
    virtual std::shared_ptr<UIScrollView> listScrollView() = 0;
    // A later hand-over replaces the earlier callback.
    virtual void listViewDidScrollCallback(std::function<void(UIScrollView&)> callback) = 0;

    // The container is about to put the list's scroll view back at its top.
    virtual void listScrollViewWillResetContentOffset() {}
    virtual void listWillAppear() {}
    virtual void listDidAppear() {}
    virtual void listWillDisappear() {}
    virtual void listDidDisappear() {}
};
