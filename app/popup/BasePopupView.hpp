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
    // also makes it the controller's dismiss-complete hook (an empty block clears the hook).
    // It runs at most once: a dismissal that runs it empties it, so a popup shown again starts
    // without one. A block stored on a popup that is still waiting stays until it runs.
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
    // Closes the popup; `block` runs once, after it is gone and the queue has moved on. A popup
    // that is not on screen stays where it is (in the queue, if it waits there) and keeps the
    // block as its dismissBlock. While a dismissal runs (begun here or by a backdrop tap),
    // further calls do nothing: the first block stays, and it alone runs.
    virtual void dismiss(std::function<void()> block = nullptr);
    // A dismissal of the popup has begun and not yet completed. Popups whose buttons act at
    // once, while still on screen, guard their taps with it.
    bool isDismissing() const;

protected:
    void initialize() override;

private:
    friend class BasePopupViewGroup;

    // Sets the width.
    void setupViews();
    // Presents the popup (the queue calls it when the popup reaches its head) from the top of the
    // presenter's chain of presented screens; false when it could not be presented: no screen to
    // present it, no controller, or a refusal. A popup that was not presented, or has hidden,
    // lets go of the screen and the config it was given.
    bool show();
    // The controller's did-hide report: the queue moves on.
    void didHide();
    // The controller's dismiss-complete hook: runs and empties dismissBlock.
    void runDismissBlock();
    void releasePresentationArguments();

    std::function<void()> dismissBlock_;
    std::weak_ptr<PopupPresentationController> alertController_;
    Style type_ = Style::alert;
    std::shared_ptr<UIViewController> controller_;
    Config config_;
    // A dismissal asked for through dismiss(block) is under way.
    bool dismissing_ = false;
};
