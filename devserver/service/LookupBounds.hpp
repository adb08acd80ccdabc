#pragma once
// Bounds on looking up other users (GET "/user/info/profile", the payee look-up, which needs a
// sign-in, and a transfer to a payee the account has not paid nor found, SandboxTransfers.hpp),
// so that no client learns which addresses and ids hold accounts, and their records, by asking
// for one after another: an account looks up at most kLookupsPerAccountPerHour in any hour, over
// all its sign-ins. A look-up past it is answered kParamError, "Too many look-ups by this account;
// try again in N minutes" (a hold, Answer::tellsWait), whether or not it would have found anyone,
// and nothing is read. The counts are rows of the store (AttemptLog kind "lookup").
//
// No bound of a network holds look-ups: every local client of the peer, the app included, comes
// from a loopback address, and an address or a network is shared by strangers (a household, a
// carrier's NAT), so such a bound would let one account's look-ups hold its neighbours'. What
// keeps accounts made one after another from multiplying one client's look-ups is how fast
// accounts can be made: each needs an e-mail code, and strangers' codes are bounded per network
// (NetworkBounds.hpp).
#include "devserver/http/Answer.hpp"

#include <cstdint>
#include <optional>

namespace devserver {

struct SandboxState;

inline constexpr int kLookupsPerAccountPerHour = 60;

// The refusal of one more look-up by `account` at the peer's clock; nothing, and the look-up
// counted, when it may be made.
std::optional<Answer> lookupRefusal(SandboxState& state, std::int64_t account);

} // namespace devserver
