/*
 * Takes a popup from the queue to the screen and off again, carrying one block to run at the end.
 * showPopup() only stores its arguments and joins the queue; show() later builds the controller,
 * wires its hooks and presents it, and didHide() lets the queue go on. The block runs either from
 * the controller's hook or from the completion in dismiss(), and both go through
 * runDismissBlock(), which empties it first.
 */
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
    // Reached from initialize() and not from the constructor, where a subclass's
    // widthAdaptePercent() would not be called yet.
    frame.size.width = screenWidth() * widthAdaptePercent();
    setFrame(frame);
}

CGFloat BasePopupView::widthAdaptePercent() const
{
    // A screen 390 wide gives 354.9 points, one 430 wide gives 344.
    return screenWidth() < 400 ? 0.91 : 0.8;
}

void BasePopupView::setDismissBlock(std::function<void()> block)
{
    dismissBlock_ = std::move(block);
    // Before the popup is presented there is no controller to update; show() installs the hook
    // from the stored block.
    if (auto controller = alertController_.lock()) {
        controller->dismissCompleteHook =
            dismissBlock_ ? bindWeak(this, &BasePopupView::runDismissBlock) : std::function<void()>{};
    }
}

void BasePopupView::runDismissBlock()
{
    // Emptied before the call, so the block can set a new dismissBlock without losing it. The
    // explicit reset is needed because a moved-from std::function has no specified content.
    auto block = std::move(dismissBlock_);
    dismissBlock_ = nullptr;
    if (block) {
        block();
    }
}

void BasePopupView::showPopup(Style type, std::shared_ptr<UIViewController> vc, Config config)
{
    type_ = type;
    controller_ = std::move(vc);
    config_ = std::move(config);
    // Comes after the arguments are stored, because the queue may call show() at once.
    BasePopupViewGroup::add(sharedOf(this));
}

void BasePopupView::releasePresentationArguments()
{
    controller_.reset();
    config_ = nullptr;
}

bool BasePopupView::show()
{
    auto presenter = controller_ ? controller_ : Common::currentViewController();
    // A screen that already presents another (a picker, a system sheet) cannot present: the
    // popup goes above the topmost one.
    while (presenter) {
        auto presented = presenter->presentedViewController();
        if (!presented) {
            break;
        }
        presenter = std::move(presented);
    }
    if (!presenter) {
        releasePresentationArguments();
        return false;
    }
    layoutIfNeeded();
    auto controller = PopupPresentationController::create(
        sharedOf(this), type_,
        type_ == Style::alert ? PopupPresentationController::Transition::scaleAndFade
                              : PopupPresentationController::Transition::fade);
    if (!controller) {
        releasePresentationArguments();
        return false;
    }
    if (dismissBlock_) {
        controller->dismissCompleteHook = bindWeak(this, &BasePopupView::runDismissBlock);
    }
    controller->didHideHandler = bindWeak(this, &BasePopupView::didHide);
    // Half of what the popup leaves free: a popup 260 wide on a screen 390 wide gets 65 on each
    // side.
    controller->alertSideMargin = (screenWidth() - frame().width()) / 2;
    controller->dismissesOnBackdropTap = backgoundTapDismissEnable;
    if (config_) {
        // Runs after the defaults above, so the caller's settings win over them.
        config_(*controller);
    }
    presenter->present(controller, true);
    // A refused presentation leaves the controller without a presenter (and says so in the log).
    if (controller->presentingViewController() == nullptr) {
        releasePresentationArguments();
        return false;
    }
    // Recorded only once presented; until then dismiss() finds no controller and just keeps its
    // block.
    alertController_ = controller;
    return true;
}

void BasePopupView::didHide()
{
    releasePresentationArguments();
    BasePopupViewGroup::remove(sharedOf(this));
}

bool BasePopupView::isDismissing() const
{
    if (dismissing_) {
        return true;
    }
    // Covers dismissals the controller began itself, such as a backdrop tap, which never set
    // dismissing_.
    auto controller = alertController_.lock();
    return controller && controller->isBeingDismissed();
}

void BasePopupView::dismiss(std::function<void()> block)
{
    if (isDismissing()) {
        return;
    }
    // Stored before the controller is looked up, so a popup that is still waiting keeps the block.
    setDismissBlock(std::move(block));
    auto controller = alertController_.lock();
    if (!controller) {
        if (auto container = PopupPresentationController::presenting(*this)) {
            container->dismissPopup();
        }
        return;
    }
    dismissing_ = true;
    // The controller never runs its hook for a dismissal the popup asks for, so the block runs
    // exactly once, here, after the popup is gone.
    controller->dismissPopup([weak = weakOf(this), dismissed = std::weak_ptr(controller)] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // The popup may have been shown again by now; a newer controller is then left in place.
        auto current = self->alertController_.lock();
        if (!current || current == dismissed.lock()) {
            self->alertController_.reset();
        }
        // Cleared before the block runs, or a dismiss() made from inside the block would be
        // ignored.
        self->dismissing_ = false;
        self->runDismissBlock();
    });
}
