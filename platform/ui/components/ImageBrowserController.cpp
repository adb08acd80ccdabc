/*
 * Drives a horizontally paging collection view, one full-size cell per page, from two numbers:
 * count_, asked from numberOfItems, and current_, the page at rest. viewDidLoad builds the
 * collection and ends in reloadData, which picks current_; the layout pass then moves the offset
 * to that page before it lets cells be made. Scrolling flows back the other way: Pages hears the
 * scroll callbacks and calls settle, which turns the offset into current_ and the indicator's
 * page. The offset write in layout and settle both stand aside during a drag.
 */
#include "platform/ui/components/ImageBrowserController.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/components/ImageBrowserImageCell.hpp"
#include "platform/ui/controls/UIPageControl.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Registration and dequeuing must use the same identifier, so both take it from here.
const std::string& pageCellID()
{
    static const std::string id = AnyClass::of<ImageBrowserImageCell>().name();
    return id;
}

} // namespace

// The pages' data source and scroll delegate.
class ImageBrowserController::Pages : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    explicit Pages(std::weak_ptr<ImageBrowserController> browser) : browser_(std::move(browser)) {}

    int numberOfItemsInSection(UICollectionView&, int) override
    {
        auto browser = browser_.lock();
        return browser ? browser->count_ : 0;
    }

    std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& collection, const IndexPath& path) override
    {
        auto cell = collection.dequeueReusableCell(pageCellID(), path);
        auto browser = browser_.lock();
        if (browser && browser->cellLoader) {
            // The loader is copied before the call, so a callback that replaces cellLoader does
            // not destroy the function while it runs.
            auto loader = browser->cellLoader;
            loader(*cell, path.item(), browser->current_);
        }
        return cell;
    }

    // Pages as wide as the collection, with zero spacing, put page n at offset n × width, which
    // settle and the layout pass rely on.
    CGSize sizeForItemAt(UICollectionView& collection, UICollectionViewLayout&, const IndexPath&) override
    {
        return collection.bounds().size;
    }

    void scrollViewDidScroll(UIScrollView& scrollView) override
    {
        auto browser = browser_.lock();
        // Offsets that change without a finger, as in the glide to a page, are tested at each
        // step; settle ignores those between pages.
        if (browser && !scrollView.isDragging()) {
            browser->settle();
        }
    }

    void scrollViewDidEndDragging(UIScrollView&, bool) override
    {
        // A finger lifted with the offset already on a page may bring no further scroll callback,
        // so the page is tested here too.
        if (auto browser = browser_.lock()) {
            browser->settle();
        }
    }

private:
    // Weak because the browser owns this object through pages_; a strong pointer back would keep
    // both alive.
    std::weak_ptr<ImageBrowserController> browser_;
};

ImageBrowserController::ImageBrowserController()
{
    modalPresentationStyle = UIModalPresentationStyle::fullScreen;
}

ImageBrowserController::~ImageBrowserController() = default;

std::shared_ptr<UIPageControl> ImageBrowserController::defaultPageIndicator()
{
    auto indicator = make<UIPageControl>();
    indicator->setHidesForSinglePage(true);
    indicator->setUserInteractionEnabled(false);
    return indicator;
}

void ImageBrowserController::setPageIndicator(std::shared_ptr<UIPageControl> indicator)
{
    // Before the view is loaded the indicator is only stored, and viewDidLoad adds it.
    if (pageIndicator_ && isViewLoaded()) {
        pageIndicator_->removeFromSuperview();
    }
    pageIndicator_ = std::move(indicator);
    if (pageIndicator_ && isViewLoaded()) {
        view()->addSubview(pageIndicator_);
        pageIndicator_->setNumberOfPages(count_);
        pageIndicator_->setCurrentPage(current_);
    }
}

void ImageBrowserController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::black());
    auto flow = make<UICollectionViewFlowLayout>();
    flow->scrollDirection = UICollectionViewScrollDirection::horizontal;
    flow->minimumLineSpacing = 0;
    flow->minimumInteritemSpacing = 0;
    collection_ = make<UICollectionView>(view()->bounds(), flow);
    collection_->setBackgroundColor(UIColor::black());
    collection_->isPagingEnabled = true;
    collection_->showsHorizontalScrollIndicator = false;
    collection_->registerClass(AnyClass::of<ImageBrowserImageCell>(), pageCellID());
    pages_ = std::make_shared<Pages>(weakOf(this));
    collection_->setDataSource(pages_);
    collection_->setDelegate(pages_);
    view()->addSubview(collection_);
    if (pageIndicator_) {
        view()->addSubview(pageIndicator_);
    }
    view()->addGestureRecognizer(make<UITapGestureRecognizer>([weak = weakOf(this)](UIGestureRecognizer&) {
        if (auto self = weak.lock()) {
            self->close();
        }
    }));
    count_ = -1; // the first load picks the start page
    reloadData();
}

void ImageBrowserController::reloadData()
{
    if (!isViewLoaded()) {
        return;
    }
    bool first = count_ < 0;
    count_ = numberOfItems ? std::max(0, numberOfItems()) : 0;
    int wanted = first ? startPageIndex : current_;
    // A page out of range becomes the first page on the first load and the last one later: a start
    // page of 7 among 3 gives 0, a current page of 4 cut to 3 pages gives 2. An empty browser gets
    // 0.
    current_ = wanted >= 0 && wanted < count_ ? wanted : (first ? 0 : std::max(0, count_ - 1));
    collection_->reloadData();
    if (pageIndicator_) {
        pageIndicator_->setNumberOfPages(count_);
        pageIndicator_->setCurrentPage(current_);
    }
    view()->setNeedsLayout();
}

void ImageBrowserController::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    CGRect b = view()->bounds();
    collection_->setFrame(b);
    // The item size is the collection's own size, so it has to be asked again after a resize.
    collection_->collectionViewLayout()->invalidateLayout();
    // The offset first, so that the cells made are those of the current page.
    if (!collection_->isDragging()) {
        // Page 2 in a view 390 wide sits at offset 780.
        collection_->setContentOffset({current_ * b.width(), 0});
    }
    collection_->layoutIfNeeded();
    if (pageIndicator_) {
        CGFloat bottom = DeviceProfile::current().safeAreaInsets.bottom;
        pageIndicator_->setFrame({0, b.height() - bottom - UIPageControl::controlHeight - 8, b.width(),
                                  UIPageControl::controlHeight});
    }
}

void ImageBrowserController::settle()
{
    CGFloat width = collection_->bounds().width();
    if (width <= 0 || collection_->isDragging()) {
        return;
    }
    CGFloat page = collection_->contentOffset().x / width;
    long whole = std::lround(page);
    // Only an offset resting on a page counts: 780 / 390 is page 2, while 585 / 390 = 1.5 changes
    // nothing. The tolerance absorbs rounding in the division, and the range test drops offsets
    // past either end.
    if (std::fabs(page - static_cast<CGFloat>(whole)) > 1e-6 || whole < 0 || whole >= count_) {
        return;
    }
    current_ = static_cast<int>(whole);
    if (pageIndicator_) {
        pageIndicator_->setCurrentPage(current_);
    }
}

void ImageBrowserController::show()
{
    auto window = UIApplication::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    // Climbs to the topmost presented controller but stops below one that is being dismissed,
    // which is about to leave the screen.
    while (top && top->presentedViewController() && !top->presentedViewController()->isBeingDismissed()) {
        top = top->presentedViewController();
    }
    if (top) {
        top->present(sharedOf(this), true);
    }
}

void ImageBrowserController::close()
{
    if (presentingViewController()) {
        dismiss(true);
    }
}
