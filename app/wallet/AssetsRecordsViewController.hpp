#pragma once
// The fund-flow records of one wallet asset, opened with `asset` set before the push (the
// detail page's Record; the transfer screens open it without one). The month, type and totals
// header (AssetsRecordsHeaderView.hpp) stands above the table, 24 from the top; the rows
// (AssetsRecordsCell.hpp) start 16 below it, with pull-to-refresh and load-more. The title is
// the asset's currency; each appearance paints the bar Color::lightBackground1() and reloads
// nothing.
//
// Requests: on load the totals (GET "/asset/incomeAndSpend") then page 1 (GET "/asset/fundflow",
// the header's month and type, APIManager::pagesize rows); a header change page 1 then the
// totals; a pull-down page 1 only; a load-more the next page only. Each page request is its
// load's (BaseTableViewController::pageRequest): a header change or a pull-down starts a new
// load, so an answer of an older month, type or pull reaches nothing. A failed page is no page:
// handleFailure keeps the rows, ends both indicators and puts a failed load-more's page back;
// without rows the failure overlay shows instead of "There is no data". Only the answer to the
// latest totals request, and only while its month is still chosen, reaches the header; a failed
// one leaves the line as it was.
//
// Without an asset nothing is ever requested and no overlay shows; a pull-down or load-more
// ends its indicator at once.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <cstdint>
#include <memory>
#include <optional>

class AssetsRecordsHeaderView;

class AssetsRecordsViewController : public BaseTableViewController {
public:
    std::optional<AssetBalanceModel> asset;

    const std::shared_ptr<AssetsRecordsHeaderView>& header() const { return header_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    void reload();
    void requestIncomeAndSpend();
    void requestFundFlow();

    std::shared_ptr<AssetsRecordsHeaderView> header_;
    std::uint64_t totalsRequests_ = 0;
};
