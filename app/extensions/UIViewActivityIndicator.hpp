#pragma once
// UIView.showLoadingIndicator: an overlay over the whole view (its bounds at the time of the
// call; later size changes are not followed) in a background colour, with a medium spinner in
// its centre. It takes the touches meant for the view. A view carries one overlay.
#include "app/tools/Color.hpp"
#include "platform/ui/core/UIColor.hpp"

#include <memory>

class UIActivityIndicatorView;
class UIView;

// Replaces any overlay of the view by a new one on top and returns its spinning indicator.
std::shared_ptr<UIActivityIndicatorView> showLoadingIndicator(UIView& view,
                                                              const UIColor& backgroundColor = Color::background());
// Stops the indicator and removes the overlay; nothing when there is none.
void hideLoadingIndicator(UIView& view);

// The attached indicator (UIView.activityIndicator), kept with the view.
std::shared_ptr<UIActivityIndicatorView> activityIndicator(const UIView& view);
void setActivityIndicator(UIView& view, std::shared_ptr<UIActivityIndicatorView> indicator);
