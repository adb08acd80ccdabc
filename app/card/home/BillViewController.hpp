#pragma once
// The list of one card's bills, made without arguments with card set before the push (the card
// home's "See All" opens it). No navigation title; the bar and the list on
// Color::lightBackground1(). One BillCell per bill, in the server's order, twenty a page: the
// view's load starts the pull-down, which asks for page 1; a pull-down reloads from page 1, the
// load-more footer asks for the next page. Appearing again reloads nothing; tapping a row does
// nothing.
//
// Each answer goes to the page it asked for (BaseTableViewController::handle): a pull-down
// supersedes every request in flight, whose answers are then dropped, and a load-more does not
// start while a pull-down is loading (the footer ends at once and its page is given back). A
// failed request is no page (handleFailure): the rows stay, a failed later page is asked for
// again by the next load-more, and an empty list shows the failure cover with "Retry". Without
// a card the pull-down ends at once, nothing is sent and the overlay stays as it was.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/model/CardModel.hpp"

#include <memory>
#include <optional>

class BillViewController : public BaseTableViewController {
public:
    std::optional<CardModel> card;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;

private:
    void setupViews();
    // The request of a pull-down (page 1) or of the footer (the next page).
    void request();
    void loadMore();
};
