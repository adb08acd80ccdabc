#pragma once
// The horizontal list area of a paging list container (PagingView.hpp): one page per list,
// side by side in a paging scroll view (contentScrollView()). A list is asked for (the paging
// view's initListAtIndex) the first time its page comes into sight and kept until the next
// reloadData(). The page the scroll view rests on is the current one; a change tells the old
// list listWillDisappear and listDidDisappear, then the new one listWillAppear and
// listDidAppear. It is the list container of a segmented title bar (SegmentedTitleView.hpp).
//
// reloadData() forgets every list and asks the count again; the first one with lists starts at
// defaultSelectedIndex, later ones keep the current page (clamped into the new count).
#include "platform/ui/components/SegmentedTitleView.hpp"
#include "platform/ui/core/UIView.hpp"

#include <map>
#include <memory>

class PagingListChild;
class PagingView;
class UIScrollView;

class PagingListContainerView : public UIView, public SegmentedListContainer {
public:
    explicit PagingListContainerView(std::weak_ptr<PagingView> pagingView);
    ~PagingListContainerView() override;

    int defaultSelectedIndex() const override { return defaultSelectedIndex_; }
    void setDefaultSelectedIndex(int index) override { defaultSelectedIndex_ = index; }
    std::shared_ptr<UIScrollView> contentScrollView() override { return scroll_; }
    void reloadData() override;
    void didClickSelectedItem(int index) override;

    int currentIndex() const { return current_; }
    int numberOfLists() const { return count_; }
    // The lists asked for since the last reload, by page.
    const std::map<int, std::shared_ptr<PagingListChild>>& validLists() const { return lists_; }
    std::shared_ptr<PagingListChild> currentList() const;

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    class Bridge;
    friend class Bridge;

    void loadListsInSight();
    void loadList(int index);
    void settle();

    std::weak_ptr<PagingView> pagingView_;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<UIScrollView> scroll_;
    std::map<int, std::shared_ptr<PagingListChild>> lists_;
    int defaultSelectedIndex_ = 0;
    int count_ = 0;
    int current_ = 0;
    bool loaded_ = false;
};
