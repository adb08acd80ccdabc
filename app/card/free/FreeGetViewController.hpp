#pragma once
// The free-card activity page of one category. No screen of the app opens it and no route
// leads to it: an opener makes it, sets `categoryId` and pushes it on a navigation stack. So
// far it holds only the navigation bar's "Record" button, which pushes the user's records
// (FreeGetRecordViewController); the activity's own content grows here.
#include "app/base/table/BaseTableViewController.hpp"

#include <cstdint>
#include <optional>

class FreeGetViewController : public BaseTableViewController {
public:
    std::optional<std::int64_t> categoryId;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setupViews();
};
