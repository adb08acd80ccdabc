/*
 * Nests lists in an outer vertical table made of a header, a pinned section header and one row
 * that holds the list container. Bridge lets the outer pan and the lists' pans recognise together,
 * so both scroll views move, and the two preferredProcess methods then decide which movement
 * stands. The dividing point is mainTableViewMaxContentOffsetY: before it the outer table moves
 * and the lists are held at their tops, from it on the outer table is held and the list moves.
 * reloadData reads the delegate first, then reloads the table and last the container, which needs
 * its row's size.
 */
#include "platform/ui/components/PagingView.hpp"

#include "platform/ui/components/PagingListContainerView.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"

#include <algorithm>

void PagingViewDelegate::mainTableViewDidScroll(PagingView&, UIScrollView&) {}
void PagingViewDelegate::mainTableViewWillBeginDragging(PagingView&, UIScrollView&) {}
void PagingViewDelegate::mainTableViewDidEndDragging(PagingView&, UIScrollView&, bool) {}
void PagingViewDelegate::mainTableViewDidEndDecelerating(PagingView&, UIScrollView&) {}

// The outer table's one row: it holds the list area, as large as its content view.
class PagingMainCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;

    void layoutSubviews() override
    {
        UITableViewCell::layoutSubviews();
        for (const auto& view : contentView()->subviews()) {
            view->setFrame(contentView()->bounds());
        }
    }
};

namespace {

const std::string& rowID()
{
    static const std::string id = AnyClass::of<PagingMainCell>().name();
    return id;
}

} // namespace

// The outer table's data source and delegate, and the delegate of its pan, which recognises
// alongside the lists' pans.
class PagingView::Bridge : public UITableViewDataSource, public UITableViewDelegate, public UIGestureRecognizerDelegate {
public:
    explicit Bridge(std::weak_ptr<PagingView> paging) : paging_(std::move(paging)) {}

    int numberOfRowsInSection(UITableView&, int) override { return paging_.lock() ? 1 : 0; }

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& table, const IndexPath& path) override
    {
        auto cell = table.dequeueReusableCell(rowID(), path);
        cell->selectionStyle = UITableViewCellSelectionStyle::none;
        if (auto paging = paging_.lock()) {
            const auto& area = paging->listContainer_;
            // The container is a single view that moves into whichever cell the table hands out,
            // which after a reload may be a different one.
            if (area->superview() != cell->contentView()) {
                cell->contentView()->addSubview(area);
            }
            // A cell whose size has not changed might not lay out by itself, and its layout is
            // what gives the container its frame.
            cell->setNeedsLayout();
        }
        return cell;
    }

    CGFloat heightForHeaderInSection(UITableView&, int) override
    {
        auto paging = paging_.lock();
        return paging ? paging->pinHeight_ : 0;
    }

    std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int) override
    {
        auto paging = paging_.lock();
        return paging ? paging->pinView_ : nullptr;
    }

    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        if (auto paging = paging_.lock()) {
            paging->mainTableViewDidScroll(scrollView);
        }
    }

    void scrollViewWillBeginDragging(UIScrollView& scrollView) override
    {
        auto paging = paging_.lock();
        if (auto delegate = paging ? paging->delegate() : nullptr) {
            delegate->mainTableViewWillBeginDragging(*paging, scrollView);
        }
    }

    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override
    {
        auto paging = paging_.lock();
        if (auto delegate = paging ? paging->delegate() : nullptr) {
            delegate->mainTableViewDidEndDragging(*paging, scrollView, willDecelerate);
        }
    }

    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override
    {
        auto paging = paging_.lock();
        if (auto delegate = paging ? paging->delegate() : nullptr) {
            delegate->mainTableViewDidEndDecelerating(*paging, scrollView);
        }
    }

    // The outer pan moves together with the pan of any scroll view inside the list area.
    std::optional<bool> shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer& other) override
    {
        auto paging = paging_.lock();
        auto view = other.view();
        // The pan must belong to a scroll view inside the container, which takes in the horizontal
        // paging scroll view as well as the lists. For other gestures the answer is false.
        bool inside = paging && view && dynamic_cast<UIPanGestureRecognizer*>(&other) != nullptr &&
                      dynamic_cast<UIScrollView*>(view.get()) != nullptr &&
                      view->isDescendant(*paging->listContainer_);
        return inside;
    }

private:
    std::weak_ptr<PagingView> paging_;
};

PagingView::PagingView(const std::shared_ptr<PagingViewDelegate>& delegate, CGRect frame)
    : UIView(frame), delegate_(delegate)
{
}

PagingView::~PagingView() = default;

void PagingView::initialize()
{
    UIView::initialize();
    bridge_ = std::make_shared<Bridge>(weakOf(this));
    mainTable_ = make<UITableView>(bounds());
    mainTable_->registerClass(AnyClass::of<PagingMainCell>(), rowID());
    mainTable_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
    mainTable_->showsVerticalScrollIndicator = false;
    mainTable_->showsHorizontalScrollIndicator = false;
    mainTable_->allowsSelection = false;
    mainTable_->scrollsToTop = false;
    mainTable_->setDataSource(bridge_);
    mainTable_->setDelegate(bridge_);
    mainTable_->panGestureRecognizer()->setDelegate(bridge_);
    addSubview(mainTable_);
    // The container has no superview until the table asks for its row in cellForRowAt.
    listContainer_ = make<PagingListContainerView>(weakOf(this));
}

int PagingView::defaultSelectedIndex() const
{
    return listContainer_->defaultSelectedIndex();
}

void PagingView::setDefaultSelectedIndex(int index)
{
    listContainer_->setDefaultSelectedIndex(index);
}

bool PagingView::isListHorizontalScrollEnabled() const
{
    return listContainer_->contentScrollView()->isScrollEnabled();
}

void PagingView::setListHorizontalScrollEnabled(bool enabled)
{
    listContainer_->contentScrollView()->setScrollEnabled(enabled);
}

int PagingView::currentIndex() const
{
    return listContainer_->currentIndex();
}

std::shared_ptr<PagingListChild> PagingView::currentList() const
{
    return listContainer_->currentList();
}

// The outer offset at which the pinned header reaches its resting place: a header of 200 with a
// vertical offset of 44 gives 156.
CGFloat PagingView::mainTableViewMaxContentOffsetY() const
{
    return headerHeight_ - pinSectionHeaderVerticalOffset;
}

// ---- reloading and layout ----

void PagingView::reloadData()
{
    // Set first, so that a layout pass during the reload does not start another one from
    // layoutSubviews.
    loaded_ = true;
    auto source = delegate();
    headerHeight_ = source ? source->tableHeaderViewHeight(*this) : 0;
    header_ = source ? source->tableHeaderView(*this) : nullptr;
    pinHeight_ = source ? source->heightForPinSectionHeader(*this) : 0;
    pinView_ = source ? source->viewForPinSectionHeader(*this) : nullptr;
    applyGeometry();
    mainTable_->reloadData();
    // Laying out now puts the container into its row at full size; its own reload needs that width
    // to tell which lists are in sight.
    mainTable_->layoutIfNeeded();
    listContainer_->reloadData();
}

void PagingView::applyGeometry()
{
    CGRect b = bounds();
    laidOutSize_ = b.size;
    mainTable_->setFrame(b);
    // An empty view stands in for a missing header, so headerHeight_ still takes up its space and
    // the offsets add up.
    auto header = header_ ? header_ : make<UIView>();
    header->setFrame({0, 0, b.width(), headerHeight_});
    mainTable_->setTableHeaderView(header);
    // The row fills what the pinned header and the offset leave: 800 - 50 - 44 = 706. With a
    // header of 200 the content is 200 + 50 + 706 = 956 high, so it scrolls by 156, just the
    // maximum offset. The lower bound of 0 covers a view that has no size yet.
    mainTable_->setRowHeight(std::max<CGFloat>(0, b.height() - pinHeight_ - pinSectionHeaderVerticalOffset));
}

void PagingView::layoutSubviews()
{
    UIView::layoutSubviews();
    if (!loaded_) {
        reloadData();
    } else if (bounds().size != laidOutSize_) {
        // A new size reuses the header and heights already read from the delegate; the table
        // reload applies the new row height.
        applyGeometry();
        mainTable_->reloadData();
    }
}

// ---- shared scrolling ----

CGFloat PagingView::listTopOffsetY(const UIScrollView& list)
{
    // A list with a top inset of 20 rests at -20, so "at its top" must be tested against this
    // value and not against 0.
    return -list.contentInset().top;
}

std::shared_ptr<UIScrollView> PagingView::currentListScrollView() const
{
    auto list = currentList();
    return list ? list->listScrollView() : nullptr;
}

void PagingView::setMainTableViewToMaxContentOffsetY()
{
    mainTable_->setContentOffset({mainTable_->contentOffset().x, mainTableViewMaxContentOffsetY()});
}

void PagingView::setListScrollViewToTop(UIScrollView& list)
{
    list.setContentOffset({list.contentOffset().x, listTopOffsetY(list)});
}

void PagingView::forEachLoadedList(const std::function<void(PagingListChild&, UIScrollView&)>& visit) const
{
    auto lists = listContainer_->validLists(); // a copy: a visit may reload
    for (const auto& [index, list] : lists) {
        if (auto scroll = list->listScrollView()) {
            visit(*list, *scroll);
        }
    }
}

void PagingView::listDidLoad(PagingListChild& list)
{
    auto weak = weakOf(this);
    // The list may outlive this view; the weak pointer then turns its callback into a no-op.
    list.listViewDidScrollCallback([weak](UIScrollView& scrollView) {
        if (auto self = weak.lock()) {
            self->listViewDidScroll(scrollView);
        }
    });
    auto scroll = list.listScrollView();
    // While the header is in sight a new list has to start at its top, or the next outer scroll
    // would take it for a scrolled list and push the header away.
    if (scroll && mainTable_->contentOffset().y < mainTableViewMaxContentOffsetY()) {
        setListScrollViewToTop(*scroll);
    }
}

void PagingView::currentListDidChange() {}

void PagingView::listViewDidScroll(UIScrollView& scrollView)
{
    // The handlers call out to lists and the delegate, which may drop the last reference to this
    // view.
    auto keep = sharedOf(this);
    preferredProcessListViewDidScroll(scrollView);
}

void PagingView::mainTableViewDidScroll(UIScrollView& scrollView)
{
    auto keep = sharedOf(this);
    preferredProcessMainTableViewDidScroll(scrollView);
    // Told after the correction, so the delegate reads the offset that stands.
    if (auto source = delegate()) {
        source->mainTableViewDidScroll(*this, scrollView);
    }
}

void PagingView::preferredProcessListViewDidScroll(UIScrollView& scrollView)
{
    // With a maximum of 156 and the outer table at 100, a list dragged to 12 goes back to 0 while
    // the outer table moves on. With the outer table at 156 the list keeps its 12.
    if (mainTable_->contentOffset().y < mainTableViewMaxContentOffsetY()) {
        // The header is still in sight: the list stays at its top.
        if (scrollView.contentOffset().y != listTopOffsetY(scrollView)) {
            // Other loaded lists can report scrolling too; they are put back without this notice.
            if (auto list = currentList(); list && list->listScrollView().get() == &scrollView) {
                list->listScrollViewWillResetContentOffset();
            }
            // If this write runs the scroll callback again, the offset already equals the top and
            // nothing more moves.
            setListScrollViewToTop(scrollView);
        }
        if (automaticallyDisplayListVerticalScrollIndicator) {
            scrollView.showsVerticalScrollIndicator = false;
        }
    } else {
        // Both pans move at once, so the outer table is put back to the maximum whenever the list
        // takes the scroll.
        setMainTableViewToMaxContentOffsetY();
        if (automaticallyDisplayListVerticalScrollIndicator) {
            scrollView.showsVerticalScrollIndicator = true;
        }
    }
}

void PagingView::preferredProcessMainTableViewDidScroll(UIScrollView& scrollView)
{
    CGFloat max = mainTableViewMaxContentOffsetY();
    auto current = currentListScrollView();
    // With the list at 40, a pull that brings the outer table from 156 to 150 is undone: the list
    // has to return to its top before the header comes down.
    if (current && current->contentOffset().y > listTopOffsetY(*current)) {
        setMainTableViewToMaxContentOffsetY(); // the list has scrolled: the header stays away
    }
    // The offset is read afresh, as the step above may have changed it. Lists on other pages may
    // still be scrolled and go back to their tops once the header shows.
    if (scrollView.contentOffset().y < max) {
        forEachLoadedList([this](PagingListChild& list, UIScrollView& scroll) {
            if (scroll.contentOffset().y > listTopOffsetY(scroll)) {
                list.listScrollViewWillResetContentOffset();
                setListScrollViewToTop(scroll);
            }
        });
    }
    // Stops the outer table from running past the maximum, say from 170 back to 156, while the
    // list rests at its top. A list pulled below its top fails the equality and leaves the outer
    // offset alone.
    if (scrollView.contentOffset().y > max && current && current->contentOffset().y == listTopOffsetY(*current)) {
        setMainTableViewToMaxContentOffsetY();
    }
}
