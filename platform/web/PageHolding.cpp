/*
 * Carries a page's address and its holding from one navigation to the next: shownAfter picks the
 * case and uses the other two functions for a document judged by its own address.
 */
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

ShownPage shownAfter(const std::optional<ShownPage>& before, const std::optional<URL>& url, bool held, bool loadedByApp)
{
    const bool hasHost = url && url->host() && !url->host()->empty();
    if (hasHost || loadedByApp) {
        return ShownPage{shownAddress(url), heldAfter(held, url)};
    }
    if (before) {
        // Holding only ever adds up: a page already held stays so even when this navigation came
        // with held false.
        return ShownPage{before->address, before->held || held};
    }
    return ShownPage{std::nullopt, true}; // from nowhere the app knows: held
}

} // namespace page_holding
