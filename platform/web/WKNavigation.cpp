/*
 * Gives delegates that override nothing their answers, calling the handler at once, and derives a
 * document's origin from its address.
 */
#include "platform/web/WKNavigation.hpp"

void WKNavigationDelegate::decidePolicyFor(WKWebView&, const WKNavigationAction&,
                                           std::function<void(WKNavigationActionPolicy)> decisionHandler)
{
    decisionHandler(WKNavigationActionPolicy::allow);
}

void WKNavigationDelegate::didReceive(
    WKWebView&, const URLAuthenticationChallenge&,
    std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)> completionHandler)
{
    completionHandler(URLSessionAuthChallengeDisposition::performDefaultHandling, std::nullopt);
}

WKSecurityOrigin WKSecurityOrigin::of(const std::optional<URL>& url)
{
    // An address lacking a scheme or host yields the empty origin; one with both but no port gets
    // port 0.
    if (!url || !url->scheme() || !url->host() || url->host()->empty()) {
        return {};
    }
    return {*url->scheme(), *url->host(), url->port().value_or(0)};
}
