#pragma once
// The card detail page, made without arguments with `model` set before the push (the router's
// detail route, the card tab's carousel and the card face do so). A list screen without a
// navigation bar: its header holds a back button, the title "Detail", the card face and under it
// the card-benefit block (DetailEquityView, its top 12 under the face's bottom, in a container
// that starts at the face's middle): statusBarHeight() + 411 high on a 375-point screen; its rows
// are the operations of the card's style (u_styleConfig->operations: none without a card or a
// style) that its status lets through (operationsAllowed, CardStatus.hpp, as the card tab's
// tiles: a cancelled card or one not yet active offers no PIN, deposit, withdraw, lock, card data
// or phone row; the lock row of a LOCKED card reads as CardOperation::unlock(), "Unlock", on the
// same route), as DetailOperationCell rows 64 high that join
// into one block (the first row rounds its top corners, the last its bottom corners, a single row
// all four, the rows between none), with 24 points under the last.
//
// A row tap opens cardRouteLink(the operation's `router`, cardId) through Router::router
// ("?cardId=" or, when the route holds a query already, "&cardId="); the page performs no card action
// and sends no request itself. The header and the rows show `model` as it was handed over until
// the card cache is reloaded (the card routes do so after a lock, a suspension or a sign-for; a
// money operation through AccountChanges.hpp): then the page takes the cached card of the same
// cardId, gives it to the face and the benefit block and reloads its rows, so a lock shows at
// once. A card no longer cached stays as it was.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/model/CardModel.hpp"

#include <memory>
#include <optional>
#include <vector>

class CardView;
class DetailEquityView;
struct CardOperation;

class CardDetailViewController : public BaseTableViewController {
public:
    CardModel model;

    void viewDidLoad() override;

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void cardsReloaded();
    // The rows for `model` as it is now.
    std::vector<CardOperation> operations() const;

    std::shared_ptr<CardView> cardView_;
    std::shared_ptr<DetailEquityView> equity_;
};
