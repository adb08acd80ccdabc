/*
 * Turns a client's address text into the networks it counts for, and checks or records attempts
 * against them. networksOf brings the address to one written form, and kFigures gives each scope
 * its row name and its limits. networkWait and recordFromNetworks walk the same list with the same
 * key and holder, so what one writes the other finds. Asking for the wait records nothing: a
 * caller asks first and records the attempt in a second call.
 */
#include "devserver/service/NetworkBounds.hpp"

#include "devserver/store/AttemptLog.hpp"
#include "devserver/store/CodeStore.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace devserver {

namespace {

struct Figures {
    Network::Scope scope;
    const char* name; // the attempts' "holder" column: the scope of the row's network
    int sends;
    int wrongPasswords;
    int signUps;
};

// figuresOf relies on finding a row for the scope it is given, so a scope added to Network::Scope
// needs a row here. The names are stored as the holder of the attempts: changing one would part
// the new rows from those already kept.
constexpr std::array<Figures, 5> kFigures = {{
    {Network::Scope::address, kAddressScopeName, kSendsPerAddressPerHour, kWrongPasswordsPerAddressPerHour,
     kSignUpsPerAddressPerDay},
    {Network::Scope::ipv4Slash24, "/24", kSendsPerNetworkPerHour, kWrongPasswordsPerNetworkPerHour,
     kSignUpsPerNetworkPerDay},
    {Network::Scope::ipv6Slash64, "/64", kSendsPerNetworkPerHour, kWrongPasswordsPerNetworkPerHour,
     kSignUpsPerNetworkPerDay},
    {Network::Scope::ipv6Slash48, "/48", kSendsPerWideNetworkPerHour, kWrongPasswordsPerWideNetworkPerHour,
     kSignUpsPerWideNetworkPerDay},
    {Network::Scope::machine, "machine", kSendsPerNetworkPerHour, kWrongPasswordsPerNetworkPerHour,
     kSignUpsPerNetworkPerDay},
}};

const Figures& figuresOf(Network::Scope scope)
{
    return *std::find_if(kFigures.begin(), kFigures.end(), [scope](const Figures& row) { return row.scope == scope; });
}

// The text of an address of `family`, with the bits past `bits` cleared, and "/bits" when it is
// a prefix.
std::string written(int family, const unsigned char* bytes, std::size_t size, int bits, bool prefix)
{
    unsigned char kept[16] = {};
    std::memcpy(kept, bytes, size);
    for (std::size_t i = 0; i < size; ++i) {
        const int left = bits - static_cast<int>(i) * 8;
        kept[i] &= left >= 8 ? 0xFF : left <= 0 ? 0x00 : static_cast<unsigned char>(0xFF << (8 - left));
    }
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(family, kept, text, sizeof text);
    return prefix ? std::string(text) + "/" + std::to_string(bits) : std::string(text);
}

} // namespace

std::vector<Network> networksOf(const std::string& address)
{
    unsigned char bytes[16] = {};
    if (inet_pton(AF_INET6, address.c_str(), bytes) == 1) {
        static constexpr unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        static constexpr unsigned char kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        // Tested before the general IPv6 case, which would otherwise give ::1 a /64 and a /48
        // instead of the machine's network.
        if (std::memcmp(bytes, kLoopback, sizeof kLoopback) == 0) {
            return {{Network::Scope::address, "::1"}, {Network::Scope::machine, kMachineNetworkKey}};
        }
        if (std::memcmp(bytes, kMapped, sizeof kMapped) != 0) {
            return {{Network::Scope::address, written(AF_INET6, bytes, 16, 128, false)},
                    {Network::Scope::ipv6Slash64, written(AF_INET6, bytes, 16, 64, true)},
                    {Network::Scope::ipv6Slash48, written(AF_INET6, bytes, 16, 48, true)}};
        }
        std::memmove(bytes, bytes + 12, 4);
    } else if (inet_pton(AF_INET, address.c_str(), bytes) != 1) {
        return {{Network::Scope::address, address}};
    }
    if (bytes[0] == 127) {
        return {{Network::Scope::address, written(AF_INET, bytes, 4, 32, false)}, {Network::Scope::machine, kMachineNetworkKey}};
    }
    return {{Network::Scope::address, written(AF_INET, bytes, 4, 32, false)},
            {Network::Scope::ipv4Slash24, written(AF_INET, bytes, 4, 24, true)}};
}

NetworkFigure sendsPerHour(Network::Scope scope)
{
    return {figuresOf(scope).sends, CodeStore::kHourMilliseconds};
}

NetworkFigure wrongPasswordsPerHour(Network::Scope scope)
{
    return {figuresOf(scope).wrongPasswords, CodeStore::kHourMilliseconds};
}

NetworkFigure signUpsPerDay(Network::Scope scope)
{
    return {figuresOf(scope).signUps, AttemptLog::kLongestWindow};
}

std::optional<NetworkWait> networkWait(const AttemptLog& attempts, const std::string& kind, const std::string& address,
                                       NetworkFigure (*figure)(Network::Scope), std::int64_t now)
{
    std::optional<NetworkWait> longest;
    for (const Network& network : networksOf(address)) {
        const NetworkFigure bound = figure(network.scope);
        const std::int64_t wait = attempts.wait(kind, {{"subject", network.key}, {"holder", figuresOf(network.scope).name}},
                                                {{bound.count, bound.window}}, now);
        // Every network is asked, since a later one may hold longer than the first that holds. On
        // equal waits the earlier, narrower network stays the one named. Waits of 5 minutes for
        // the address and 20 for its /24 give 20 minutes and the /24's scope.
        if (wait > 0 && (!longest || wait > longest->wait)) {
            longest = NetworkWait{wait, network.scope};
        }
    }
    return longest;
}

void recordFromNetworks(AttemptLog& attempts, const std::string& kind, const std::string& address, std::int64_t now)
{
    for (const Network& network : networksOf(address)) {
        attempts.record(kind, network.key, figuresOf(network.scope).name, now);
    }
}

} // namespace devserver
