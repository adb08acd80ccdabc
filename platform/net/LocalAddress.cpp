#include "platform/net/LocalAddress.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using IPv6Bytes = std::array<std::uint8_t, 16>;

// One block of an address registry: its first address as written, its prefix length, and
// whether an address in it is reachable beyond the network it is used in.
struct Block {
    const char* address;
    int bits;
    bool global;
};

// The IANA IPv4 Special-Purpose Address Registry (iana-ipv4-special-registry), every entry with
// its "Globally Reachable" column, and multicast (IANA's multicast registry: no group is a host
// to fetch from). The most specific block an address falls in decides; an address in none is
// public.
constexpr Block kIPv4Blocks[] = {
    {"0.0.0.0", 8, false},        // "this network" (0.0.0.0/32 "this host" within it)
    {"10.0.0.0", 8, false},       // private use
    {"100.64.0.0", 10, false},    // shared address space (carrier-grade NAT)
    {"127.0.0.0", 8, false},      // loopback
    {"169.254.0.0", 16, false},   // link local
    {"172.16.0.0", 12, false},    // private use
    {"192.0.0.0", 24, false},     // IETF protocol assignments (DS-Lite, dummy, NAT64 discovery)
    {"192.0.0.9", 32, true},      // port control protocol anycast
    {"192.0.0.10", 32, true},     // traversal using relays around NAT anycast
    {"192.0.2.0", 24, false},     // documentation (TEST-NET-1)
    {"192.31.196.0", 24, true},   // AS112
    {"192.52.193.0", 24, true},   // automatic multicast tunneling
    {"192.168.0.0", 16, false},   // private use
    {"192.175.48.0", 24, true},   // AS112 direct delegation
    {"198.18.0.0", 15, false},    // benchmarking
    {"198.51.100.0", 24, false},  // documentation (TEST-NET-2)
    {"203.0.113.0", 24, false},   // documentation (TEST-NET-3)
    {"224.0.0.0", 4, false},      // multicast
    {"240.0.0.0", 4, false},      // reserved
    {"255.255.255.255", 32, false}, // limited broadcast
};

// The IANA IPv6 Special-Purpose Address Registry (iana-ipv6-special-registry), likewise, with
// what the IPv6 address space registry does not call global unicast: the deprecated site-local
// block and multicast. Its
// blocks that carry an IPv4 address (IPv4-mapped ::ffff:0:0/96, the IPv4/IPv6 translation
// prefix 64:ff9b::/96, 6to4 2002::/16, and the deprecated IPv4-compatible ::/96), and the
// IPv4-translated form of stateless translation (::ffff:0:0:0/96, RFC 2765, in no registry),
// are judged by that address instead (embeddedIPv4). Teredo (2001::/32), whose reach the registry leaves
// open, falls under the IETF protocol assignments' 2001::/23 and is not reached.
constexpr Block kIPv6Blocks[] = {
    {"::1", 128, false},            // loopback
    {"::", 128, false},             // unspecified
    {"64:ff9b:1::", 48, false},     // local-use IPv4/IPv6 translation
    {"100::", 64, false},           // discard only
    {"100:0:0:1::", 64, false},     // dummy prefix
    {"2001::", 23, false},          // IETF protocol assignments (Teredo, benchmarking within)
    {"2001:1::1", 128, true},       // port control protocol anycast
    {"2001:1::2", 128, true},       // traversal using relays around NAT anycast
    {"2001:1::3", 128, true},       // DNS-SD service registration protocol anycast
    {"2001:3::", 32, true},         // automatic multicast tunneling
    {"2001:4:112::", 48, true},     // AS112-v6
    {"2001:20::", 28, true},        // ORCHIDv2
    {"2001:30::", 28, true},        // drone remote ID
    {"2001:db8::", 32, false},      // documentation
    {"2620:4f:8000::", 48, true},   // AS112 direct delegation
    {"3fff::", 20, false},          // documentation
    {"5f00::", 16, false},          // segment routing (SRv6) SIDs
    {"fc00::", 7, false},           // unique local
    {"fe80::", 10, false},          // link-local unicast
    {"fec0::", 10, false},          // site-local (deprecated, still routed inside sites)
    {"ff00::", 8, false},           // multicast
};

// A block ready to match: its first address's bytes (4 for IPv4, 16 for IPv6).
struct Prefix {
    std::vector<std::uint8_t> bytes;
    int bits = 0;
    bool global = true;
};

std::vector<Prefix> parsed(const Block* blocks, std::size_t count, int family)
{
    std::vector<Prefix> prefixes;
    for (std::size_t i = 0; i < count; ++i) {
        Prefix prefix{std::vector<std::uint8_t>(family == AF_INET ? 4 : 16), blocks[i].bits, blocks[i].global};
        inet_pton(family, blocks[i].address, prefix.bytes.data());
        prefixes.push_back(std::move(prefix));
    }
    return prefixes;
}

bool startsWith(const std::uint8_t* address, const Prefix& prefix)
{
    const int whole = prefix.bits / 8;
    if (!std::equal(prefix.bytes.begin(), prefix.bytes.begin() + whole, address)) {
        return false;
    }
    const int rest = prefix.bits % 8;
    const auto mask = static_cast<std::uint8_t>(0xFF << (8 - rest));
    return rest == 0 || (address[whole] & mask) == (prefix.bytes[static_cast<std::size_t>(whole)] & mask);
}

// Whether the most specific block the address falls in is not globally reachable.
bool inLocalBlock(const std::uint8_t* address, const std::vector<Prefix>& prefixes)
{
    const Prefix* found = nullptr;
    for (const auto& prefix : prefixes) {
        if (startsWith(address, prefix) && (!found || prefix.bits > found->bits)) {
            found = &prefix;
        }
    }
    return found && !found->global;
}

bool localIPv4(const std::array<std::uint8_t, 4>& address)
{
    // Never destroyed: the proxy's connection threads may still judge an address as the process ends.
    static const auto& prefixes = *new std::vector<Prefix>(parsed(kIPv4Blocks, std::size(kIPv4Blocks), AF_INET));
    return inLocalBlock(address.data(), prefixes);
}

// The IPv4 address an IPv6 address carries by its form, if any.
std::optional<std::array<std::uint8_t, 4>> embeddedIPv4(const IPv6Bytes& bytes)
{
    const auto zeros = [&](std::size_t from, std::size_t to) {
        return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to),
                           [](std::uint8_t b) { return b == 0; });
    };
    const auto at = [&](std::size_t from) {
        return std::array<std::uint8_t, 4>{bytes[from], bytes[from + 1], bytes[from + 2], bytes[from + 3]};
    };
    if (zeros(0, 10) && bytes[10] == 0xFF && bytes[11] == 0xFF) {
        return at(12); // IPv4-mapped, ::ffff:a.b.c.d
    }
    if (zeros(0, 8) && bytes[8] == 0xFF && bytes[9] == 0xFF && zeros(10, 12)) {
        return at(12); // IPv4-translated, ::ffff:0:a.b.c.d
    }
    if (zeros(0, 12)) {
        return at(12); // IPv4-compatible, ::a.b.c.d (:: and ::1 land in 0.0.0.0/8)
    }
    if (bytes[0] == 0x00 && bytes[1] == 0x64 && bytes[2] == 0xFF && bytes[3] == 0x9B && zeros(4, 12)) {
        return at(12); // IPv4/IPv6 translation, 64:ff9b::a.b.c.d
    }
    if (bytes[0] == 0x20 && bytes[1] == 0x02) {
        return at(2); // 6to4, 2002:aabb:ccdd::/48
    }
    return std::nullopt;
}

bool localIPv6(const IPv6Bytes& bytes)
{
    if (const auto v4 = embeddedIPv4(bytes)) {
        return localIPv4(*v4);
    }
    // Never destroyed: the proxy's connection threads may still judge an address as the process ends.
    static const auto& prefixes = *new std::vector<Prefix>(parsed(kIPv6Blocks, std::size(kIPv6Blocks), AF_INET6));
    return inLocalBlock(bytes.data(), prefixes);
}

// An address written as text, read as the resolver reads it: IPv4 in every form it takes
// ("127.1", "0x7f000001", "2130706433"), or IPv6 (in brackets or not; a zone, "fe80::1%eth0",
// names no other address).
struct WrittenAddress {
    std::optional<std::array<std::uint8_t, 4>> v4;
    std::optional<IPv6Bytes> v6;
};

WrittenAddress readAddress(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
    }
    std::string written(text.substr(0, text.find('%')));
    WrittenAddress read;
    in_addr parsedV4;
    IPv6Bytes v6;
    if (inet_aton(written.c_str(), &parsedV4) != 0) {
        read.v4.emplace();
        std::memcpy(read.v4->data(), &parsedV4, read.v4->size());
    } else if (inet_pton(AF_INET6, written.c_str(), v6.data()) == 1) {
        read.v6 = v6;
    }
    return read;
}

} // namespace

bool isLocalAddress(std::string_view text)
{
    const WrittenAddress read = readAddress(text);
    return read.v4 ? localIPv4(*read.v4) : read.v6 && localIPv6(*read.v6);
}

bool isIPAddress(std::string_view text)
{
    const WrittenAddress read = readAddress(text);
    return read.v4 || read.v6;
}

bool isLocalHost(std::string_view host)
{
    // A final dot ends a name written whole, an address too ("127.0.0.1.").
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    if (isLocalAddress(host)) {
        return true;
    }
    std::string name(host);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name == "localhost" || name.ends_with(".localhost");
}
