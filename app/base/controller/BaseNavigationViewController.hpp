#pragma once
// The navigation controller of every stack of the app, made with its root screen:
//
//     auto navigation = make<BaseNavigationViewController>(make<WalletViewController>());
//
// The bar is white and opaque, with a dark 16-point Roboto title and no hairline under it.
// Every pushed screen (not the root) gets the app's back arrow as its left item, unless its
// navigation item hides the back button, and hides the tab bar while it is on top. The swipe
// back works from anywhere on the screen, not only from the left edge.
#include "platform/ui/controllers/UINavigationController.hpp"

#include <memory>

class BaseNavigationViewController : public UINavigationController {
public:
    using UINavigationController::UINavigationController;

    void viewDidLoad() override;
    void pushViewController(const std::shared_ptr<UIViewController>& viewController, bool animated) override;

    UIInterfaceOrientationMask supportedInterfaceOrientations() const override
    {
        return UIInterfaceOrientationMask::portrait;
    }
    UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override
    {
        return UIInterfaceOrientation::portrait;
    }

private:
    // The back arrow's action: pops the top screen, animated.
    void _backAction();
};
