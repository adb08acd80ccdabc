#pragma once
// A `once` route's form (BehaviourRow::reads): the fields it reads, each with how it reads it, and
// the request as the route reads it (readForm), read once. The route's behaviour gets that request
// and no other: only the fields of its form, each its first value in the form the route's own
// parser gives it (an amount as the number it is, an id as the number it names), so what tells a
// repeat (RepeatGuard.hpp) is made from the same reading the behaviour acts on, and a field the
// form does not name is one the behaviour cannot read: no list beside the reading can drift from
// it.
//
//     .reads = {{"cardAssetId", ReadField::As::id}, {"fromAssetId", ReadField::As::id},
//               {"fromAmount", ReadField::As::amount}}
//
// "1", "1.0", "01", "1." and "001.00" are one amount ("1"); "7" and "007" one id ("7"); "0xab…" and
// "0xAB…" one wallet address; a text a parser does not take stays as it came, for the route to
// refuse in its own words.
#include "devserver/http/ReceivedRequest.hpp"

#include <string>
#include <vector>

namespace devserver {

struct ReadField {
    enum class As {
        text,    // as it came
        id,      // a whole number of at most 18 digits (integerField): its decimal text
        amount,  // an amount (exactAmount): its plain decimal text
        decimal, // a decimal by its longest leading number (Decimal::fromString): its plain text
        address, // an e-mail address: as it came, told in one form whatever its case (addressKey)
        wallet,  // a USDT network's address: an EVM one in its one spelling whatever its case
                 // (canonicalAddress, CryptoAddress.hpp), any other as it came
        flag,    // "true", or "false" for any other text
    };
    const char* name;
    As as = As::text;
};

// The request as a route reads it, and what it asks: its route, stamp and values as read.
struct FormRead {
    ReceivedRequest request;
    std::string meaning;
};

// The request as the route of that form reads it. Without a form (a route that reads every field),
// the request as it came, told by every field and the query as the peer reads them (the first
// value of each key); a body the peer reads no stamped fields from (no form, one that does not
// decipher, a record made by hand with a body), by its bytes.
FormRead readForm(const ReceivedRequest& request, const std::vector<ReadField>& reads);

} // namespace devserver
