#pragma once
// The customer-service list, "Customer Service": the support contacts of GET
// "/front/common/support", one ServiceCell each, fetched when the screen opens and at every
// pull-down; a tap opens the contact (ServiceModel::jump). Made without arguments; the profile
// tab's row and the service route push it.
//
// An answer with a list replaces the rows (an empty one shows the empty overlay). A failure
// (no answer, a code other than 200, data that is no list) ends the pull-down and keeps the rows;
// with none, the failure overlay shows ("Network error" with no answer, else "Load error").
#include "app/base/table/BaseTableViewController.hpp"

class ServiceViewController : public BaseTableViewController {
public:
    void viewDidLoad() override
    {
        BaseTableViewController::viewDidLoad();
        setupViews();
    }

    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    void request();
};
