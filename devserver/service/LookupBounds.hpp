#pragma once
// Bounds on looking up other users (GET "/user/info/profile", the payee look-up, which needs a
// sign-in), so that no client learns which addresses hold accounts, and their records, by asking
// for one after another:
// - an account looks up at most kLookupsPerAccountPerHour in any hour, over all its sign-ins;
// - a network's look-ups, whatever account makes them, are bounded as its strangers' tries are
//   (NetworkBounds.hpp: 120 an hour from an address, 240 from an IPv4 /24 or IPv6 /64, 480 from
//   an IPv6 /48), so that making accounts does not multiply one client's look-ups.
// A look-up past a bound is answered kParamError, "Too many look-ups by this account; try again
// in N minutes" (or "… from this network address; …", "… from this network; …"), whether or not
// it would have found anyone, and nothing is read. The counts are rows of the store (AttemptLog
// kinds "lookup" and "network-lookup").
#include "devserver/http/Answer.hpp"

#include <cstdint>
#include <optional>

struct ReceivedRequest;

namespace devserver {

struct SandboxState;

inline constexpr int kLookupsPerAccountPerHour = 60;

// The refusal of one more look-up by `account` at the peer's clock; nothing, and the look-up
// counted, when it may be made.
std::optional<Answer> lookupRefusal(SandboxState& state, const ReceivedRequest& request, std::int64_t account);

} // namespace devserver
