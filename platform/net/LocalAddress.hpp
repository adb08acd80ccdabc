#pragma once
// Whether an address is this machine's or its local network's: what a page from the public
// internet must not make the browser fetch (probing the network the phone is on). WebKit's
// engine and the web process extension judge a held page's requests by it, on the host as
// written.
//
// Local: every block of IANA's IPv4 and IPv6 special-purpose address registries that is not
// globally reachable (loopback, unspecified, private, shared NAT 100.64.0.0/10, link-local,
// benchmarking 198.18.0.0/15, documentation, reserved, unique local fc00::/7...), the deprecated
// site-local fec0::/10, and multicast (224.0.0.0/4, ff00::/8); the table is in
// LocalAddress.cpp). An IPv6 address that carries an IPv4 address (IPv4-mapped ::ffff:0:0/96,
// IPv4-translated ::ffff:0:0:0/96, IPv4-compatible ::/96, NAT64 64:ff9b::/96, 6to4 2002::/16)
// is judged as that IPv4 address.
#include <string_view>

// An address written as text ("10.1.2.3", "fe80::1", "[::1]", and IPv4 in the resolver's
// other forms: "127.1", "0x7f000001"); false for anything that is not an IP address.
bool isLocalAddress(std::string_view text);
// Whether the text is an IP address in any of those forms, local or not.
bool isIPAddress(std::string_view text);
// Whether the host of an address names a local address by itself: a local IP address, or
// "localhost" or a name under it ("app.localhost"), in any case, with or without a final dot.
// Nothing is resolved: a name that only resolves to a local address is not local here.
bool isLocalHost(std::string_view host);
