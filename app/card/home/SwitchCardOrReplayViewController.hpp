#pragma once
// The card tab's first screen: it finds out whether the user has cards and then has the tab bar
// put the card list or the card-product offer in its place (BaseTabBarController::changeToCard,
// changeToApply). (Its place only: the card home feature builds the screen.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

class SwitchCardOrReplayViewController : public BaseViewController, public RootViewControllerDelegate {
public:
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}
};
