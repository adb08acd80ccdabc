#pragma once
// A view that places its subviews by hand for a width (the system's alert card, the share
// sheet): arrange(width, apply) answers the height its parts need at that width, and places them
// when `apply`. Its fitting height is that height; each layout pass arranges it at its width.
//
//     CGFloat arrange(CGFloat width, bool apply) const override
//     {
//         place(apply, title_.get(), {16, 16, width - 32, 20});
//         return 52;
//     }
#include "platform/ui/core/UIView.hpp"

class ArrangedView : public UIView {
public:
    using UIView::UIView;

    CGSize sizeThatFits(CGSize size) const override
    {
        CGFloat width = size.width > 0 ? size.width : bounds().width();
        return {width, arrange(width, false)};
    }

    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        arrange(bounds().width(), true);
    }

protected:
    virtual CGFloat arrange(CGFloat width, bool apply) const = 0;

    // Gives the view its frame when `apply` (a missing view: nothing).
    static void place(bool apply, UIView* view, CGRect frame)
    {
        if (apply && view) {
            view->setFrame(frame);
        }
    }
};
