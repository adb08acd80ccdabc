#pragma once
// Bounds per network: what strangers may do from one network over any hour, counted for the
// client's address and for the prefixes it lies in, each with its own figure, so that many
// addresses of one network (an IPv6 /64 holds billions) share its count, and a stranger fills
// no count that holds anyone on another network:
//
//   scope        code sends   wrong passwords   (in any hour)   accounts made (in any day)
//   address          60             50                               60
//   IPv4 /24        120            100                              120
//   IPv6 /64        120            100                              120
//   IPv6 /48        240            200                              240
//   the machine     120            100                              120
//
// The machine's own addresses (127.0.0.0/8 and ::1, the loopback) are one network, "loopback",
// instead of their /24s: a local client that hops across 127.x buys nothing. (The app reaches
// the peer it starts on a line of its own, whose requests come from no network address and
// count as one address of their own: what other local clients do fills none of its counts.)
//
// (Accounts made are bounded so that making accounts does not multiply one client's look-ups,
// which are bounded per account, LookupBounds.hpp: a day's accounts are the hour's codes, so a
// client makes accounts 24 times slower than codes would let it. Fifty sign-ups of a long soak
// from the app's own address fit in a day.)
//
// An IPv4 address written as IPv6 (::ffff:a.b.c.d) counts as the IPv4 address; a text that is
// no address (a record made by hand) is one address of its own. The counts are rows of the
// store (AttemptLog.hpp), one per scope, keyed by the address or the prefix in its one written
// form ("198.51.100.0/24", "2001:db8:1:2::/64").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class AttemptLog;

inline constexpr int kSendsPerAddressPerHour = 60;
inline constexpr int kSendsPerNetworkPerHour = 120;     // an IPv4 /24, an IPv6 /64
inline constexpr int kSendsPerWideNetworkPerHour = 240; // an IPv6 /48
inline constexpr int kWrongPasswordsPerAddressPerHour = 50;
inline constexpr int kWrongPasswordsPerNetworkPerHour = 100;
inline constexpr int kWrongPasswordsPerWideNetworkPerHour = 200;
inline constexpr int kSignUpsPerAddressPerDay = 60;
inline constexpr int kSignUpsPerNetworkPerDay = 120;     // an IPv4 /24, an IPv6 /64
inline constexpr int kSignUpsPerWideNetworkPerDay = 240; // an IPv6 /48

// The scope name of the rows that name the address itself: one such row per attempt, whatever
// the networks around it.
inline constexpr const char* kAddressScopeName = "address";
// The key of the machine's one network (Scope::machine), for its IPv4 and IPv6 addresses alike.
inline constexpr const char* kMachineNetworkKey = "loopback";

struct Network {
    enum class Scope { address, ipv4Slash24, ipv6Slash64, ipv6Slash48, machine };
    Scope scope;
    std::string key;
};

// The address's networks, the address itself first.
std::vector<Network> networksOf(const std::string& address);

// The figure of each kind of attempt for a network of that scope: its count and its window.
struct NetworkFigure {
    int count;
    std::int64_t window; // milliseconds
};
NetworkFigure sendsPerHour(Network::Scope scope);
NetworkFigure wrongPasswordsPerHour(Network::Scope scope);
NetworkFigure signUpsPerDay(Network::Scope scope);

// The wait at `now` before one more attempt of `kind` may come from the address (the longest of
// its networks' waits, with the network that holds it); nothing when none holds it.
struct NetworkWait {
    std::int64_t wait;
    Network::Scope scope;
};
std::optional<NetworkWait> networkWait(const AttemptLog& attempts, const std::string& kind, const std::string& address,
                                       NetworkFigure (*figure)(Network::Scope), std::int64_t now);

// One attempt of `kind` from the address at `now`, counted for each of its networks.
void recordFromNetworks(AttemptLog& attempts, const std::string& kind, const std::string& address, std::int64_t now);

} // namespace devserver
