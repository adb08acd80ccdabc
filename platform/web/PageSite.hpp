#pragma once
// Whose a page is, as a page process serves it (phone browsers' site isolation): a page process
// lays out the pages of one site alone, so that a page that took its process over reads nothing
// of another site's pages and makes the app fetch nothing for one. A site is the scheme and the
// registrable domain (HostShown.hpp) of the page's address, in lower case (the host itself where it
// has none: an IP address, "localhost"), and whether the page is held to public addresses (one
// reached from a public page never shares a process with one loaded afresh). An HTML text of the
// app's own (no address) is a site of its own.
//
//     pageSite(URL::fromString("https://a.example.co.uk/x"), true)  // "held https://example.co.uk"
#include "platform/foundation/URL.hpp"

#include <optional>
#include <string>

std::string pageSite(const std::optional<URL>& address, bool held);
