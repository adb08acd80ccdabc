#pragma once
// A row of page dots. currentPage is kept within 0...numberOfPages-1. A tap on the left half
// goes back one page, on the right half forward one, and sends valueChanged when the page
// changed; setCurrentPage() sends nothing. With hidesForSinglePage and at most one page it
// shows nothing. Dots are 7 pt wide, 16 pt apart centre to centre; the control is 37 pt high.
#include "platform/ui/controls/UIControl.hpp"

#include <optional>
#include <vector>

class UIPageControl : public UIControl {
public:
    static constexpr CGFloat dotDiameter = 7;
    static constexpr CGFloat dotSpacing = 9;
    static constexpr CGFloat controlHeight = 37;

    using UIControl::UIControl;

    int numberOfPages() const { return numberOfPages_; }
    // Negative counts are 0; the current page is clamped into the new range.
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    // Whether any dot is shown.
    bool showsIndicators() const;

    // The dots' colours: the other pages' (none: white at 30 %) and the current page's (none: white).
    std::optional<UIColor> pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPageIndicatorTintColor(const std::optional<UIColor>& color) { pageIndicatorTintColor_ = color; }
    std::optional<UIColor> currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(const std::optional<UIColor>& color) { currentPageIndicatorTintColor_ = color; }

    // The size the dots of that many pages need (the platform's size(forNumberOfPages:)).
    static CGSize size(int forNumberOfPages);
    // Where each dot is drawn, in bounds coordinates (the row is centred).
    std::vector<CGRect> dotRects() const;

    CGSize intrinsicContentSize() const override { return size(numberOfPages_); }
    CGSize sizeThatFits(CGSize) const override { return size(numberOfPages_); }
    void draw(const CGRect& rect) override;

protected:
    void endTracking(CGPoint location) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<UIColor> pageIndicatorTintColor_;
    std::optional<UIColor> currentPageIndicatorTintColor_;
};
