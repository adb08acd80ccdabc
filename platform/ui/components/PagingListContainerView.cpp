/*
 * Keeps lists side by side in a horizontal scroll view and creates them on demand. reloadData
 * empties the map and asks the delegate for the count; layoutSubviews then sizes the content, puts
 * the offset on current_ and has loadListsInSight fetch what is visible. Scrolling comes in
 * through Bridge, which loads lists as they appear and calls settle when no finger drags, to move
 * current_ and send the notices.
 */
#include "platform/ui/components/PagingListContainerView.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/components/PagingListChild.hpp"
#include "platform/ui/components/PagingView.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <algorithm>
#include <cmath>

// The paging scroll view's delegate.
class PagingListContainerView::Bridge : public UIScrollViewDelegate {
public:
    explicit Bridge(std::weak_ptr<PagingListContainerView> area) : area_(std::move(area)) {}

    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        if (auto area = area_.lock()) {
            // Loading first lets settle find the new page's list in the map and notify it before
            // currentListDidChange.
            area->loadListsInSight();
            if (!scrollView.isDragging()) {
                area->settle();
            }
        }
    }

    void scrollViewDidEndDragging(UIScrollView&, bool) override
    {
        if (auto area = area_.lock()) {
            area->settle();
        }
    }

private:
    std::weak_ptr<PagingListContainerView> area_;
};

PagingListContainerView::PagingListContainerView(std::weak_ptr<PagingView> pagingView)
    : pagingView_(std::move(pagingView))
{
}

PagingListContainerView::~PagingListContainerView() = default;

void PagingListContainerView::initialize()
{
    UIView::initialize();
    bridge_ = std::make_shared<Bridge>(weakOf(this));
    scroll_ = make<UIScrollView>(bounds());
    scroll_->isPagingEnabled = true;
    scroll_->bounces = false;
    scroll_->showsHorizontalScrollIndicator = false;
    scroll_->scrollsToTop = false;
    scroll_->setDelegate(bridge_);
    addSubview(scroll_);
}

std::shared_ptr<PagingListChild> PagingListContainerView::currentList() const
{
    auto found = lists_.find(current_);
    return found == lists_.end() ? nullptr : found->second;
}

void PagingListContainerView::reloadData()
{
    for (const auto& [index, list] : lists_) {
        if (auto view = list->listView()) {
            view->removeFromSuperview();
        }
    }
    lists_.clear();
    auto paging = pagingView_.lock();
    auto delegate = paging ? paging->delegate() : nullptr;
    count_ = delegate ? std::max(0, delegate->numberOfLists(*paging)) : 0;
    // With 3 lists a kept page 4 becomes 2; with none the upper bound is held at 0, since
    // std::clamp needs a range that is not reversed.
    current_ = std::clamp(loaded_ ? current_ : defaultSelectedIndex_, 0, std::max(0, count_ - 1));
    // A reload before there are lists does not use up the start page.
    loaded_ = loaded_ || count_ > 0;
    setNeedsLayout();
    layoutIfNeeded();
}

void PagingListContainerView::didClickSelectedItem(int) {}

void PagingListContainerView::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect b = bounds();
    scroll_->setFrame(b);
    scroll_->setContentSize({count_ * b.width(), b.height()});
    for (const auto& [index, list] : lists_) {
        if (auto view = list->listView()) {
            view->setFrame({index * b.width(), 0, b.width(), b.height()});
        }
    }
    if (!scroll_->isDragging()) {
        // Taking the offset from current_ keeps the same page in sight when the width changes:
        // page 1 moves from 375 to 390.
        scroll_->setContentOffset({current_ * b.width(), 0});
    }
    loadListsInSight();
}

void PagingListContainerView::loadListsInSight()
{
    CGFloat width = bounds().width();
    if (width <= 0 || count_ == 0) {
        return;
    }
    CGFloat x = scroll_->contentOffset().x;
    // With a width of 300, offset 450 covers pages 1 and 2. Offset 300 gives page 1 alone, because
    // rounding up and taking one off leaves out a page that only touches the edge.
    int first = std::max(0, static_cast<int>(std::floor(x / width)));
    int last = std::min(count_ - 1, static_cast<int>(std::ceil((x + width) / width)) - 1);
    for (int index = first; index <= last; ++index) {
        if (!lists_.contains(index)) {
            loadList(index);
        }
    }
}

void PagingListContainerView::loadList(int index)
{
    auto paging = pagingView_.lock();
    auto delegate = paging ? paging->delegate() : nullptr;
    auto list = delegate ? delegate->initListAtIndex(*paging, index) : nullptr;
    auto view = list ? list->listView() : nullptr;
    // Nothing is stored for a missing list or view, so the page is asked for again at the next
    // scroll or layout pass.
    if (!view) {
        NSLog("Paging: no list for page %@", std::to_string(index));
        return;
    }
    lists_[index] = list;
    CGRect b = bounds();
    view->setFrame({index * b.width(), 0, b.width(), b.height()});
    scroll_->addSubview(view);
    paging->listDidLoad(*list);
    // A list loaded for the page that is already current gets its notices here, as settle reports
    // only a change of page.
    if (index == current_) {
        list->listWillAppear();
        list->listDidAppear();
    }
}

void PagingListContainerView::settle()
{
    CGFloat width = bounds().width();
    if (width <= 0 || scroll_->isDragging()) {
        return;
    }
    CGFloat page = scroll_->contentOffset().x / width;
    long whole = std::lround(page);
    if (std::fabs(page - static_cast<CGFloat>(whole)) > 1e-6 || whole < 0 || whole >= count_ || whole == current_) {
        return;
    }
    // The notices run the lists' own code, which may release this view or reload it; keep, old and
    // now hold the objects until the end.
    auto keep = sharedOf(this);
    auto old = currentList();
    current_ = static_cast<int>(whole);
    auto now = currentList();
    if (old) {
        old->listWillDisappear();
        old->listDidDisappear();
    }
    if (now) {
        now->listWillAppear();
        now->listDidAppear();
    }
    if (auto paging = pagingView_.lock()) {
        paging->currentListDidChange();
    }
}
