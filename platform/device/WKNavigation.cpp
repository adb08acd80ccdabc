/*
 * A delegate that overrides neither method allows every navigation and leaves every authentication
 * challenge to the default handling with no credential, answering both before the call returns.
 */
#include "platform/device/WKNavigation.hpp"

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
