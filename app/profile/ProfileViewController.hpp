#pragma once
// The profile tab's root screen. For now it holds two rows. "KYC" with the identity status's text
// in its colour ("Unsubmitted" in grey without a status record), redrawn whenever the user
// information is reloaded: a tap with no status record does nothing; an unsubmitted or rejected
// user gets a new identity form, a user under review or approved the result page that says so.
// "Address" pushes the address list in manage mode. (The profile feature builds the screen's
// other rows.)
#include "app/base/table/BaseTableViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

class ProfileViewController : public BaseTableViewController, public RootViewControllerDelegate {
public:
    void viewDidLoad() override;
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void reload();
    void openKyc();
};
