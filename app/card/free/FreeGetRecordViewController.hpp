#pragma once
// The user's free-card participations, one card per participation in the order of the answer
// (FreeGetRecordsCell for every status, FreeGetRecordsOngoingCell for a running one). Opening
// starts the pull-to-refresh header, which sends GET "/activity/cardFree/records"; every pull
// loads the whole list again (no paging). A list answer replaces the rows (an empty one shows
// "There is no data"); any other answer (a refusal, no answer, a success without a list) ends
// the refreshing and keeps the rows, so the user can pull again. The screen tells no failure
// itself: the request layer's toasts are the messages. Background Color::lightBackground1, a
// 36-point margin above the first card, no navigation title; rows do nothing when tapped.
#include "app/base/table/BaseTableViewController.hpp"

class FreeGetRecordViewController : public BaseTableViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    void request();
};
