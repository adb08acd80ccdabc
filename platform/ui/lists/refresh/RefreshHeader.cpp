/*
 * Follows the scroll view's offset above its content and shows the result as an arrow, a spinner
 * and two labels. Offset reports switch between idle and pulling, the end of a drag in pulling
 * starts the refresh through the base, and the base calls back to widen the top inset and later
 * give it back. State changes, new titles and the end of a refresh meet in showLooks(), which
 * rebuilds the looks from the stored state, titles and time, so the subviews must exist first.
 */
#include "platform/ui/lists/refresh/RefreshHeader.hpp"

#include "platform/foundation/DateFormatter.hpp"
#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"

#include <numbers>

namespace {

const UIColor kTextColor = UIColor::fromRGB(0x5A5A5A);

// A grey arrow pointing down, turned to point up while the header is pulling.
class RefreshArrowView : public UIView {
public:
    using UIView::UIView;

    void draw(const CGRect& rect) override
    {
        CGContext* context = UIGraphicsGetCurrentContext();
        if (!context) {
            return;
        }
        // In a rect of 15 by 40 the shaft runs from y 2 to 38 at x 7.5, and the head spreads from
        // its tip to x 1.5 and 13.5 at y 32; the margin of 2 leaves room for the round line ends.
        CGFloat midX = rect.midX();
        CGPath shaft;
        shaft.moveTo({midX, rect.minY() + 2});
        shaft.lineTo({midX, rect.maxY() - 2});
        CGPath head;
        head.moveTo({midX - 6, rect.maxY() - 8});
        head.lineTo({midX, rect.maxY() - 2});
        head.lineTo({midX + 6, rect.maxY() - 8});
        CGStrokeStyle style;
        style.lineWidth = 2;
        style.lineCap = CGLineCap::round;
        style.lineJoin = CGLineJoin::round;
        context->stroke(shaft, kTextColor, style);
        context->stroke(head, kTextColor, style);
    }
};

std::shared_ptr<UILabel> makeLabel(UIView& parent)
{
    auto label = make<UILabel>();
    label->setFont(UIFont::systemFont(14, UIFontWeight::bold));
    label->setTextColor(kTextColor);
    label->setTextAlignment(NSTextAlignment::center);
    parent.addSubview(label);
    return label;
}

} // namespace

void RefreshHeader::initialize()
{
    RefreshComponent::initialize();
    autoresizingMask = UIViewAutoresizing::flexibleWidth;
    titles_ = {{RefreshState::idle, "Pull down to refresh"},
               {RefreshState::pulling, "Release to refresh"},
               {RefreshState::refreshing, "Loading..."}};
    stateLabel_ = makeLabel(*this);
    timeLabel_ = makeLabel(*this);
    arrowView_ = make<RefreshArrowView>(CGRect{0, 0, 15, 40});
    addSubview(arrowView_);
    loadingView_ = make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::gray);
    addSubview(loadingView_);
    showLooks();
}

void RefreshHeader::setTitle(const std::string& title, RefreshState state)
{
    titles_[state] = title;
    showLooks();
}

std::string RefreshHeader::title(RefreshState state) const
{
    auto found = titles_.find(state);
    // A state with no entry, such as noMoreData unless setTitle() gave it one, reads as an empty
    // text.
    return found == titles_.end() ? std::string() : found->second;
}

void RefreshHeader::setState(RefreshState state)
{
    RefreshComponent::setState(state);
    showLooks();
}

void RefreshHeader::showLooks()
{
    stateLabel_->setText(title(state()));
    std::string time = "No record";
    if (lastUpdated_) {
        DateFormatter formatter;
        formatter.setDateFormat("MM-dd HH:mm");
        time = formatter.string(*lastUpdated_);
    }
    timeLabel_->setText("Last updated: " + time);
    bool refreshing = state() == RefreshState::refreshing;
    arrowView_->setHidden(refreshing);
    // The transform is set on each call, so leaving pulling for idle or refreshing turns the arrow
    // back down.
    arrowView_->setTransform(state() == RefreshState::pulling ? CGAffineTransform::rotation(std::numbers::pi)
                                                                : CGAffineTransform());
    if (refreshing) {
        loadingView_->startAnimating();
    } else {
        loadingView_->stopAnimating();
    }
    setNeedsLayout();
}

void RefreshHeader::layoutSubviews()
{
    RefreshComponent::layoutSubviews();
    CGRect b = bounds();
    bool stateShown = !stateLabel_->isHidden();
    bool timeShown = !timeLabel_->isHidden();
    // Two shown labels split the 54 points into 27 each; a hidden one gets height 0 and the other
    // the full 54.
    CGFloat labelHeight = stateShown && timeShown ? b.height() / 2 : b.height();
    stateLabel_->setFrame({0, 0, b.width(), stateShown ? labelHeight : 0});
    timeLabel_->setFrame({0, stateShown ? labelHeight : 0, b.width(), timeShown ? labelHeight : 0});
    // Beside the texts, or in the middle when there are none.
    CGFloat centreX = stateShown || timeShown ? b.midX() - 100 : b.midX();
    arrowView_->setCenter({centreX, b.midY()});
    loadingView_->setCenter({centreX, b.midY()});
}

void RefreshHeader::place(UIScrollView& scrollView)
{
    // The strip lies at negative y and ends where the content starts, so a change of content size
    // does not move it.
    setFrame({0, -height, scrollView.bounds().width(), height});
}

void RefreshHeader::scrollViewContentOffsetDidChange()
{
    auto scroll = scrollView();
    if (!scroll || isRefreshing()) {
        return;
    }
    CGFloat y = scroll->contentOffset().y;
    // With a top inset of 64 the threshold is -118: -119 turns to pulling, -118 goes back to idle.
    // The return above keeps out the time when the inset includes this header's own 54 points.
    CGFloat threshold = -scroll->contentInset().top - height;
    if (state() == RefreshState::idle && scroll->isDragging() && y < threshold) {
        setState(RefreshState::pulling);
    } else if (state() == RefreshState::pulling && y >= threshold) {
        setState(RefreshState::idle);
    }
}

void RefreshHeader::scrollViewDidEndDragging()
{
    if (state() != RefreshState::pulling) {
        return;
    }
    auto scroll = scrollView();
    // The footer gives back its bottom inset before the header widens the top one. Only a released
    // drag does this; beginRefreshing() called directly leaves the footer as it is.
    if (scroll && scroll->refreshFooter() && scroll->refreshFooter()->isRefreshing()) {
        scroll->refreshFooter()->endRefreshing();
    }
    beginRefreshing();
}

void RefreshHeader::showForRefreshing(UIScrollView& scrollView)
{
    UIEdgeInsets inset = scrollView.contentInset();
    insetDelta_ = height;
    inset.top += insetDelta_;
    scrollView.setContentInset(inset);
}

void RefreshHeader::hideAfterRefreshing(UIScrollView& scrollView)
{
    // finishRefreshing() has already updated the looks through setState(), so the new time needs a
    // second showLooks(). Without a scroll view this hook is not called and the time stays as it
    // was.
    lastUpdated_ = Date::now();
    showLooks();
    UIEdgeInsets inset = scrollView.contentInset();
    inset.top -= insetDelta_;
    insetDelta_ = 0;
    scrollView.setContentInset(inset);
}
