/*
 * Decides whether an address or a frame belongs to the app by comparing origins. originOf reduces
 * an address to a lower-case scheme and host with a port filled in, and the isTrustedPage that
 * takes a list compares the result with each base address. The other two checks lead there: one
 * supplies the configured addresses, and isTrustedFrame first rebuilds an address from the frame's
 * origin.
 */
#include "app/shell/web/TrustedPage.hpp"

#include "app/network/BaseUrl.hpp"

#include <algorithm>
#include <cctype>

namespace {

struct Origin {
    std::string scheme;
    std::string host;
    int port = 0;
    bool operator==(const Origin&) const = default;
};

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Only http and https have origins here; anything else (about:, data:, file:) has none.
std::optional<Origin> originOf(const URL& url)
{
    if (!url.scheme() || !url.host() || url.host()->empty()) {
        return std::nullopt;
    }
    Origin origin{lowered(*url.scheme()), lowered(*url.host()), 0};
    if (origin.scheme == "https") {
        // An https address without a port thus equals one that writes ":443".
        origin.port = url.port().value_or(443);
    } else if (origin.scheme == "http") {
        origin.port = url.port().value_or(80);
    } else {
        return std::nullopt;
    }
    return origin;
}

bool isLoopback(const std::string& host)
{
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

} // namespace

bool isTrustedPage(const std::optional<URL>& address, const std::vector<std::string>& baseAddresses)
{
    auto page = address ? originOf(*address) : std::nullopt;
    if (!page) {
        return false;
    }
    if (page->scheme != "https" && !(page->scheme == "http" && isLoopback(page->host))) {
        return false;
    }
    return std::any_of(baseAddresses.begin(), baseAddresses.end(), [&](const std::string& base) {
        auto url = URL::fromString(base);
        // page holds a value here, so a base without an origin (nullopt) cannot equal it.
        return url && originOf(*url) == page;
    });
}

bool isTrustedPage(const std::optional<URL>& address)
{
    const auto& base = BaseUrl::manager();
    std::vector<std::string> addresses;
    // Either domain may be unset; with neither, the list is empty and no page is trusted.
    for (const auto& domain : {base.frontDomain, base.webDomain}) {
        if (domain) {
            addresses.push_back(*domain);
        }
    }
    return isTrustedPage(address, addresses);
}

bool isTrustedFrame(const WKFrameInfo& frame)
{
    const auto& origin = frame.securityOrigin;
    if (origin.protocol.empty() || origin.host.empty()) {
        return false;
    }
    // Back to an address with the same origin; an IPv6 host goes in brackets.
    std::string host = origin.host.find(':') != std::string::npos && !origin.host.starts_with("[")
                           ? "[" + origin.host + "]"
                           : origin.host;
    std::string address = origin.protocol + "://" + host;
    // A port of 0 is left out, so that originOf fills in the scheme's default.
    if (origin.port != 0) {
        address += ":" + std::to_string(origin.port);
    }
    return isTrustedPage(URL::fromString(address + "/"));
}
