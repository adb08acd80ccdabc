#pragma once
// Adopted by the tab bar's root screens: BaseViewController calls root_viewWillDidAppear() at
// the end of each of their appearances (isViewAppeared is already true) and
// root_viewWillDisappear() at each disappearance.
//
//     class WalletViewController : public BaseTableViewController, public RootViewControllerDelegate {
//         void root_viewWillDidAppear() override {}
//         void root_viewWillDisappear() override {}
//     };
class RootViewControllerDelegate {
public:
    virtual ~RootViewControllerDelegate() = default;
    virtual void root_viewWillDidAppear() = 0;
    virtual void root_viewWillDisappear() = 0;
};
