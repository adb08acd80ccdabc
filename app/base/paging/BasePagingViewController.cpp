/*
 * Builds a paging container with a title bar when the view loads, then answers the container's
 * questions from the stored header, bar and controllers. The setters always store their value; a
 * null pager_ or titleDataSource_ means the view has not loaded, and setupPager() or the
 * container's later questions pick the value up. After loading, a setter also reloads what shows
 * it. Selections in the bar come back through didSelectedItemAt(), which runs the screen's hook
 * before it tells the child.
 */
#include "app/base/paging/BasePagingViewController.hpp"

#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringMeasure.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/tools/CommonPagerTitleView.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/components/PagingListContainerView.hpp"
#include "platform/ui/components/PagingListRefreshView.hpp"
#include "platform/ui/components/SegmentedTitleDataSource.hpp"
#include "platform/ui/input/UIPanGestureRecognizer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <cstdlib>
#include <limits>

namespace {

// The major number of the system version ("17.0" gives 17; unreadable gives 0).
int systemMajorVersion()
{
    return std::atoi(DeviceProfile::current().systemVersion.c_str());
}

} // namespace

void BasePagingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupPager();
}

void BasePagingViewController::setupPager()
{
    // makePager() is virtual and takes a shared pointer to this screen, so this belongs in
    // viewDidLoad() and not in a constructor. The container comes first because the bar below is
    // linked to its list area.
    pager_ = makePager();
    if (systemMajorVersion() >= 15) {
        pager_->mainTableView()->setSectionHeaderTopPadding(0);
    }
    add(*this, pager_);
    pager_->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });

    auto made = Common::pagerTitleView({0, 0, screenWidth(), 40}, titles_, sharedOf(this), pager_->listContainerView());
    segmented_ = made.bar;
    titleDataSource_ = made.dataSource;

    // Without this wait, a rightward pan on the first page could be taken by the list area instead
    // of the swipe back.
    handleGestureRequireToFail(*this, pager_->listContainerView()->contentScrollView()->panGestureRecognizer());

    if (defaultSelectedIndex > 0) {
        // Container and bar each keep their own starting index, so both are set to keep page and
        // title in step.
        pager_->setDefaultSelectedIndex(defaultSelectedIndex);
        segmented_->defaultSelectedIndex = defaultSelectedIndex;
    }

    // What was assigned before the view loaded.
    pager_->pinSectionHeaderVerticalOffset = pinSectionHeaderVerticalOffset_;
    // The flag tells titles never assigned, where the bar keeps its own spacing, from an empty
    // list assigned on purpose, which is applied.
    if (titlesAssigned_) {
        applyTitles();
    }
}

void BasePagingViewController::setHeader(std::shared_ptr<UIView> header)
{
    header_ = std::move(header);
    if (pager_) {
        pager_->reloadData();
    }
}

void BasePagingViewController::setTitles(std::vector<std::string> titles)
{
    titles_ = std::move(titles);
    titlesAssigned_ = true;
    if (titleDataSource_) {
        applyTitles();
    }
}

void BasePagingViewController::applyTitles()
{
    titleDataSource_->titles = titles_;
    CGFloat gain = 0;
    const CGFloat unbounded = std::numeric_limits<float>::max();
    for (const auto& title : titles_) {
        CGFloat normal = sizeFor(title, unbounded, 0, titleDataSource_->titleNormalFont).width;
        CGFloat selected = sizeFor(title, unbounded, 0, titleDataSource_->selectedFont()).width;
        // Keeps the largest growth: titles going from 40 to 46 and from 50 to 75 give 6 and 25, so
        // the spacing becomes 25; with the first alone it stays at 20.
        if (selected - normal > gain) {
            gain = selected - normal;
        }
    }
    titleDataSource_->itemSpacing = gain > 20 ? gain : 20;
    // Comes last, so that the bar reloads with both the new titles and the new spacing.
    segmented_->reloadData();
}

void BasePagingViewController::setControllers(std::vector<std::shared_ptr<PagingListChild>> controllers)
{
    controllers_ = std::move(controllers);
    if (pager_) {
        pager_->reloadData();
    }
}

void BasePagingViewController::setPinSectionHeaderVerticalOffset(int offset)
{
    pinSectionHeaderVerticalOffset_ = offset;
    if (pager_) {
        pager_->pinSectionHeaderVerticalOffset = offset;
        pager_->reloadData();
    }
}

void BasePagingViewController::segmentedViewdidSelectedItem(int index)
{
    // Index 0 clears the flag again, so returning to the first page restores the swipe back.
    handleInteractivePopDisabled(*this, index != 0);
}

std::shared_ptr<PagingListChild> BasePagingViewController::initListAtIndex(PagingView&, int index)
{
    if (index < 0 || index >= static_cast<int>(controllers_.size())) {
        return nullptr;
    }
    return controllers_[static_cast<std::size_t>(index)];
}

int BasePagingViewController::tableHeaderViewHeight(PagingView&)
{
    // The cast drops the fraction, so a frame 180.6 high is reported as 180.
    return header_ ? static_cast<int>(header_->frame().height()) : 0;
}

std::shared_ptr<UIView> BasePagingViewController::tableHeaderView(PagingView&)
{
    return header_;
}

int BasePagingViewController::heightForPinSectionHeader(PagingView&)
{
    // The container joins the view before the bar exists; a question asked in between gets 0 here
    // and a null view below.
    return segmented_ ? static_cast<int>(segmented_->frame().height()) : 0;
}

std::shared_ptr<UIView> BasePagingViewController::viewForPinSectionHeader(PagingView&)
{
    return segmented_;
}

int BasePagingViewController::numberOfLists(PagingView&)
{
    return static_cast<int>(controllers_.size());
}

void BasePagingViewController::mainTableViewDidScroll(PagingView&, UIScrollView&) {}

void BasePagingViewController::didSelectedItemAt(SegmentedTitleView&, int index)
{
    // Holds the screen until the end, since the hook may release its last other owner and
    // controllers_ is still read afterwards.
    auto keep = sharedOf(this);
    segmentedViewdidSelectedItem(index);
    // Checked after the hook, which may itself have replaced the controllers.
    if (index < 0 || index >= static_cast<int>(controllers_.size())) {
        return;
    }
    // The two interfaces are unrelated, so the cast looks at the child's real type; a child
    // without the delegate, or a null entry, gives nullptr and is skipped.
    if (auto* child = dynamic_cast<PagingChildrenDelegate*>(controllers_[static_cast<std::size_t>(index)].get())) {
        child->pagingChildDidSelected();
    }
}

std::shared_ptr<PagingView> BaseNormalPagingViewController::makePager()
{
    return make<PagingView>(sharedOf(this));
}

std::shared_ptr<PagingView> BaseRefreshPagingViewController::makePager()
{
    return make<PagingListRefreshView>(sharedOf(this));
}
