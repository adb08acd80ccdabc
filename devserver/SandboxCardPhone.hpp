#pragma once
// The sandbox's phone numbers of cards: POST "/card/changePhone" ("cardId", "countryCode",
// "mobilePhone") writes the dialling code and the number on the signed-in account's card of
// that cardId (columns country_code and mobile_phone of table cards), in the request's
// transaction. Refused with 401 and a message, nothing written: no such card of the account, or
// an empty value. The same request again writes the same values: nothing more changes.
#include "devserver/BehaviourTable.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace devserver {

struct SandboxState;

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
