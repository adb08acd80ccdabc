#pragma once
// The bottom sheet in which the user picks the card money goes to (deposit) or comes from
// (withdraw). Its owner is the card row (DepositCardView), which makes it once and shows it
// again on every tap; the screens set cardSelectBlock.
//
// The rows are the ACTIVE cards of the card cache (CardsManager; a card of an unknown status
// counts as ACTIVE) taken at creation and never refreshed. The row whose cardNumber equals the
// current card's exactly shows the check mark (two equal numbers: both); no current card marks
// none. Assigning `card` reloads nothing.
//
// A row tap, in this order: `card` becomes the row's card, the rows reload, cardSelectBlock runs
// with that card while the sheet is still on screen, then the dismissal starts. A tap on the
// background closes it without a call and keeps `card`.
//
// Its frame, 72-point rows, is every picker sheet's (PickerSheetFrame.hpp): the height fixed at
// creation for at most 5 rows, the table scrolling only with more. The title is "Received Card"
// on both screens.
#include "app/card/model/CardModel.hpp"
#include "app/popup/BasePopupView.hpp"
#include "platform/ui/lists/UITableViewDelegate.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class UILabel;
class UITableView;

class DepositCardSheet : public BasePopupView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr std::size_t maxVisibleRows = 5;

    DepositCardSheet();

    std::function<void(const CardModel&)> cardSelectBlock;
    std::optional<CardModel> card;

    int numberOfRowsInSection(UITableView& tableView, int section) override;
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAt(UITableView& tableView, const IndexPath& indexPath) override;

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<UIView> indicatorView_;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<UILabel> titleL_;
    std::vector<CardModel> datas_;
};
