#pragma once
// The card cache: the signed-in user's cards, which many screens read at once, and the
// balance-privacy flag (kept in the user defaults, so it survives a restart and a sign-out).
// A refresh replaces the whole list when the answer is good and keeps it otherwise; the cards
// are emptied at sign-out, and a list answer to a request sent before the latest sign-out or
// sign-in is dropped. Every reload that replaced the list posts reloadedNotification (no object)
// on the default centre, so that screens showing a card can show it as it is now. Main thread
// only.
#include "app/card/model/CardModel.hpp"
#include "platform/foundation/Object.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CardsManager : public NSObject {
public:
    static CardsManager& manager();

    std::vector<CardModel> cards;

    static constexpr const char* reloadedNotification = "cardsReloadedNotification";

    // The cached card of that cardId, if there is one.
    static std::optional<CardModel> cached(std::int64_t cardId);

    // Read from the user defaults (false when missing). Every assignment posts
    // NotificationKeys::cardSecurity, also when the value does not change.
    bool isSecurity() const;
    void setIsSecurity(bool security);

    // Reloads the card list. The completion runs after every answer.
    static void updateCards(std::function<void()> completion = nullptr);
    // Reloads one card's balance and writes it, re-scaled to the card's decimalPlaces, into the
    // first cached card of that cardAssetId. The completion runs after every answer.
    static void updateBalance(std::int64_t cardAssetId, std::function<void()> completion = nullptr);
    // The cached card whose cardId is the text's leading integer ("abc" looks for 0), at once;
    // otherwise the list is reloaded once, under the key window's loading indicator, and
    // searched again (absent when still missing).
    static void findCard(const std::string& cardId, std::function<void(const std::optional<CardModel>&)> completion);

protected:
    void initialize() override;
};
