/*
 * Sizes a popup from its constraints: the current width is required, while the target height of 0
 * has so low a priority that the constraints decide the result.
 */
#include "app/popup/AlertPopupFitting.hpp"

#include "platform/ui/core/UIView.hpp"

void fitAlertHeight(UIView& popup)
{
    CGRect frame = popup.frame();
    frame.size.height = popup
                            .systemLayoutSizeFitting({frame.width(), 0}, UILayoutPriority::required,
                                                     UILayoutPriority::fittingSizeLevel)
                            .height;
    popup.setFrame(frame);
    popup.layoutIfNeeded();
    if (auto superview = popup.superview()) {
        superview->setNeedsLayout();
    }
}
