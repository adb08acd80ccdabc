#pragma once
// The load-more footer: a strip of `height` points just after the content (or at the bottom of
// the view when the content is shorter than it). Dragging the content up until the strip is
// wholly in sight turns it to pulling; releasing there starts refreshing, which keeps the strip
// in sight under the content until endRefreshing(). endRefreshingWithNoMoreData() ends into the
// noMoreData state instead, in which drags start nothing; only resetNoMoreData() leaves it
// (back to idle). beginRefreshing() starts from any state but refreshing. It shows the title
// of its state and a spinner while refreshing.
//
//     auto footer = make<RefreshFooter>([weak = weakOf(this)] { ... });
//     footer->setTitle("", RefreshState::idle);
//     table->setRefreshFooter(footer);
#include "platform/ui/lists/refresh/RefreshComponent.hpp"

#include <map>
#include <memory>
#include <string>

class UIActivityIndicatorView;
class UILabel;

class RefreshFooter : public RefreshComponent {
public:
    static constexpr CGFloat height = 44;

    using RefreshComponent::RefreshComponent;

    // Ends refreshing into noMoreData; nothing unless refreshing.
    void endRefreshingWithNoMoreData();
    // Leaves noMoreData for idle; nothing in another state.
    void resetNoMoreData();

    const std::shared_ptr<UILabel>& stateLabel() const { return stateLabel_; }
    const std::shared_ptr<UIActivityIndicatorView>& loadingView() const { return loadingView_; }

    // The text per state ("Pull up to load more", "Release to load more", "Loading more...",
    // "No more data"); the label shows the one of the current state.
    void setTitle(const std::string& title, RefreshState state);
    std::string title(RefreshState state) const;

    void scrollViewContentOffsetDidChange() override;
    void scrollViewContentSizeDidChange() override;
    void scrollViewDidEndDragging() override;
    void layoutSubviews() override;

protected:
    void initialize() override;
    void setState(RefreshState state) override;
    void showForRefreshing(UIScrollView& scrollView) override;
    void hideAfterRefreshing(UIScrollView& scrollView) override;
    void place(UIScrollView& scrollView) override;

private:
    // The offset at which the footer starts to come into sight, and the visible height of the
    // scroll view between its insets, both without this footer's own inset.
    CGFloat appearingOffset(const UIScrollView& scrollView) const;
    CGFloat visibleHeight(const UIScrollView& scrollView) const;
    void showLooks();

    std::shared_ptr<UILabel> stateLabel_;
    std::shared_ptr<UIActivityIndicatorView> loadingView_;
    std::map<RefreshState, std::string> titles_;
    CGFloat insetDelta_ = 0;
};
