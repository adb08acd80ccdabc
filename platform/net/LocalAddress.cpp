#include "platform/net/LocalAddress.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool localIPv4(std::uint32_t address) // host byte order
{
    const auto in = [&](std::uint32_t network, int bits) { return (address >> (32 - bits)) == (network >> (32 - bits)); };
    return in(0x7F000000, 8) || in(0x00000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) ||
           in(0xC0A80000, 16) || in(0xA9FE0000, 16);
}

bool localIPv6(const std::array<std::uint8_t, 16>& bytes)
{
    static constexpr std::array<std::uint8_t, 12> mappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    if (std::equal(mappedPrefix.begin(), mappedPrefix.end(), bytes.begin())) {
        return localIPv4((std::uint32_t(bytes[12]) << 24) | (std::uint32_t(bytes[13]) << 16) |
                         (std::uint32_t(bytes[14]) << 8) | std::uint32_t(bytes[15]));
    }
    const bool zeroPrefix = std::all_of(bytes.begin(), bytes.begin() + 15, [](std::uint8_t b) { return b == 0; });
    if (zeroPrefix && bytes[15] <= 1) {
        return true; // :: and ::1
    }
    return (bytes[0] & 0xFE) == 0xFC ||                       // fc00::/7
           (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80); // fe80::/10
}

} // namespace

bool isLocalAddress(const sockaddr& address)
{
    if (address.sa_family == AF_INET) {
        sockaddr_in v4;
        std::memcpy(&v4, &address, sizeof v4);
        return localIPv4(ntohl(v4.sin_addr.s_addr));
    }
    if (address.sa_family == AF_INET6) {
        sockaddr_in6 v6;
        std::memcpy(&v6, &address, sizeof v6);
        std::array<std::uint8_t, 16> bytes;
        std::memcpy(bytes.data(), &v6.sin6_addr, bytes.size());
        return localIPv6(bytes);
    }
    return false;
}

bool isLocalAddress(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2);
    }
    std::string written(text.substr(0, text.find('%'))); // a zone ("fe80::1%eth0") names no other address
    in_addr v4;
    if (inet_pton(AF_INET, written.c_str(), &v4) == 1) {
        return localIPv4(ntohl(v4.s_addr));
    }
    std::array<std::uint8_t, 16> v6;
    if (inet_pton(AF_INET6, written.c_str(), v6.data()) == 1) {
        return localIPv6(v6);
    }
    return false;
}

bool isLocalHost(std::string_view host)
{
    if (isLocalAddress(host)) {
        return true;
    }
    std::string name(host);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    return name == "localhost" || name.ends_with(".localhost");
}
