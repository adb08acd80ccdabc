#pragma once
// The fixture of the WebKit tests: a web view on the WebKit engine in a window, its navigations
// recorded,
// and one WebProxy for the whole program standing in for the internet (WebKit's data in
// memory: the loop's one context outlives every test's data folder). Waits are bounded in
// real time and end as soon as what they wait for has come.
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitEngine.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/support/WebProxy.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the web view's navigation and UI delegate was told; it allows every navigation.
class NavigationRecorder : public WKNavigationDelegate, public WKUIDelegate {
public:
    void decidePolicyFor(WKWebView& webView, const WKNavigationAction& action,
                         std::function<void(WKNavigationActionPolicy)> decisionHandler) override;
    void didFinish(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void didFail(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const NSError& error) override;
    void didFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation,
                                      const NSError& error) override;
    void webViewWebContentProcessDidTerminate(WKWebView& webView) override;
    void webViewAskedToPrint(WKWebView&) override { ++printsAsked; }

    std::vector<std::string> asked; // addresses the policy was asked for
    int finished = 0;
    std::vector<NSError> failures;
    std::vector<ContentProcessEnd> ended; // why the page's process ended, each time
    int printsAsked = 0;
};

class WebKitTest : public PlatformTest {
public:
    // The proxy every test of the program shares (made with the first test). Names resolve, for
    // the app's proxy, to 1.2.3.4 (public), but evil.test (127.0.0.1) and rebind.test (1.2.3.4
    // and 127.0.0.1).
    static WebProxy& web();

protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the address and waits until its page has finished (false: it failed or timed out).
    bool open(const std::string& url);
    // Runs a script in the page and waits for its value (nothing: it failed).
    std::optional<Json> evaluate(const std::string& script);
    // Waits until the script's value is true in the page.
    bool waitFor(const std::string& script);
    bool waitUntil(const std::function<bool()>& condition) { return RunLoop::main().runUntil(condition, kRealTimeBound); }
    // The centre of the first element the CSS selector finds, in the page's points.
    std::optional<CGPoint> centreOf(const std::string& selector);

    // The web view, on screen: in a window of the phone's size.
    std::shared_ptr<UIWindow> screen;
    std::shared_ptr<WKWebView> webView;
    std::shared_ptr<WebKitEngine> engine;
    std::shared_ptr<NavigationRecorder> navigations;
};
