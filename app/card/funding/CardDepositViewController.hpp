#pragma once
// The card deposit page: money from a wallet asset (the chip) onto a card. Made without
// arguments; an opener sets the card (setCard) before the push, or none: the page then takes the
// first ACTIVE card of the card cache as it stands when the view loads, without refreshing it
// (none: the row stays empty and Confirm sends nothing). The amount entry is in its default
// style; Confirm is enabled only while the amount is above zero, the card can hold it exactly
// (within one currency nothing is converted, so an amount finer than the card keeps, 0.005 USD
// onto a card of cents, is refused here as the server refuses it) and no deposit is in flight.
// The page itself: CardFundingViewController.hpp.
#include "app/card/funding/CardFundingViewController.hpp"

class CardDepositViewController : public CardFundingViewController {
public:
    void viewDidLoad() override;

protected:
    std::string navigationTitle() const override;
    void cardDidChange() override;
    bool confirmEnabled(const std::string& amount, const std::optional<AssetBalanceModel>& asset) const override;
    API request(const CardModel& card, const std::string& amount, const AssetBalanceModel& asset) const override;
    std::string successSubtitle() const override;
};
