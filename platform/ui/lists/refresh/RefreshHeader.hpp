#pragma once
// The pull-to-refresh header: a strip of `height` points just above the content. Dragging the
// content down until the strip is wholly in sight (the offset below -contentInset.top - height)
// turns it to pulling; releasing there starts refreshing, and then, if the scroll view's
// load-more footer is refreshing, that footer is ended first. It shows an arrow (turned up
// while pulling), a spinner while refreshing, a state text and the time of the last refresh;
// either label may be hidden, and with both hidden the arrow and spinner sit in the middle.
//
//     auto header = make<RefreshHeader>([weak = weakOf(this)] {
//         if (auto self = weak.lock()) self->reload();
//     });
//     header->lastUpdatedTimeLabel()->setHidden(true);
//     table->setRefreshHeader(header);
#include "platform/foundation/Date.hpp"
#include "platform/ui/lists/refresh/RefreshComponent.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIActivityIndicatorView;
class UILabel;

class RefreshHeader : public RefreshComponent {
public:
    static constexpr CGFloat height = 54;

    using RefreshComponent::RefreshComponent;

    const std::shared_ptr<UILabel>& stateLabel() const { return stateLabel_; }
    const std::shared_ptr<UILabel>& lastUpdatedTimeLabel() const { return timeLabel_; }
    // The spinner shown while refreshing (its style may be changed).
    const std::shared_ptr<UIActivityIndicatorView>& loadingView() const { return loadingView_; }
    // The arrow shown while idle or pulling.
    const std::shared_ptr<UIView>& arrowView() const { return arrowView_; }

    // The state text per state ("Pull down to refresh", "Release to refresh", "Loading...").
    void setTitle(const std::string& title, RefreshState state);
    std::string title(RefreshState state) const;
    // When refreshing last ended (nothing before the first time).
    std::optional<Date> lastUpdatedTime() const { return lastUpdated_; }

    void scrollViewContentOffsetDidChange() override;
    void scrollViewDidEndDragging() override;
    void layoutSubviews() override;

protected:
    void initialize() override;
    void setState(RefreshState state) override;
    void showForRefreshing(UIScrollView& scrollView) override;
    void hideAfterRefreshing(UIScrollView& scrollView) override;
    void place(UIScrollView& scrollView) override;

private:
    void showLooks();

    std::shared_ptr<UILabel> stateLabel_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<UIActivityIndicatorView> loadingView_;
    std::shared_ptr<UIView> arrowView_;
    std::map<RefreshState, std::string> titles_;
    std::optional<Date> lastUpdated_;
    CGFloat insetDelta_ = 0;
};
