/*
 * Keeps the list of cards in one shared object and refreshes it, or a single balance in it, from
 * the network. The static methods reach the list through manager(), also inside their answers, so
 * they work on the list as it is when the answer arrives. findCard() looks in the list first and
 * falls back to updateCards().
 */
#include "app/card/CardsManager.hpp"

#include "app/account/UserManager.hpp"
#include "app/common/ListRefresh.hpp"
#include "app/extensions/AmountRescale.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/NumericReadings.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/UserDefaults.hpp"

#include <algorithm>

namespace {

ProcessGlobal<CardsManager>& cardsManagerGlobal()
{
    static ProcessGlobal<CardsManager> global([] { return make<CardsManager>(); });
    return global;
}

} // namespace

std::optional<CardModel> CardsManager::cached(std::int64_t cardId)
{
    const auto& cards = manager().cards;
    auto found = std::find_if(cards.begin(), cards.end(), [&](const CardModel& card) { return card.cardId == cardId; });
    // Hands out a copy, so the result stays valid when a later refresh or a sign-out replaces or
    // empties the list.
    return found == cards.end() ? std::nullopt : std::optional<CardModel>(*found);
}

CardsManager& CardsManager::manager()
{
    return cardsManagerGlobal().get();
}

void CardsManager::initialize()
{
    NSObject::initialize();
    // The hook holds a weak reference, so registering it does not keep this object alive.
    UserManager::manager().addSignOutReset([weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->cards.clear();
        }
    });
}

bool CardsManager::isSecurity() const
{
    return UserDefaults::standard().boolForKey(defaultsKey(UserDefaultsKeys::security));
}

void CardsManager::setIsSecurity(bool security)
{
    UserDefaults::standard().set(PlistValue(security), defaultsKey(UserDefaultsKeys::security));
    // Posted after the value is stored, so an observer that calls isSecurity() reads the new one.
    post(NotificationKeys::cardSecurity);
}

void CardsManager::updateCards(std::function<void()> completion)
{
    refreshList<CardModel>(
        API::cardList(), true,
        [](const std::vector<CardModel>& cards) {
            // The list is replaced before the notification goes out, so observers find the new
            // cards when they look.
            manager().cards = cards;
            post(reloadedNotification);
        },
        std::move(completion));
}

void CardsManager::updateBalance(std::int64_t cardAssetId, std::function<void()> completion)
{
    API::cardBalance(std::to_string(cardAssetId))
        .apiRequest<CommonResponse>(
            [cardAssetId, completion](const APIModel<CommonResponse>& model, std::int64_t code, const std::string&) {
                const CommonResponse* envelope = model.asEnvelope();
                // Stays null when there is no envelope, no data or data that is not a string; the
                // old balance is then kept.
                const std::string* balance = envelope && envelope->data ? envelope->data->asString() : nullptr;
                if (Common::isSuccess(code) && balance) {
                    auto& cards = manager().cards;
                    // Searched when the answer arrives, since the list may have changed since the
                    // request; a card no longer there is skipped.
                    auto card = std::find_if(cards.begin(), cards.end(),
                                             [&](const CardModel& c) { return c.cardAssetId == cardAssetId; });
                    if (card != cards.end()) {
                        card->balance = rescaled(*balance, card->decimalPlaces);
                    }
                }
                if (completion) {
                    completion();
                }
            });
}

void CardsManager::findCard(const std::string& cardId, std::function<void(const std::optional<CardModel>&)> completion)
{
    const std::int64_t id = integerValue(cardId);
    if (!manager().cards.empty()) {
        if (auto card = cached(id)) {
            completion(card);
            return;
        }
    }
    Common::showLoading();
    // The completion runs after a failed reload too, so the indicator goes away and the caller
    // gets whatever the kept list holds.
    updateCards([id, completion] {
        Common::hideLoading();
        completion(cached(id));
    });
}
