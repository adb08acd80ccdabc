/*
 * Turns the scroll view's reports into the footer's states. An offset report first places the
 * strip, then switches between idle and pulling; the end of a drag while pulling hands over to the
 * base, which calls back into setState() and showForRefreshing(). insetDelta_ holds the footer's
 * own share of the bottom inset and is taken out of the measurements, so that the strip and the
 * threshold do not shift with it.
 */
#include "platform/ui/lists/refresh/RefreshFooter.hpp"

#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <algorithm>

void RefreshFooter::initialize()
{
    RefreshComponent::initialize();
    autoresizingMask = UIViewAutoresizing::flexibleWidth;
    titles_ = {{RefreshState::idle, "Pull up to load more"},
               {RefreshState::pulling, "Release to load more"},
               {RefreshState::refreshing, "Loading more..."},
               {RefreshState::noMoreData, "No more data"}};
    stateLabel_ = make<UILabel>();
    stateLabel_->setFont(UIFont::systemFont(14, UIFontWeight::bold));
    stateLabel_->setTextColor(UIColor::fromRGB(0x5A5A5A));
    stateLabel_->setTextAlignment(NSTextAlignment::center);
    addSubview(stateLabel_);
    loadingView_ = make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::gray);
    addSubview(loadingView_);
    showLooks();
}

void RefreshFooter::endRefreshingWithNoMoreData()
{
    finishRefreshing(RefreshState::noMoreData);
}

void RefreshFooter::resetNoMoreData()
{
    if (state() == RefreshState::noMoreData) {
        setState(RefreshState::idle);
    }
}

void RefreshFooter::setTitle(const std::string& title, RefreshState state)
{
    titles_[state] = title;
    showLooks();
}

std::string RefreshFooter::title(RefreshState state) const
{
    auto found = titles_.find(state);
    return found == titles_.end() ? std::string() : found->second;
}

void RefreshFooter::setState(RefreshState state)
{
    // showLooks() reads state(), so the base must store the new state first.
    RefreshComponent::setState(state);
    showLooks();
}

void RefreshFooter::showLooks()
{
    stateLabel_->setText(title(state()));
    if (state() == RefreshState::refreshing) {
        loadingView_->startAnimating();
    } else {
        loadingView_->stopAnimating();
    }
    setNeedsLayout();
}

void RefreshFooter::layoutSubviews()
{
    RefreshComponent::layoutSubviews();
    CGRect b = bounds();
    stateLabel_->setFrame(b);
    // The spinner stands left of the text, or in the middle without one.
    bool hasText = !stateLabel_->text().value_or("").empty();
    loadingView_->setCenter({hasText ? b.midX() - 100 : b.midX(), b.midY()});
}

CGFloat RefreshFooter::visibleHeight(const UIScrollView& scrollView) const
{
    UIEdgeInsets inset = scrollView.contentInset();
    // With a height of 600 and insets of 64 and 34 this gives 502; while refreshing, the bottom
    // inset is larger by insetDelta_, which cancels out and leaves 502.
    return scrollView.bounds().height() - inset.top - (inset.bottom - insetDelta_);
}

CGFloat RefreshFooter::appearingOffset(const UIScrollView& scrollView) const
{
    CGFloat beyond = scrollView.contentSize().height - visibleHeight(scrollView);
    CGFloat top = scrollView.contentInset().top;
    // Content 1000 high against 502 visible goes 498 beyond, so with a top inset of 64 the strip
    // starts to show at 434. Shorter content starts to show it from its resting offset, -64.
    return beyond > 0 ? beyond - top : -top;
}

void RefreshFooter::place(UIScrollView& scrollView)
{
    CGFloat y = std::max(scrollView.contentSize().height, visibleHeight(scrollView));
    setFrame({0, y, scrollView.bounds().width(), height});
}

void RefreshFooter::scrollViewContentSizeDidChange()
{
    if (auto scroll = scrollView()) {
        place(*scroll);
    }
}

void RefreshFooter::scrollViewContentOffsetDidChange()
{
    auto scroll = scrollView();
    if (!scroll) {
        return;
    }
    place(*scroll);
    // While refreshing or in noMoreData the strip still follows the content, but drags change no
    // state.
    if (state() != RefreshState::idle && state() != RefreshState::pulling) {
        return;
    }
    CGFloat y = scroll->contentOffset().y;
    CGFloat threshold = appearingOffset(*scroll) + height;
    // With an appearing offset of 434 the threshold is 478, and exactly 478 still counts as idle.
    // Only the way into pulling asks for a drag.
    if (state() == RefreshState::idle && scroll->isDragging() && y > threshold) {
        setState(RefreshState::pulling);
    } else if (state() == RefreshState::pulling && y <= threshold) {
        setState(RefreshState::idle);
    }
}

void RefreshFooter::scrollViewDidEndDragging()
{
    if (state() == RefreshState::pulling) {
        beginRefreshing();
    }
}

void RefreshFooter::showForRefreshing(UIScrollView& scrollView)
{
    // Room for the strip under the content; when the content is shorter than the view, also
    // for the empty space between them, so that the strip can rest in sight.
    CGFloat beyond = scrollView.contentSize().height - visibleHeight(scrollView);
    // insetDelta_ is still 0 when beyond is measured, and must be set before the offset below is
    // computed. Content 300 high against 502 visible gives 44 + 202 = 246.
    insetDelta_ = height + (beyond < 0 ? -beyond : 0);
    UIEdgeInsets inset = scrollView.contentInset();
    inset.bottom += insetDelta_;
    scrollView.setContentInset(inset);
    scrollView.setContentOffset({scrollView.contentOffset().x, appearingOffset(scrollView) + height});
}

void RefreshFooter::hideAfterRefreshing(UIScrollView& scrollView)
{
    UIEdgeInsets inset = scrollView.contentInset();
    // Subtracting the footer's share, rather than restoring a saved inset, keeps changes made to
    // the inset meanwhile.
    inset.bottom -= insetDelta_;
    insetDelta_ = 0;
    scrollView.setContentInset(inset);
}
