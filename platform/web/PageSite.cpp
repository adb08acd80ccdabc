/*
 * Reduces a page's address to a lower-case key that is equal for pages of one site.
 */
#include "platform/web/PageSite.hpp"

#include "platform/net/HostShown.hpp"

#include <algorithm>
#include <cctype>

std::string pageSite(const std::optional<URL>& address, bool held)
{
    // An address without a host lands here too, whatever `held` says; lacking "://", this key
    // equals no other.
    if (!address || !address->host() || address->host()->empty()) {
        return "the app's own";
    }
    const std::string& host = *address->host();
    std::string site = std::string(held ? "held " : "") + address->scheme().value_or("") + "://" +
                       registrableDomain(host).value_or(host);
    std::transform(site.begin(), site.end(), site.begin(), [](unsigned char c) { return std::tolower(c); });
    return site;
}
