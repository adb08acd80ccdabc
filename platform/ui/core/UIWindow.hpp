#pragma once
// The window: the root of the view tree on the screen, holding the root screen.
//
//     auto window = make<UIWindow>();                     // the screen's bounds
//     window->setBackgroundColor(UIColor::white());
//     window->setRootViewController(make<SplashScreen>());
//     window->makeKeyAndVisible();
//
// A window starts hidden; makeKeyAndVisible() shows it, makes it the application's key window,
// and makes the root screen appear. The root screen can be replaced at any time, without
// animation: the old root (and what it presented) disappears and leaves the window at once, so
// the old tree is released during the call unless something else holds it; the new root's
// view fills the window and appears, all before the call returns. Once the new root is in, the
// old presentations end as a dismissal would (a popup's did-hide handler runs, waiting dismiss
// completions run), so that they may present again from the new root.
//
// Touches: synthetic_touches and TouchDispatcher work on the window as on any root view.
#include "platform/ui/core/UIView.hpp"

#include <memory>

class UIViewController;

class UIWindow : public UIView {
public:
    // The screen's bounds (DeviceProfile).
    UIWindow();
    explicit UIWindow(CGRect frame) : UIView(frame) {}
    ~UIWindow() override;

    static CGRect screenBounds();

    bool isWindow() const override { return true; }

    void makeKeyAndVisible();
    bool isKeyWindow() const;

    const std::shared_ptr<UIViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<UIViewController> controller);

    // The device profile's insets of a full-screen window.
    UIEdgeInsets safeAreaInsets() const;

    // The responder with the focus in this window (UIResponder.hpp), or nullptr. endEditing()
    // (UIView) on the window makes it resign.
    std::shared_ptr<UIResponder> firstResponder() const { return firstResponder_.lock(); }

    // Keeps the keyboard area above views added later (popups presented while it shows).
    void didAddSubview(UIView* subview) override;

protected:
    void initialize() override;

private:
    friend class UIResponder;

    std::shared_ptr<UIViewController> root_;
    std::weak_ptr<UIResponder> firstResponder_;
};
