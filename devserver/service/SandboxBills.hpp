#pragma once
// The sandbox's card bills: table card_bills, one row per bill of an account's card asset (the
// bill record's fields as columns: "amount" signed decimal text, "currency", "symbol",
// "decimalPlaces", "icon", "status", "time" in milliseconds since 1970, "title"...). Titles are
// kept in English and every list answers them in the request's language (PeerTexts.hpp; a
// merchant's name has no row and stays as it is).
//
// GET "/cardAsset/fund/flow/recent" ("cardAssetId"): the bills of that card asset of the
// signed-in account stamped within the last 24 hours of the peer's clock, newest first (by time,
// then the later row), as a JSON array of bill records. A card asset that is not one of the
// account's cards gets code 401 and no data. It writes nothing.
//
// GET "/cardAsset/fund/flow/all" ("cardAssetId", "pageNo", "pageSize"): every bill of that card
// asset of the signed-in account, in the same order, one page of them as {"list": [...]} (a page
// past the end is an empty list; a page number or size that is no whole number of 1 or more
// counts as 1). Another account's card asset gets code 401. It writes nothing.
//
// GET "/cardAsset/billing" ("cardAssetId"): every bill of that card asset, in the same order, as
// a JSON array; another account's card asset gets code 401. GET "/cardAsset/fund/flow/allCards"
// ("pageNo", "pageSize"): the bills of all the account's cards together, in the same order, one
// page of them as {"list": [...]}. Neither writes anything.
#include "devserver/service/BehaviourTable.hpp"

#include <cstdint>
#include <string>

class Decimal;

namespace devserver {

struct SandboxState;

// Records a successful bill of a money operation of the peer's now on the card of that row of
// table cards: the signed amount (into the card above zero) in the card's currency, symbol,
// places and icon, under `title`. The caller's transaction holds it with the movement; whether
// it was written.
bool recordCardBill(SandboxState& state, std::int64_t cardRow, const Decimal& amount, const std::string& title);

class SandboxBills {
public:
    SandboxBills(SandboxState& state, BehaviourTable& table);

    // The bills of the account's card asset become those of the JSON array (any order: they are
    // sent newest first), in one transaction; false, and nothing changed, when the account has
    // no card of that cardAssetId or the text is not an array of bill records.
    bool setCardBills(const std::string& email, std::int64_t cardAssetId, const std::string& billsJson);
    // Every bill of the account's card asset, newest first (a JSON array).
    std::string cardBills(const std::string& email, std::int64_t cardAssetId);

private:
    Answer recentBills(const ReceivedRequest& request, const std::string& email);
    Answer billPage(const ReceivedRequest& request, const std::string& email);
    Answer allBills(const ReceivedRequest& request, const std::string& email);
    Answer allCardsPage(const ReceivedRequest& request, const std::string& email);
    // Whether the account has a card of the card asset given as decimal text.
    bool ownsCardAsset(std::int64_t account, const std::string& cardAssetId);

    SandboxState& state_;
};

} // namespace devserver
