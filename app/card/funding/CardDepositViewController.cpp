/*
 * Supplies the deposit side of the shared funding page: the card to start with, the title, the
 * rule for the confirm button, the request and the success text.
 */
#include "app/card/funding/CardDepositViewController.hpp"

#include "app/card/CardsManager.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/network/API.hpp"
#include "app/resources/R.hpp"

#include <algorithm>

void CardDepositViewController::viewDidLoad()
{
    // Runs before the base's viewDidLoad(), so the base loads with the card already chosen. A card
    // set earlier is kept; otherwise the first active one is taken, or none.
    if (!card()) {
        const auto& cards = CardsManager::manager().cards;
        auto active = std::find_if(cards.begin(), cards.end(),
                                   [](const CardModel& card) { return card.u_status == CardStatus::active; });
        setCard(active == cards.end() ? std::nullopt : std::optional<CardModel>(*active));
    }
    CardFundingViewController::viewDidLoad();
}

std::string CardDepositViewController::navigationTitle() const
{
    return RS::deposit();
}

void CardDepositViewController::cardDidChange()
{
    // The rule in confirmEnabled() depends on the card's currency and decimals.
    updateConfirmButton();
}

// With the asset in the card's currency, the amount must survive rounding down to the card's
// decimals: at 2 places 10.55 passes, while 10.559 becomes 10.55 and fails. For another currency,
// being above 0 is enough.
bool CardDepositViewController::confirmEnabled(const std::string& amount,
                                               const std::optional<AssetBalanceModel>& asset) const
{
    const bool sameCurrency = card() && asset && card()->currency == asset->currency;
    return isGreatThan(amount, "0") &&
           (!sameCurrency || isEqualTo(operation(amount, CommonOperationType::add, "0", card()->decimalPlaces,
                                                 RoundingMode::down),
                                       amount));
}

API CardDepositViewController::request(const CardModel& card, const std::string& amount,
                                       const AssetBalanceModel& asset) const
{
    return API::cardDeposit(std::to_string(card.cardAssetId), amount, asset.assetId);
}

std::string CardDepositViewController::successSubtitle() const
{
    return RS::deposit_Successful();
}
