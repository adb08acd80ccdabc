/*
 * Fills in the shared funding page for moving money from a card to the asset on the chip, with the
 * card's balance as the cap.
 */
#include "app/card/funding/CardWithdrawViewController.hpp"

#include "app/card/funding/DepositAmountView.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"

void CardWithdrawViewController::initialize()
{
    CardFundingViewController::initialize();
    amountView(); // made with the page, so that it follows the first card
}

std::string CardWithdrawViewController::navigationTitle() const
{
    return RS::withdraw();
}

std::optional<std::string> CardWithdrawViewController::cardRowTitle() const
{
    return RS::withdraw_Card();
}

void CardWithdrawViewController::amountStyle(DepositAmountView& amountView)
{
    amountView.toWalletStyle();
}

void CardWithdrawViewController::cardDidChange()
{
    // Without a card the entry returns at once and keeps the former card's cap and currency.
    amountView()->updateCardWhenToWalletStyle(card());
}

bool CardWithdrawViewController::confirmEnabled(const std::string& amount, const std::optional<AssetBalanceModel>&) const
{
    // The cap and the decimal places are left to amountFits(), which the base page checks beside
    // this.
    return isGreatThan(amount, "0");
}

API CardWithdrawViewController::request(const CardModel& card, const std::string& amount,
                                        const AssetBalanceModel& asset) const
{
    // The request names the card by cardAssetId, written as text, not by the cardId used for the
    // card cache.
    return API::cardWithdraw(std::to_string(card.cardAssetId), amount, asset.assetId);
}

std::string CardWithdrawViewController::successSubtitle() const
{
    return RS::withdraw_Successful();
}
