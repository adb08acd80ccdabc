#include "platform/web/PageHolding.hpp"

#include "platform/net/LocalAddress.hpp"

namespace page_holding {

bool heldAfter(bool held, const std::optional<URL>& url)
{
    return held || (url && url->host() && !url->host()->empty() && !isLocalHost(*url->host()));
}

std::optional<URL> shownAddress(const std::optional<URL>& url)
{
    return url && url->absoluteString() == "about:blank" ? std::nullopt : url;
}

} // namespace page_holding
