#pragma once
// Whose address a host is, as a person must be able to read it: the registrable domain (the
// part under a public suffix that one owner registers, by the Public Suffix List: libpsl), and
// a host written for a line too narrow for it, cut so that its end always shows. A host is read
// from its end: "wallet.vorlix.com.sign-in.example.test" is example.test's, and a bar that cut
// it at its end would show the name it pretends to be.
//
//     shownHost("a.b.c.attacker-domain.test", 443, fits) // "…c.attacker-domain.test:443"
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The host as an address bar shows it, whatever form the address wrote it in: an IP address in
// its canonical form (IPv4 as a dotted quad, "1.2.3.4" of "16909060" or "0x1.2.0x304"; IPv6
// compressed in lower case, without brackets), a name in lower case ("public.test" of
// "PUBLIC.TEST").
std::string canonicalHost(std::string_view host);

// The registrable domain of a host name as written ("attacker-domain.test" of
// "help.attacker-domain.test", "example.co.uk" of "a.example.co.uk"; its letters as written, a
// final dot left out); nothing for a public suffix itself ("co.uk"), a name of one label
// ("localhost") or an IP address.
std::optional<std::string> registrableDomain(std::string_view host);

// The host as a line shows it (an IPv6 address in brackets, a port after it): whole when
// `fits` says it fits; else its registrable domain whole, after as many of the labels before
// it as fit, the rest cut from the start and marked "…" ("…customer-care.help.attacker-domain.test").
// An IP address is never cut, nor is the registrable domain, even where it does not fit by
// itself: the line must then shrink its text (it is the end that must be read). The cut is in
// the text, so what reads the screen reads what it shows.
std::string shownHost(std::string_view host, std::optional<int> port, const std::function<bool(std::string_view)>& fits);
