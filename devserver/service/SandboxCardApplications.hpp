#pragma once
// The sandbox's card applications: POST "/card/apply" (token required), kept in table
// card_applications beside the card each one made.
//
// The body names a card product of GET "/card/all/credit" ("categoryId"), one of the account's
// wallet assets that pays ("payAssetId") and the issuing fee in that asset ("issuingFee", a
// decimal text of zero or more). The service computes the fee itself: the product's fee (USD)
// charged in the paying asset at the seeded rate of its currency to USD, rounded up at the
// asset's places (Conversion.hpp: chargeAtRate; 9.90 USD at 1.0842 USD per EUR is 9.14 EUR);
// an "issuingFee" of another value is refused (401, "The issuing fee is <fee> <currency>"), as
// is an asset whose currency has no rate to USD. In the request's one transaction the fee leaves
// the asset's balance (Money.hpp: sendOut; nothing moves for a zero fee) and the account gets
// a new card of the product in "PENDING_ISSUE", with a new cardId and cardAssetId and a balance
// of "0", which the card list shows from then on. The keys "cardSuffix", "embossedName",
// "needDelivery", "addressId" and "clientCardPhoto" are recorded with the application as sent; a
// card applied for with an "embossedName" has it as its "cardHolder", in capitals, from then on
// (CardLife.hpp: cardHolderName), so that its face shows the name while it is made.
//
// Refused with 401 and nothing changed: an unknown product or asset, a fee that is no decimal
// text or not the service's, and a fee above the balance ("Insufficient balance").
//
// The same application again (the same keys with the same values, from the same account) while
// the card the first one made is still "PENDING_ISSUE" is the app trying again after a
// time-out: it answers success and changes nothing, no second card and no second fee. The row is
// also `once` (BehaviourTable.hpp).
#include "devserver/service/BehaviourTable.hpp"

#include <string>

namespace devserver {

struct SandboxState;

class SandboxCardApplications {
public:
    SandboxCardApplications(SandboxState& state, BehaviourTable& table);

    // The account's applications, oldest first, as a JSON array of records with the keys sent
    // and the "cardId" each made ("needDelivery" a Boolean; keys not sent are left out).
    std::string cardApplications(const std::string& email);

private:
    Answer apply(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver
