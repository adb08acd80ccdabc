#pragma once
// The wallet tab's root screen. (Its place only: the wallet feature builds the screen.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

class WalletViewController : public BaseViewController, public RootViewControllerDelegate {
public:
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}
};
