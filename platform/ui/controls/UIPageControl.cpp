/*
 * Lays out a centred row of dots, draws the current one in its own colour and turns taps into page
 * changes. Both the count and the page go through setCurrentPage(), which keeps the page in range.
 */
#include "platform/ui/controls/UIPageControl.hpp"

#include "platform/ui/core/CGContext.hpp"

#include <algorithm>

void UIPageControl::setNumberOfPages(int pages)
{
    numberOfPages_ = std::max(pages, 0);
    // Clamps the page again: going from 5 pages to 3 while on page 4 lands on 2. It also requests
    // the redraw.
    setCurrentPage(currentPage_);
    invalidateIntrinsicContentSize();
}

void UIPageControl::setCurrentPage(int page)
{
    // The inner max keeps the upper limit at 0 when there are no pages; std::clamp needs limits in
    // order.
    currentPage_ = std::clamp(page, 0, std::max(numberOfPages_ - 1, 0));
    setNeedsDisplay();
}

bool UIPageControl::showsIndicators() const
{
    return numberOfPages_ > 0 && !(hidesForSinglePage_ && numberOfPages_ <= 1);
}

CGSize UIPageControl::size(int forNumberOfPages)
{
    int pages = std::max(forNumberOfPages, 0);
    // 3 pages take 21 + 18 = 39. Without the zero case, no pages would give -9.
    CGFloat width = pages == 0 ? 0 : pages * dotDiameter + (pages - 1) * dotSpacing;
    return {width, controlHeight};
}

std::vector<CGRect> UIPageControl::dotRects() const
{
    std::vector<CGRect> rects;
    CGRect b = bounds();
    CGFloat x = b.midX() - size(numberOfPages_).width / 2;
    CGFloat y = b.midY() - dotDiameter / 2;
    for (int page = 0; page < numberOfPages_; ++page) {
        rects.push_back({x + page * (dotDiameter + dotSpacing), y, dotDiameter, dotDiameter});
    }
    return rects;
}

void UIPageControl::endTracking(CGPoint location)
{
    if (!isTouchInside()) {
        return;
    }
    int before = currentPage_;
    // At either end the clamp leaves the page unchanged, so no event is sent.
    setCurrentPage(location.x < bounds().midX() ? currentPage_ - 1 : currentPage_ + 1);
    if (currentPage_ != before) {
        sendActions(UIControlEvents::valueChanged);
    }
}

void UIPageControl::draw(const CGRect&)
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context || !showsIndicators()) {
        return;
    }
    UIColor other = pageIndicatorTintColor_.value_or(UIColor::white().withAlphaComponent(0.3));
    UIColor current = currentPageIndicatorTintColor_.value_or(UIColor::white());
    auto rects = dotRects();
    for (std::size_t page = 0; page < rects.size(); ++page) {
        context->fill(CGPath::ellipse(rects[page]), static_cast<int>(page) == currentPage_ ? current : other);
    }
}
