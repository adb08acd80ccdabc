#pragma once
// The presenter of the app's own popups and sheets: a screen that shows a popup view over a
// dimmed backdrop, presented over the full screen (the screens below get no appearance
// callbacks).
//
//     auto popup = PopupPresentationController::create(confirmView, PopupPresentationController::Style::alert,
//                                                      PopupPresentationController::Transition::scaleAndFade);
//     if (!popup) return;
//     popup->didHideHandler = bindWeak(this, &Screen::popupClosed);
//     presenter->present(popup, true);
//     ...
//     popup->dismissPopup([] { /* after did-hide */ });   // the popup closes itself
//
// Placement: an alert is centred, as wide as the container less twice alertSideMargin, as high
// as popupView->systemLayoutSizeFitting() at that width; a sheet is as wide as the container,
// at the bottom, as high as its frame (else its fitting height), with no inset of its own. The
// popup is placed when presented and again at every layout pass of the container (a popup whose
// height changes calls invalidateIntrinsicContentSize() or setNeedsLayout() on its superview);
// a popup may instead constrain itself inside the container.
//
// Ending: dismissCompleteHook runs only after a dismissal the controller starts itself, a tap
// on the backdrop (while dismissesOnBackdropTap): the hook, then didHideHandler. Any other
// dismissal (dismissPopup(completion), popup->dismiss(true, completion), the presenter's
// dismiss, a replaced window root) runs didHideHandler, then its completion, never the hook:
// a block given both as hook and completion runs once. didHideHandler runs once per dismissal,
// after the presenter is free again (it may present anew from there); the popup view is then
// out of the container and may be shown again, by this controller or a new one. Requests made
// while a dismissal runs join it.
#include "platform/ui/controllers/UIViewController.hpp"

#include <functional>
#include <memory>

class UIView;

class PopupPresentationController : public UIViewController {
public:
    enum class Style { alert, actionSheet };
    enum class Transition { scaleAndFade, fade };

    // nullptr when the popup view is missing, or when failNextCreationForTesting() asked for a
    // failure.
    static std::shared_ptr<PopupPresentationController> create(std::shared_ptr<UIView> popupView, Style style,
                                                               Transition transition);
    // Test hook: the next create() fails.
    static void failNextCreationForTesting();

    // Prefer create(); the constructor only stores its arguments.
    PopupPresentationController(std::shared_ptr<UIView> popupView, Style style, Transition transition)
        : popupView_(std::move(popupView)), style_(style), transition_(transition)
    {
    }
    ~PopupPresentationController() override;

    const std::shared_ptr<UIView>& popupView() const { return popupView_; }
    Style style() const { return style_; }
    Transition transition() const { return transition_; }
    // The dimmed view under the popup (made with the view).
    const std::shared_ptr<UIView>& backdropView() const { return backdrop_; }

    // Set before presenting.
    std::function<void()> dismissCompleteHook;
    std::function<void()> didHideHandler;
    CGFloat alertSideMargin = 30;
    bool dismissesOnBackdropTap = true;

    // The popup asks to be closed (with whatever it presented); the completion runs after
    // didHideHandler.
    void dismissPopup(std::function<void()> completion = {});
    // Places the popup anew (after its size changed).
    void updatePopupLayout();
    // The frame the popup gets in the container now.
    CGRect popupFrame();

    // Whether a tap on the backdrop closes the popup (the desktop's Escape is such a tap): by
    // default dismissesOnBackdropTap; a subclass that handles the backdrop itself says.
    virtual bool closesOnBackdropTap() const { return dismissesOnBackdropTap; }

    // The presenter showing `view` (the popup view or a view inside it), or nullptr.
    static std::shared_ptr<PopupPresentationController> presenting(const UIView& view);

protected:
    void initialize() override;
    void loadView() override;
    void presentationWillBegin() override;
    void layoutChildViews() override;
    void presentationDidEnd() override;
    // A tap on the backdrop: by default dismisses when dismissesOnBackdropTap.
    virtual void backdropTapped();
    // For subclasses that build their popup view in initialize().
    void setPopupView(std::shared_ptr<UIView> view) { popupView_ = std::move(view); }

private:
    // Puts the popup view in the container (again, after an earlier showing).
    void attachPopup();

    std::shared_ptr<UIView> popupView_;
    Style style_;
    Transition transition_;
    std::shared_ptr<UIView> backdrop_;
    // The running dismissal was started by a tap on the backdrop.
    bool endedByBackdrop_ = false;
};
