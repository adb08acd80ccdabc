#pragma once
// The user's exchanges (ExchangeDetailCell rows), page by page as the server sends them:
// page 1 loads at once with the header refreshing; pull-down reloads page 1, load-more asks for
// the next page. A failed page goes to the base's failure path (rows kept, indicators ended,
// the same page asked again by the next load-more). Made without arguments.
#include "app/base/table/BaseTableViewController.hpp"

class ExchangeDetailViewController : public BaseTableViewController {
public:
    void viewDidLoad() override;

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    void request();
};
