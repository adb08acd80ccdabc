#pragma once
// The invite tab's root screen. (Its place only: the invitations feature builds the screen.)
#include "app/base/controller/BaseViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

class InviteViewController : public BaseViewController, public RootViewControllerDelegate {
public:
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}
};
