#pragma once
// Navigations of a web view and the navigation delegate that hears of them.
//
// Every navigation (a load from code, a link the page follows, an HTML text) first asks the
// delegate's decidePolicyFor, whose decision handler must be called exactly once: the web view
// takes the first answer, logs and ignores any later one, and cancels a navigation whose
// handler was dropped unanswered (with a log line). Delegate members have the platform's
// defaults: allow, ignore, and default handling of challenges.
#include "platform/foundation/NSError.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/web/URLAuthenticationChallenge.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class WKWebView;

enum class WKNavigationActionPolicy { cancel, allow };

enum class WKNavigationType { linkActivated, formSubmitted, backForward, reload, formResubmitted, other };

// Where a frame's document comes from: scheme, host and port (0: the scheme's default). A
// document with no such place (an HTML text loaded without a base address, "about:blank") has an
// empty scheme and host.
struct WKSecurityOrigin {
    std::string protocol;
    std::string host;
    int port = 0;

    // The origin of a document at this address: empty for an address without a host.
    static WKSecurityOrigin of(const std::optional<URL>& url);
    bool operator==(const WKSecurityOrigin&) const = default;
};

// The frame a navigation, a panel or a script message comes from.
struct WKFrameInfo {
    bool isMainFrame = true;
    URLRequest request;
    WKSecurityOrigin securityOrigin;
};

struct WKNavigationAction {
    URLRequest request; // its url may be absent
    WKNavigationType navigationType = WKNavigationType::other;
    WKFrameInfo sourceFrame;
    // The frame to navigate: the page's top frame, or a frame inside it. An engine that cannot
    // always tell which frame navigates says the top frame only where it knows (WebKit's: a
    // load of the app's own, or a person's gesture known to be in the top frame).
    WKFrameInfo targetFrame;
    // A person's tap or key started it; a script's own navigation (or a frame's) is not.
    bool isUserInitiated = true;
};

// One navigation, by identity.
class WKNavigation : public NSObject {
public:
    WKNavigation() = default;
};

// Held weakly by the web view. The platform's webView(_:decidePolicyFor:decisionHandler:) is
// decidePolicyFor(webView, action, decisionHandler): each member is named after its first
// label after the web view.
class WKNavigationDelegate {
public:
    virtual ~WKNavigationDelegate() = default;

    virtual void decidePolicyFor(WKWebView& webView, const WKNavigationAction& navigationAction,
                                 std::function<void(WKNavigationActionPolicy)> decisionHandler);
    virtual void didStartProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&) {}
    virtual void didFinish(WKWebView&, const std::shared_ptr<WKNavigation>&) {}
    // A navigation that failed after it started to commit.
    virtual void didFail(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError&) {}
    // A navigation that failed before (unknown host, refused connection, refused certificate).
    virtual void didFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError&) {}
    // The completion takes the first answer only, like the decision handler; dropped
    // unanswered it cancels the challenge.
    virtual void didReceive(WKWebView& webView, const URLAuthenticationChallenge& challenge,
                            std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)>
                                completionHandler);
    virtual void webViewWebContentProcessDidTerminate(WKWebView&) {}
    // The page asked to download a file (a response sent as an attachment, a download link): the
    // engine refused it, nothing was saved; the delegate may say so.
    virtual void didRefuseDownload(WKWebView&, const std::optional<URL>&) {}
};
