#pragma once
// The invitees of the signed-in user, twenty to a page: the total earned ("+" and the currency
// text of the statistics' totalProfit, of "0" without `model`, "--" for an empty total), the
// filter buttons "All" and "Card holder", and the rows (InviteRecordsCell.hpp). Opening, a
// pull-down and a filter tap load page 1; the footer loads the next page. Background
// Color::lightBackground1, no navigation title.
//
// Every request carries its filter and page and the base's load (pageRequest()): a filter tap
// ends a running refresh and starts the header's refresh, so the answer of the previous filter
// is of an older load and dropped, and the list always ends on the selected filter. The old rows
// stay until page 1 of the new filter arrives. A failure goes to the base's handleFailure (the
// rows stay, a failed later page is asked for again).
//
// The filter buttons both carry the Color::border border until the first tap; from then on the
// selected one carries Color::theme. Tapping the selected button loads page 1 again.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/invite/model/InviterModel.hpp"

#include <memory>
#include <optional>
#include <string>

class TitleValueLabelView;
class UIButton;
class UIControl;

class InviteRecordsViewController : public BaseTableViewController {
public:
    // Set by the opener before the screen loads; only totalProfit is read.
    std::optional<InviterModel> model;

    const std::shared_ptr<TitleValueLabelView>& titleView() const { return titleView_; }
    const std::shared_ptr<UIButton>& allButton() const { return allButton_; }
    const std::shared_ptr<UIButton>& cardholderButton() const { return cardholderButton_; }
    // "ALL" or "CARDHOLDER": the filter of the next request.
    const std::string& searchType() const { return searchType_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    std::shared_ptr<UIButton> filterButton(const std::string& title, std::string searchType);
    void select(const UIControl* button, std::string searchType);
    void request();

    std::shared_ptr<TitleValueLabelView> titleView_;
    std::shared_ptr<UIButton> allButton_;
    std::shared_ptr<UIButton> cardholderButton_;
    std::string searchType_ = "ALL";
};
