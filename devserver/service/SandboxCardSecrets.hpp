#pragma once
// The sandbox's card secrets (table card_secrets, one row per card of an account, apart from the
// card's row so that the card list never carries them): the card data a proven user may read,
// and what the user sends back of it.
//
// GET "/card/cvv", POST "/card/cvv/update" and POST "/card/changePIN" are made only by a proven
// sign-in, each spending its proof (`proven`, OperationProofs.hpp; GET "/card/cvv" of a card
// whose data the app fetches leaves it to the report that follows); a PIN change is what a code
// allows once (`once`: its repeat gets the first answer), while the card data are never answered
// from a kept copy.
// GET "/card/cvv" ("cardId") answers the account's card of that id: its "balance" (the card's own,
// as the card list carries it), "decimalPlaces" and "cardHolder", then
// - for a card of the issuing channel "UTGL" (exactly so), "channel" and "url": the card's data
//   are fetched from that address by the app;
// - for any other card, "cardNumber", "cardCvv", "expireMonth" and "expireYear" (and "channel"
//   and "url" when the record has them).
// POST "/card/cvv/update" ("cardId", "cardNumber", "cvv", "expireMonth", "expireYear") writes the
// five keys into that card's record; the same body again changes nothing more. An empty number
// or CVV is refused, so a failed fetch can never blank what is kept.
// POST "/card/changePIN" ("cardId", "pin") sets the PIN of an ACTIVE card (another status: 401
// naming it); the PIN must be six ASCII digits (else 401, nothing written) and only a salted
// digest of it is kept, never the digits. The same PIN again changes nothing.
// Another account's card, or none, is refused with code 401 "Card not found"; a card without a
// secret record with 401 "Card data not available".
#include "devserver/service/BehaviourTable.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace devserver {

class Store;
struct SandboxState;

// The card-data record of the account's card of `cardId` becomes the JSON object (the keys of
// SandboxCardSecrets::setCardData), replacing the one it had; false, and nothing written, when
// it is no such object. The caller has checked that the card is the account's.
bool keepCardData(Store& store, std::int64_t account, std::int64_t cardId, const nlohmann::json& record);

class SandboxCardSecrets {
public:
    SandboxCardSecrets(SandboxState& state, BehaviourTable& table);

    // The account's card of `cardId` gets the card-data record of the JSON object (keys
    // "cardHolder", "cardNumber", "cardCvv", "expireMonth", "expireYear", "decimalPlaces",
    // "channel", "url"), replacing the one it had; false, and nothing changed, when the account
    // has no such card or the text is not such an object.
    bool setCardData(const std::string& email, std::int64_t cardId, const std::string& recordJson);
    // The card-data record of the account's card as kept (a JSON object, the keys above that are
    // set), or "" when it has none.
    std::string cardData(const std::string& email, std::int64_t cardId);
    // Whether `pin` is the PIN of the account's card (false when it has none).
    bool isCardPIN(const std::string& email, std::int64_t cardId, const std::string& pin);

private:
    Answer cardCvv(const ReceivedRequest& request, const std::string& email);
    Answer cardCvvUpdate(const ReceivedRequest& request, const std::string& email);
    Answer cardPIN(const ReceivedRequest& request, const std::string& email);
    // Whether the account has a card of that id (its decimal text).
    bool hasCard(std::int64_t account, const std::string& cardId);

    SandboxState& state_;
};

} // namespace devserver
