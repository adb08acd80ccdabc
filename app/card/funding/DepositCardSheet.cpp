/*
 * Lists a filtered copy of the card cache and remembers the pick as a whole card, not as a row
 * number. Each cell works out its mark by comparing its card number with the current card's, so a
 * tap has to store the new card before it reloads the table. Row indexes refer to the filtered
 * copy and not to positions in the cache.
 */
#include "app/card/funding/DepositCardSheet.hpp"

#include "app/base/cell/ClassLevel.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/funding/DepositCardSheetCell.hpp"
#include "app/popup/PickerSheetFrame.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <algorithm>

namespace {

// Keeps the cache's order: if the first and third of three cards are active, row 1 is the card at
// cache index 2.
std::vector<CardModel> activeCards()
{
    std::vector<CardModel> active;
    for (const auto& card : CardsManager::manager().cards) {
        if (card.u_status == CardStatus::active) {
            active.push_back(card);
        }
    }
    return active;
}

} // namespace

DepositCardSheet::DepositCardSheet() : datas_(activeCards()) {}

void DepositCardSheet::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void DepositCardSheet::setupViews()
{
    auto frame = buildPickerSheetFrame(*this, RS::received_Card(), ::rowHeight<DepositCardSheetCell>(), datas_.size(),
                                       {AnyClass::of<DepositCardSheetCell>()});
    indicatorView_ = frame.indicatorView;
    titleL_ = frame.titleL;
    table_ = frame.table;
}

int DepositCardSheet::numberOfRowsInSection(UITableView&, int)
{
    return static_cast<int>(datas_.size());
}

std::shared_ptr<UITableViewCell> DepositCardSheet::cellForRowAt(UITableView& tableView, const IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<DepositCardSheetCell>(
        tableView.dequeueReusableCell(cellID<DepositCardSheetCell>(), indexPath));
    const CardModel& rowCard = datas_.at(static_cast<std::size_t>(indexPath.row));
    cell->setCard(rowCard);
    // The empty check comes first, so the card number is read only when a current card exists.
    cell->selectedImageView()->setHidden(!card || card->cardNumber != rowCard.cardNumber);
    return cell;
}

void DepositCardSheet::didSelectRowAt(UITableView&, const IndexPath& indexPath)
{
    // The rows may still receive a tap while the sheet is leaving; it must neither change the card
    // nor report again.
    if (isDismissing()) {
        return; // one pick per showing
    }
    card = datas_.at(static_cast<std::size_t>(indexPath.row));
    table_->reloadData();
    if (cardSelectBlock) {
        auto block = cardSelectBlock;
        block(*card);
    }
    // Nothing is left to do on completion, as the pick was already reported above.
    dismiss([] {});
}
