#pragma once
// The base of every popup and sheet: a plain view, built in code by its subclass, shown by
// wrapping it in a PopupPresentationController presented over a screen, as a centred alert or
// as a sheet at the bottom edge. Popups go through one first-in-first-out queue
// (BasePopupViewGroup), so only one is on screen at a time.
//
//     auto popup = make<VersionUpdateAlert>(model, true);
//     popup->showPopup(PopupPresentationController::Style::alert, nullptr,
//                      [](PopupPresentationController& controller) { controller.dismissesOnBackdropTap = false; });
//     ...
//     popup->dismiss([] { /* runs once, after the popup is gone */ });
//
// A subclass builds its subviews in its own initialize(), after the base's, which has set the
// popup's width to the screen width times widthAdaptePercent().
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/core/UIView.hpp"

#include <functional>
#include <memory>

class UIViewController;

class BasePopupView : public UIView {
public:
    using Style = PopupPresentationController::Style;
    // The last adjustment of the presentation controller before it is presented.
    using Config = std::function<void(PopupPresentationController&)>;

    explicit BasePopupView(CGRect frame = {}) : UIView(frame) {}

    // Work to run once the popup has been dismissed. Setting it while the popup is on screen
    // also makes it the controller's dismiss-complete hook (nothing clears the hook).
    const std::function<void()>& dismissBlock() const { return dismissBlock_; }
    void setDismissBlock(std::function<void()> block);
    // Whether a tap on the dimmed background dismisses the popup; read when it is presented.
    bool backgoundTapDismissEnable = true;

    // The popup's width as a share of the screen width: 0.91 below 400 points, else 0.8.
    virtual CGFloat widthAdaptePercent() const;

    // Queues the popup; it is presented at once when no other popup is on screen, else after
    // the ones before it have hidden. Without `vc` it is presented by the screen on display when
    // its turn comes.
    virtual void showPopup(Style type = Style::alert, std::shared_ptr<UIViewController> vc = nullptr,
                           Config config = nullptr);
    // Closes the popup; `block` runs once, after it is gone. A popup that is not on screen stays
    // where it is (in the queue, if it waits there) and keeps the block as its dismissBlock.
    virtual void dismiss(std::function<void()> block = nullptr);

protected:
    void initialize() override;

private:
    friend class BasePopupViewGroup;

    // Sets the width.
    void setupViews();
    // Presents the popup (the queue calls it when the popup reaches its head); false when it
    // could not be presented: no screen to present it, no controller, or a refusal.
    bool show();

    std::function<void()> dismissBlock_;
    std::weak_ptr<PopupPresentationController> alertController_;
    Style type_ = Style::alert;
    std::shared_ptr<UIViewController> controller_;
    Config config_;
};
