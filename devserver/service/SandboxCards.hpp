#pragma once
// The sandbox's cards: one row per card of an account (table cards: the card record's fields
// as columns, the balance among them, and the cancel reason once there is one), the card list
// and balance, the card products anyone may apply for (table card_products, the same list for
// every account, in the order seeded), and the operations that move a card between statuses (ACTIVE <-> LOCKED,
// ACTIVE <-> SUSPENDED, any live status -> CANCELED with its reason and its balance back in the
// wallet (CardCancellation.hpp), ARRIVED ->
// PENDING_ACTIVATION); a move the status does not allow, or another account's card, is refused
// with code 401. The lists and the card detail name cards and products, and title their tiles,
// rows and benefits, in the request's language (catalogue/PeerTexts.hpp).
//
// The list and the detail carry the card's number masked and its expiry hidden (CardMasking.hpp):
// the whole data come only from the proven GET "/card/cvv". The lock, suspension and
// cancellation are made only by a proven sign-in (`proven`, OperationProofs.hpp).
//
// GET "/card/detail" ("cardId") answers the account's card of that id as the card list carries
// it; POST "/card/cardProgress" ("cardId") answers where the card is in its life,
// {"cardId", "status"} (PENDING_ISSUE, PENDING_DELIVERY, DELIVERING, ARRIVED,
// PENDING_ACTIVATION, then ACTIVE...). Another account's card, or none: 401 "Card not found".
// Neither writes anything.
#include "devserver/service/BehaviourTable.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

namespace devserver {

struct SandboxState;

class SandboxCards {
public:
    SandboxCards(SandboxState& state, BehaviourTable& table);

    // The account's cards become those of the JSON array (its balances recorded as money that
    // came in from outside, those of the cards it replaces as money that went out); false, and
    // nothing changed, when the text is not an array of card records.
    bool setCards(const std::string& email, const std::string& cardsJson);
    // The balance of the account's card of that cardAssetId; false when there is none or the
    // balance is no number.
    bool setCardBalance(const std::string& email, std::int64_t cardAssetId, const std::string& balance);
    // The style (the JSON text of "styleConfig") of the account's card of that cardId; false when
    // the account has no such card.
    bool setCardStyle(const std::string& email, std::int64_t cardId, const std::string& styleConfig);
    // The account's cards as kept (a JSON array of the card list's records, their numbers and
    // expiries whole).
    std::string cards(const std::string& email);
    // The card products (the same for every account) become those of the JSON array, in its
    // order; false, and nothing changed, when the text is not an array of product records.
    bool setCardProducts(const std::string& productsJson);
    // The card products as the product list sends them (a JSON array).
    std::string cardProducts();

private:
    // The account's cards (as kept: the list masks them) and the products as the lists send
    // them, in English.
    nlohmann::json cardList(const std::string& email);
    nlohmann::json productList();
    // The account's card of that cardId (decimal text) as the card list sends it.
    std::optional<nlohmann::json> accountCard(const std::string& email, const std::string& cardId);
    Answer cardDetail(const ReceivedRequest& request, const std::string& email);
    Answer cardProgress(const ReceivedRequest& request, const std::string& email);
    Answer cardBalance(const ReceivedRequest& request, const std::string& email);
    Answer cardLock(const ReceivedRequest& request, const std::string& email);
    Answer cardSuspend(const ReceivedRequest& request, const std::string& email);
    Answer cardCancel(const ReceivedRequest& request, const std::string& email);
    // Moves the account's card of the request's "cardId" from one of `from` to `to`.
    Answer moveCard(const ReceivedRequest& request, const std::string& email, std::initializer_list<const char*> from,
                    const char* to);
    // The row of the account's card of the request's "cardId" when it is in one of `from`, else
    // the refusal.
    std::variant<std::int64_t, Answer> cardInStatus(const ReceivedRequest& request, const std::string& email,
                                                    std::initializer_list<const char*> from);
    // The card's new status, and the cancel reason when there is one.
    void setStatus(std::int64_t row, const char* status, const std::optional<std::string>& reason = std::nullopt);

    SandboxState& state_;
};

} // namespace devserver
