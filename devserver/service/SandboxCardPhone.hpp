#pragma once
// The sandbox's phone numbers of cards: POST "/card/changePhone" (made only by a proven sign-in,
// OperationProofs.hpp) ("cardId", "countryCode",
// "mobilePhone") writes the dialling code and the number on the signed-in account's card of
// that cardId (columns country_code and mobile_phone of table cards), in the request's
// transaction. Refused with 401 and a message, nothing written: no such card of the account, or
// an empty value. Refused with kVerifyCodeError ("verify the new number with an SMS code
// first"), nothing written, unless this account verified the number ("countryCode-mobilePhone",
// as the app sends it for its SMS code, compared in its one form: AddressKey.hpp) with PUT
// "/user/vcode/verify" and its token within the last kVerifiedPhoneMilliseconds (table
// verified_phones). The same request again writes the
// same values: nothing more changes.
#include "devserver/service/BehaviourTable.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace devserver {

struct SandboxState;

// How long a number verified with an SMS code may become a card's number.
constexpr std::int64_t kVerifiedPhoneMilliseconds = 10 * 60'000;

// The account verified the phone number `dest` ("+44-7700900123") with an SMS code now (kept in
// its one form).
void recordVerifiedPhone(SandboxState& state, std::int64_t account, const std::string& dest);

class SandboxCardPhone {
public:
    SandboxCardPhone(SandboxState& state, BehaviourTable& table);

    // The (countryCode, mobilePhone) of the account's card, as stored ("" for none); nothing
    // without such a card.
    std::optional<std::pair<std::string, std::string>> cardPhone(const std::string& email, std::int64_t cardId);

private:
    Answer changePhone(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver
