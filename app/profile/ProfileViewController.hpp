#pragma once
// The profile tab's root screen. (Its place only: the profile feature builds the screen.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

class ProfileViewController : public BaseViewController, public RootViewControllerDelegate {
public:
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}
};
