#pragma once
// The card withdraw page: money from a card back into a wallet asset (the chip). Made without
// arguments, with the card set (setCard) before the push: the withdraw route makes it only
// after the asset cache is loaded, since the chip reads the cache when the page is made. It
// takes no card of its own. The row is titled "Withdraw card"; the amount entry, made with the
// page, is in its to-wallet style and follows every change of the card (its balance is the cap,
// its currency the field's, the estimate line what the asset receives). Confirm is enabled
// while the amount is above zero and no withdraw is in flight.
// The page itself: CardFundingViewController.hpp.
#include "app/card/funding/CardFundingViewController.hpp"

class CardWithdrawViewController : public CardFundingViewController {
protected:
    void initialize() override;
    std::string navigationTitle() const override;
    std::optional<std::string> cardRowTitle() const override;
    void amountStyle(DepositAmountView& amountView) override;
    void cardDidChange() override;
    bool confirmEnabled(const std::string& amount, const std::optional<AssetBalanceModel>& asset) const override;
    API request(const CardModel& card, const std::string& amount, const AssetBalanceModel& asset) const override;
    std::string successSubtitle() const override;
};
