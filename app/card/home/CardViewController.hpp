#pragma once
// The card tab once the user has a card: a frame-built title bar (the title picture, the add
// button), then a table whose header holds the carousel of the user's cards and the balance
// panel of the centred card, and under it either the centred card's bills of the day ("Today
// Bills", one BillCell per bill) or, for a card that cannot be used yet or any more, its status
// panel as the table's footer. The navigation bar is hidden.
//
// Made without arguments; the tab bar sets cards before the view loads. setCards() hands the
// list to the carousel and, unless it is empty (which leaves everything as it was), keeps the
// current card by cardId (else the first, with the carousel silently on page 0). A current
// card:
// - of another cardId than before empties the bills at once (a late answer for the card before
//   is dropped: bills apply only while the cardAssetId they were asked for is current);
// - is shown by the balance panel, and the table header is built again when the panel's height
//   for it differs from the one the header was built with (once the view is loaded; the
//   carousel stays on its page);
// - with a status panel (statusModel) shows it as the footer and no section; without one, an
//   empty footer and a request for its bills, whose answer alone fills and reloads the table
//   (a failed one changes nothing).
// A user's scroll to another card makes it current, then refreshes its balance
// (CardsManager::updateBalance) and sets the cache's cards again.
//
// Every appearance refreshes the cards (and so asks for the bills again), and so does the server
// answering again after it could not be reached (ServerReach.hpp); the cards shown stay those
// the cache last held, and a refresh that found the server away tells so once. The screen
// never shows the empty overlay and has no pull-to-refresh. "See All" pushes BillViewController
// with the current card; the add button loads the card products under the indicator and pushes
// ApplyViewController with them (also when there are none). Every callback holds the screen
// weakly.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardStatusModel.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BalanceView;
class CardCycleView;

class CardViewController : public BaseTableViewController, public RootViewControllerDelegate {
public:
    const std::vector<CardModel>& cards() const { return cards_; }
    void setCards(std::vector<CardModel> cards);

    // Refreshes the card cache (CardsManager::updateCards), then sets cards from it, also after a
    // failed refresh, and runs `then` on the screen. With showLoading, the screen's own loading
    // indicator shows until then. Nothing happens in the completion once the screen is gone.
    void requestUserCardList(bool showLoading = true, std::function<void(CardViewController&)> then = nullptr);
    // Makes the first card of the list whose cardId `known` lacks (a card just applied for)
    // current and turns the carousel to it; nothing when every card is known.
    void showFirstCardNotIn(const std::vector<std::int64_t>& known);
    // Loads the current card's bills of the day (no indicator).
    void requestBillingList();
    // The add button: the card products, then the application's landing page.
    void add();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}

    int numberOfSections(UITableView& tableView) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int section) override;

protected:
    void setupTableHeaderViews() override;
    void showEmpty() override {}
    void hideEmpty() override {}

private:
    const std::shared_ptr<CardCycleView>& cardCycleView();
    const std::shared_ptr<BalanceView>& balance();
    // The status panel shown in place of the bills.
    std::shared_ptr<UIView> maskeFooter(const CardStatusModel& model);
    void setCurrentCard(const std::optional<CardModel>& card);
    // The carousel's report of the card a user's scroll centred.
    void scrollToCard(const CardModel& card);
    void setupTitleViews();
    void setupViews();
    void serverReachChanged();

    std::shared_ptr<CardCycleView> cardCycleView_;
    std::shared_ptr<BalanceView> balance_;
    std::vector<CardModel> cards_;
    std::optional<CardModel> currentCard_;
    // The balance panel's height in the table header now; none before the header is built.
    std::optional<CGFloat> headerBalanceHeight_;
};
