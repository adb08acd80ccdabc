#pragma once
// The base of the app's composite views that are not cells: a dispose bag that lives and dies
// with the view. It adds no construction hook: a derived view builds itself in its own
// initialize() (after the base's), usually through a private setupViews() of its own.
#include "platform/rx/DisposeBag.hpp"
#include "platform/ui/core/UIView.hpp"

class BaseView : public UIView {
public:
    using UIView::UIView;

    // Subscriptions of the view: they end when it is released.
    rx::DisposeBag disposeBag;
};
