#pragma once
// Which pages are the app's own, and so may hear what only the app's pages may hear (the
// sign-in token). A page is trusted when the origin of its address (scheme, host and port,
// default ports filled in, scheme and host compared without case) is the origin of the API
// base address or of the web base address (BaseUrl), and that origin is https; or plain http
// on a loopback host (127.0.0.1, ::1, localhost) when that same loopback origin is the
// configured base address (the local server peer of tests and demo runs). A page loaded from
// an HTML text ("about:blank"), a page without an address and every other origin are not.
//
// A script message is judged by the frame that posted it (isTrustedFrame), not by the page's
// address: a third party's frame inside one of the app's pages is not the app's.
#include "platform/foundation/URL.hpp"
#include "platform/web/WKNavigation.hpp"

#include <optional>
#include <string>
#include <vector>

// Against the configured base addresses (BaseUrl::manager()).
bool isTrustedPage(const std::optional<URL>& address);
// Against the given base addresses.
bool isTrustedPage(const std::optional<URL>& address, const std::vector<std::string>& baseAddresses);
// Whether the frame's origin is one of the app's own (against the configured base addresses).
bool isTrustedFrame(const WKFrameInfo& frame);
