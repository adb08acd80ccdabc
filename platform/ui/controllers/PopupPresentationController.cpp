/*
 * Shows a popup view over a dimmed backdrop as a presented view controller and reports when it has
 * gone. loadView() builds the backdrop, and attachPopup() puts the popup above it on loading and
 * again at each presentation, since presentationDidEnd() takes it out. Frames are set in
 * layoutChildViews(), during the layout pass that updatePopupLayout() forces. The handlers run
 * from presentationDidEnd(), and endedByBackdrop_ tells it whether a backdrop tap began the
 * dismissal.
 */
#include "platform/ui/controllers/PopupPresentationController.hpp"

#include "platform/foundation/ProcessState.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/core/UIView.hpp"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

std::atomic<bool>& failNext()
{
    // The flag is never deleted, so the pointer kept by the reset callback stays valid, and the
    // static initialiser registers that callback just once.
    static auto* flag = [] {
        auto* f = new std::atomic<bool>(false);
        onResetProcessState([f] { f->store(false); });
        return f;
    }();
    return *flag;
}

} // namespace

std::shared_ptr<PopupPresentationController> PopupPresentationController::create(std::shared_ptr<UIView> popupView,
                                                                                  Style style, Transition transition)
{
    // The exchange stands first, so a requested failure is used up even when the popup view is
    // missing too.
    if (failNext().exchange(false) || !popupView) {
        return nullptr;
    }
    return make<PopupPresentationController>(std::move(popupView), style, transition);
}

void PopupPresentationController::failNextCreationForTesting()
{
    failNext().store(true);
}

PopupPresentationController::~PopupPresentationController() = default;

void PopupPresentationController::initialize()
{
    UIViewController::initialize();
    modalPresentationStyle = UIModalPresentationStyle::custom;
}

void PopupPresentationController::loadView()
{
    UIViewController::loadView();
    const auto& container = view();
    backdrop_ = make<UIView>(container->bounds());
    backdrop_->setBackgroundColor(UIColor::fromWhite(0, 0.4));
    backdrop_->addGestureRecognizer(
        make<UITapGestureRecognizer>(bindWeak(this, &PopupPresentationController::backdropTapped)));
    container->addSubview(backdrop_);
    attachPopup();
}

void PopupPresentationController::presentationWillBegin()
{
    UIViewController::presentationWillBegin();
    endedByBackdrop_ = false;
    attachPopup();
}

void PopupPresentationController::attachPopup()
{
    // Before the view is loaded there is nothing to attach to; loadView() calls again once there
    // is.
    const auto& container = viewIfLoaded();
    if (!container || !popupView_) {
        return;
    }
    // A first showing can come here from both loadView() and presentationWillBegin(), so a popup
    // already in place is not added twice.
    if (popupView_->superview() != container) {
        container->addSubview(popupView_);
    }
    updatePopupLayout();
}

CGRect PopupPresentationController::popupFrame()
{
    CGRect b = view()->bounds();
    if (!popupView_) {
        return {};
    }
    // The width is the container's to give; the popup's constraints decide only its height, so a
    // multi-line text wraps at the popup's real width.
    auto fittingHeight = [this](CGFloat width) {
        return popupView_
            ->systemLayoutSizeFitting({width, 0}, UILayoutPriority::required, UILayoutPriority::fittingSizeLevel)
            .height;
    };
    if (style_ == Style::alert) {
        // A container 375 wide with a margin of 30 gives a width of 315 at x = 30. Less than 60 of
        // room gives 0, not a negative width.
        CGFloat width = std::max<CGFloat>(b.width() - 2 * alertSideMargin, 0);
        CGFloat height = fittingHeight(width);
        // A popup whose constraints yield no height keeps the one its frame has.
        if (height <= 0) {
            height = popupView_->frame().height();
        }
        return {(b.width() - width) / 2, (b.height() - height) / 2, width, height};
    }
    // A sheet goes the other way round from an alert: its own frame height comes first and fitting
    // is the fallback. A height of 300 in a container of 800 puts it at y = 500.
    CGFloat height = popupView_->frame().height();
    if (height <= 0) {
        height = fittingHeight(b.width());
    }
    return {0, b.height() - height, b.width(), height};
}

void PopupPresentationController::updatePopupLayout()
{
    if (const auto& container = viewIfLoaded()) {
        container->setNeedsLayout();
        container->layoutIfNeeded();
    }
}

void PopupPresentationController::layoutChildViews()
{
    const auto& container = viewIfLoaded();
    if (backdrop_) {
        backdrop_->setFrame(container->bounds());
    }
    // A popup that placed itself with constraints keeps the place they give it.
    if (popupView_ && popupView_->superview() == container && popupView_->translatesAutoresizingMaskIntoConstraints()) {
        popupView_->setFrame(popupFrame());
    }
}

void PopupPresentationController::backdropTapped()
{
    // A second tap during a running dismissal is ignored.
    if (!dismissesOnBackdropTap || isBeingDismissed()) {
        return;
    }
    if (auto presenter = presentingViewController()) {
        // Set before dismiss(), because presentationDidEnd() reads it, and only with a presenter
        // at hand, so a tap that starts no dismissal leaves no mark.
        endedByBackdrop_ = true;
        presenter->dismiss(true);
    }
}

void PopupPresentationController::dismissPopup(std::function<void()> completion)
{
    // Through the presenter, so that whatever the popup presented goes with it.
    if (auto presenter = presentingViewController()) {
        presenter->dismiss(true, std::move(completion));
    } else {
        dismiss(true, std::move(completion)); // nothing to dismiss: the completion runs on the next drain
    }
}

void PopupPresentationController::presentationDidEnd()
{
    UIViewController::presentationDidEnd();
    // A handler may release the last outside reference to the controller; this one lasts until
    // both have run.
    auto self = sharedOf(this);
    // Read and cleared before the handlers run, so one that presents the popup again starts with a
    // clean flag.
    bool byBackdrop = std::exchange(endedByBackdrop_, false);
    // The popup may have been moved to another container by now, and then it is left there.
    if (popupView_ && viewIfLoaded() && popupView_->superview() == viewIfLoaded()) {
        popupView_->removeFromSuperview(); // free to be shown again
    }
    // Copies are called, so a handler can replace or clear these members without destroying the
    // function that is running.
    auto hook = dismissCompleteHook;
    auto hide = didHideHandler;
    if (byBackdrop && hook) {
        hook();
    }
    if (hide) {
        hide();
    }
}

std::shared_ptr<PopupPresentationController> PopupPresentationController::presenting(const UIView& view)
{
    // Climbs from the view itself towards the root, so with nested popups the innermost one is
    // returned.
    for (auto current = std::const_pointer_cast<UIView>(sharedOf(&view)); current; current = current->superview()) {
        if (auto popup = std::dynamic_pointer_cast<PopupPresentationController>(current->owningViewController())) {
            return popup;
        }
    }
    return nullptr;
}
