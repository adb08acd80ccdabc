#pragma once
// The PIN change sheet of a card, shown as an action sheet through the popup queue:
//
//     make<PINSheet>(card)->showPopup(BasePopupView::Style::actionSheet);
//
// (Its card only: the PIN change feature builds the sheet.)
#include "app/card/model/CardModel.hpp"
#include "app/popup/BasePopupView.hpp"

class PINSheet : public BasePopupView {
public:
    explicit PINSheet(CardModel card) : card_(std::move(card)) {}

    const CardModel& card() const { return card_; }

private:
    CardModel card_;
};
