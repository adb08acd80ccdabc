#pragma once
// The profile tab's root screen. (Its least form: the profile feature builds the screen.) It
// lists the rows that lead on from the tab, each a text row with an arrow whose tap opens its
// screen: "Address" pushes the address list in manage mode.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

class ProfileViewController : public BaseTableViewController, public RootViewControllerDelegate {
public:
    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}

    void viewDidLoad() override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;
};
