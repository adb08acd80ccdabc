#pragma once
// Whether an address is this machine's or its local network's: what a page from the public
// internet must not make the app fetch (probing the network the phone is on).
//
// Local: loopback (127.0.0.0/8, ::1), unspecified (0.0.0.0/8, ::, which reach this machine),
// private (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16, fc00::/7) and link-local (169.254.0.0/16,
// fe80::/10); an IPv4-mapped IPv6 address is judged as its IPv4 address.
#include <string_view>

struct sockaddr;

// A socket address (AF_INET or AF_INET6; any other family is not local).
bool isLocalAddress(const sockaddr& address);
// An address written as text ("10.1.2.3", "fe80::1", "[::1]"); false for anything that is not
// an IP address.
bool isLocalAddress(std::string_view text);
// Whether the host of an address names a local address by itself: a local IP address, or
// "localhost" or a name under it ("app.localhost"), in any case, with or without a final dot.
// A name that resolves to a local address is only found when it is resolved (HTTPRequest's
// publicAddressesOnly).
bool isLocalHost(std::string_view host);
