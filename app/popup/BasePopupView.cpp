#include "app/popup/BasePopupView.hpp"

#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "platform/ui/controllers/UIViewController.hpp"

void BasePopupView::initialize()
{
    UIView::initialize();
    setupViews();
}

void BasePopupView::setupViews()
{
    CGRect frame = this->frame();
    frame.size.width = screenWidth() * widthAdaptePercent();
    setFrame(frame);
}

CGFloat BasePopupView::widthAdaptePercent() const
{
    return screenWidth() < 400 ? 0.91 : 0.8;
}

void BasePopupView::setDismissBlock(std::function<void()> block)
{
    dismissBlock_ = std::move(block);
    if (auto controller = alertController_.lock()) {
        controller->dismissCompleteHook = dismissBlock_;
    }
}

void BasePopupView::showPopup(Style type, std::shared_ptr<UIViewController> vc, Config config)
{
    type_ = type;
    controller_ = std::move(vc);
    config_ = std::move(config);
    BasePopupViewGroup::add(sharedOf(this));
}

bool BasePopupView::show()
{
    auto presenter = controller_ ? controller_ : Common::currentViewController();
    if (!presenter) {
        return false;
    }
    layoutIfNeeded();
    auto controller = PopupPresentationController::create(
        sharedOf(this), type_,
        type_ == Style::alert ? PopupPresentationController::Transition::scaleAndFade
                              : PopupPresentationController::Transition::fade);
    if (!controller) {
        return false;
    }
    controller->dismissCompleteHook = dismissBlock_;
    controller->didHideHandler = [weak = weakOf(this)] {
        if (auto popup = weak.lock()) {
            BasePopupViewGroup::remove(popup);
        }
    };
    controller->alertSideMargin = (screenWidth() - frame().width()) / 2;
    controller->dismissesOnBackdropTap = backgoundTapDismissEnable;
    if (config_) {
        config_(*controller);
    }
    alertController_ = controller;
    presenter->present(controller, true);
    // A presenter that already presents another screen refuses (and says so in the log).
    return controller->presentingViewController() != nullptr;
}

void BasePopupView::dismiss(std::function<void()> block)
{
    setDismissBlock(std::move(block));
    auto controller = alertController_.lock();
    if (!controller) {
        if (auto container = PopupPresentationController::presenting(*this)) {
            container->dismissPopup();
        }
        return;
    }
    // The controller never runs its hook for a dismissal the popup asks for, so the block runs
    // exactly once, here, after the popup is gone.
    controller->dismissPopup([weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->alertController_.reset();
            if (self->dismissBlock_) {
                self->dismissBlock_();
            }
        }
    });
}
