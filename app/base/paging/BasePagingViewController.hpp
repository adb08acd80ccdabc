#pragma once
// Screens that show a header, a segmented title bar under it that sticks to the top once the
// header has scrolled away, and one list per title, paged horizontally (PagingView.hpp). Two
// named twins share this implementation and differ only in the container they create:
// BaseNormalPagingViewController (PagingView) and BaseRefreshPagingViewController
// (PagingListRefreshView, for lists with their own pull-to-refresh).
//
//     class RecordsViewController : public BaseNormalPagingViewController {
//     public:
//         RecordsViewController() { defaultSelectedIndex = 1; }   // read only while loading
//         void viewDidLoad() override
//         {
//             BaseNormalPagingViewController::viewDidLoad();    // builds the container and bar
//             setHeader(make<UIView>(CGRect{0, 0, screenWidth(), 180}));
//             setTitles({"All", "Income"});
//             setControllers({make<AllList>(), make<IncomeList>()});   // same count and order
//         }
//     };
//
// The model:
// - The container asks the screen for the header (its height: the integer part of the header's
//   frame height), the bar (40 high) and the lists (`controllers`, by index). No header
//   (setHeader(nullptr)) is a header of height 0.
// - Assigning titles gives them to the bar's data source, sets its item spacing to the widest
//   gain of a title in the selected font over the normal font, at least 20, and reloads the
//   bar. Until the first assignment the bar keeps its own spacing.
// - Assigning header or controllers reloads the container; assigning the pinned offset hands it
//   to the container and reloads it. Assignments before the view loads are stored and used when
//   it loads.
// - Swipe-back works on the first page only; the list area's pan waits for it to fail.
// - On each selection (a tap or a page change) segmentedViewdidSelectedItem(index) runs, then
//   the child at that index is told pagingChildDidSelected() when it is a
//   PagingChildrenDelegate. An index past `controllers` tells no child.
#include "app/base/controller/BaseViewController.hpp"
#include "platform/ui/components/PagingView.hpp"
#include "platform/ui/components/SegmentedTitleView.hpp"

#include <memory>
#include <string>
#include <vector>

class SegmentedTitleDataSource;

// A child list that wants to know when its title is selected.
class PagingChildrenDelegate {
public:
    virtual ~PagingChildrenDelegate() = default;
    virtual void pagingChildDidSelected() = 0;
};

class BasePagingViewController : public BaseViewController,
                                 public PagingViewDelegate,
                                 public SegmentedTitleViewDelegate {
public:
    // The page and title shown first; read only while the view loads.
    int defaultSelectedIndex = 0;
    // Never read by the screen.
    CGFloat itemSpacing() const { return 10; }

    const std::shared_ptr<PagingView>& pager() const { return pager_; }
    const std::shared_ptr<SegmentedTitleView>& segmented() const { return segmented_; }
    const std::shared_ptr<SegmentedTitleDataSource>& titleDataSource() const { return titleDataSource_; }

    const std::shared_ptr<UIView>& header() const { return header_; }
    void setHeader(std::shared_ptr<UIView> header);
    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);
    const std::vector<std::shared_ptr<PagingListChild>>& controllers() const { return controllers_; }
    void setControllers(std::vector<std::shared_ptr<PagingListChild>> controllers);
    int pinSectionHeaderVerticalOffset() const { return pinSectionHeaderVerticalOffset_; }
    void setPinSectionHeaderVerticalOffset(int offset);

    void viewDidLoad() override;

    // A title was selected. The base lets swipe-back work on the first page only; overriders
    // call it.
    virtual void segmentedViewdidSelectedItem(int index);

    // The container's questions.
    std::shared_ptr<PagingListChild> initListAtIndex(PagingView& pagingView, int index) override;
    int tableHeaderViewHeight(PagingView& pagingView) override;
    std::shared_ptr<UIView> tableHeaderView(PagingView& pagingView) override;
    int heightForPinSectionHeader(PagingView& pagingView) override;
    std::shared_ptr<UIView> viewForPinSectionHeader(PagingView& pagingView) override;
    int numberOfLists(PagingView& pagingView) override;
    // Does nothing: a hook for derived screens.
    void mainTableViewDidScroll(PagingView& pagingView, UIScrollView& scrollView) override;

    // The bar's selection report; derived screens use segmentedViewdidSelectedItem.
    void didSelectedItemAt(SegmentedTitleView& view, int index) final;

protected:
    BasePagingViewController() = default;
    // The container of this twin, with the screen as its delegate.
    virtual std::shared_ptr<PagingView> makePager() = 0;

private:
    void setupPager();
    void applyTitles();

    std::shared_ptr<PagingView> pager_;
    std::shared_ptr<SegmentedTitleView> segmented_;
    std::shared_ptr<UIView> header_ = make<UIView>();
    std::shared_ptr<SegmentedTitleDataSource> titleDataSource_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<PagingListChild>> controllers_;
    int pinSectionHeaderVerticalOffset_ = 0;
    bool titlesAssigned_ = false;
};

// Lists without a refresh header of their own.
class BaseNormalPagingViewController : public BasePagingViewController {
protected:
    std::shared_ptr<PagingView> makePager() override;
};

// Lists that pull their own refresh header.
class BaseRefreshPagingViewController : public BasePagingViewController {
protected:
    std::shared_ptr<PagingView> makePager() override;
};
