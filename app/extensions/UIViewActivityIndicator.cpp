/*
 * Covers a view with a background that holds a spinner, and takes both away again. Only the
 * indicator is stored, as an associated object of the covered view; hiding finds the background as
 * the indicator's superview, so the indicator must not be moved to another parent.
 */
#include "app/extensions/UIViewActivityIndicator.hpp"

#include "platform/ui/controls/UIActivityIndicatorView.hpp"
#include "platform/ui/core/UIView.hpp"

namespace {

// The address is the key; the value is never read.
const char kActivityIndicatorKey = 0; // "UIViewExtension_ActivityIndicator"

} // namespace

std::shared_ptr<UIActivityIndicatorView> showLoadingIndicator(UIView& view, const UIColor& backgroundColor)
{
    // Must come first: storing the new indicator replaces the only link to the old one, whose
    // overlay could then no longer be found and removed.
    hideLoadingIndicator(view);
    auto background = make<UIView>(view.bounds());
    background->setBackgroundColor(backgroundColor);
    auto indicator = make<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::medium);
    indicator->setFrame(background->bounds());
    background->addSubview(indicator);
    indicator->startAnimating();
    view.addSubview(background);
    setActivityIndicator(view, indicator);
    return indicator;
}

void hideLoadingIndicator(UIView& view)
{
    auto indicator = activityIndicator(view);
    if (!indicator) {
        return;
    }
    indicator->stopAnimating();
    if (auto background = indicator->superview()) {
        background->removeFromSuperview();
    }
    indicator->removeFromSuperview();
    setActivityIndicator(view, nullptr);
}

std::shared_ptr<UIActivityIndicatorView> activityIndicator(const UIView& view)
{
    // The unchecked cast relies on setActivityIndicator being the one writer of this key.
    return std::static_pointer_cast<UIActivityIndicatorView>(view.associatedObject(&kActivityIndicatorKey));
}

void setActivityIndicator(UIView& view, std::shared_ptr<UIActivityIndicatorView> indicator)
{
    view.setAssociatedObject(&kActivityIndicatorKey, std::move(indicator));
}
