#pragma once
// What a cancelled card holds goes back to the wallet, in the cancellation's transaction: to the
// wallet asset that last topped the card up (cards.funded_from), else the account's asset of the
// card's currency, else its default asset. Across currencies the balance is converted at the
// currency rates and the credit rounded down to the asset's places (what no place can hold stays
// with the service). The card gets its bill, "Card cancelled" of the whole balance as a negative
// amount, and the asset its fund-flow row, "Card cancelled" (TOPUP) of the credit. A card with no
// balance moves nothing and gets no record.
#include "devserver/http/Answer.hpp"

#include <cstdint>
#include <optional>

namespace devserver {

struct SandboxState;

// Moves the balance of the card in row `cardRow` of table cards back to the wallet; nothing
// when it is done (or there was nothing to move), else the refusal, having moved nothing
// (no asset to take it, no rate to it). A record that cannot be written leaves the request's
// transaction to roll back.
std::optional<Answer> returnCardBalance(SandboxState& state, std::int64_t cardRow);

} // namespace devserver
