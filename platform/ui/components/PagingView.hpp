#pragma once
// A paging list container with a pinned header: an outer plain table (mainTableView()) whose
// table header is the delegate's header view and whose one section has the delegate's pinned
// view (a segmented title bar) as its header and one row holding the horizontal list area
// (listContainerView(), PagingListContainerView.hpp) with one page per list.
//
//     pager_ = make<PagingView>(sharedOf(this));          // the delegate, held weakly
//     view()->addSubview(pager_);
//     bar->setListContainer(pager_->listContainerView());
//     pager_->reloadData();
//
// The model:
// - Geometry. The header is as high as tableHeaderViewHeight, the pinned view as
//   heightForPinSectionHeader; the row is as high as the view less the pinned view and
//   pinSectionHeaderVerticalOffset. So the outer table scrolls at most
//   mainTableViewMaxContentOffsetY() = header height - pinSectionHeaderVerticalOffset, where
//   the pinned view rests pinSectionHeaderVerticalOffset below the top.
// - Scrolling. One vertical drag moves the outer table and the current list together (the
//   outer table's pan recognises alongside theirs) and the container shares the movement out:
//   while the header is in sight the lists stay at their tops (each list scrolled away from it
//   is told listScrollViewWillResetContentOffset and put back) and the outer table moves; once
//   it is scrolled away the outer table stays there and the current list moves; on the way
//   back the list returns to its top before the header comes down (the one move that crosses
//   a hand-over may count for both, or be lost to both). A list hands its scrolling
//   to the container through the callback given in listViewDidScrollCallback. Horizontal drags
//   page the list area (isListHorizontalScrollEnabled).
// - reloadData() asks every question again (header, pinned view, their heights, the number of
//   lists, the lists); the first layout pass makes the first reload when none came before.
// - Subclasses change how scrolling is shared by overriding the two preferredProcess members
//   (PagingListRefreshView.hpp lets lists pull their own refresh header).
#include "platform/ui/components/PagingListChild.hpp"
#include "platform/ui/core/UIView.hpp"

#include <memory>

class PagingListContainerView;
class PagingView;
class UIScrollView;
class UITableView;

// The container's questions (every one asked again at each reload) and reports.
class PagingViewDelegate {
public:
    virtual ~PagingViewDelegate() = default;
    virtual int tableHeaderViewHeight(PagingView& pagingView) = 0;
    virtual std::shared_ptr<UIView> tableHeaderView(PagingView& pagingView) = 0;
    virtual int heightForPinSectionHeader(PagingView& pagingView) = 0;
    virtual std::shared_ptr<UIView> viewForPinSectionHeader(PagingView& pagingView) = 0;
    virtual int numberOfLists(PagingView& pagingView) = 0;
    virtual std::shared_ptr<PagingListChild> initListAtIndex(PagingView& pagingView, int index) = 0;
    // Reports of the outer table; nothing by default.
    virtual void mainTableViewDidScroll(PagingView& pagingView, UIScrollView& scrollView);
    virtual void mainTableViewWillBeginDragging(PagingView& pagingView, UIScrollView& scrollView);
    virtual void mainTableViewDidEndDragging(PagingView& pagingView, UIScrollView& scrollView, bool willDecelerate);
    virtual void mainTableViewDidEndDecelerating(PagingView& pagingView, UIScrollView& scrollView);
};

class PagingView : public UIView {
public:
    explicit PagingView(const std::shared_ptr<PagingViewDelegate>& delegate, CGRect frame = {});
    ~PagingView() override;

    std::shared_ptr<PagingViewDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<UITableView>& mainTableView() const { return mainTable_; }
    const std::shared_ptr<PagingListContainerView>& listContainerView() const { return listContainer_; }

    // Read at each reload and layout pass.
    int pinSectionHeaderVerticalOffset = 0;
    // Whether a list's vertical scroll indicator shows only while that list scrolls (the header
    // scrolled away); off: the container leaves the indicators alone.
    bool automaticallyDisplayListVerticalScrollIndicator = true;
    // The page shown first (read at the list area's first reload).
    int defaultSelectedIndex() const;
    void setDefaultSelectedIndex(int index);
    bool isListHorizontalScrollEnabled() const;
    void setListHorizontalScrollEnabled(bool enabled);

    void reloadData();
    int currentIndex() const;
    std::shared_ptr<PagingListChild> currentList() const;
    CGFloat mainTableViewMaxContentOffsetY() const;

    void layoutSubviews() override;

    // From the list area: a list's page was loaded, or the current page changed.
    void listDidLoad(PagingListChild& list);
    void currentListDidChange();
    // From the lists (their scroll callbacks) and the outer table.
    void listViewDidScroll(UIScrollView& scrollView);
    void mainTableViewDidScroll(UIScrollView& scrollView);

protected:
    void initialize() override;

    // How a list's scrolling and the outer table's are shared (see above). Overriders may call
    // the base.
    virtual void preferredProcessListViewDidScroll(UIScrollView& scrollView);
    virtual void preferredProcessMainTableViewDidScroll(UIScrollView& scrollView);

    // Helpers for them.
    static CGFloat listTopOffsetY(const UIScrollView& list);
    void setMainTableViewToMaxContentOffsetY();
    void setListScrollViewToTop(UIScrollView& list);
    std::shared_ptr<UIScrollView> currentListScrollView() const;

private:
    class Bridge;
    friend class Bridge;

    void applyGeometry();
    void forEachLoadedList(const std::function<void(PagingListChild&, UIScrollView&)>& visit) const;

    std::weak_ptr<PagingViewDelegate> delegate_;
    std::shared_ptr<Bridge> bridge_;
    std::shared_ptr<UITableView> mainTable_;
    std::shared_ptr<PagingListContainerView> listContainer_;
    std::shared_ptr<UIView> header_;
    std::shared_ptr<UIView> pinView_;
    CGFloat headerHeight_ = 0;
    CGFloat pinHeight_ = 0;
    CGSize laidOutSize_{-1, -1};
    bool loaded_ = false;
};
