/*
 * Runs a web view on the WebKit engine for tests and turns its asynchronous callbacks into calls
 * that wait. SetUp installs one recorder as both navigation and UI delegate, and its callbacks
 * only add to its counters and lists, so open() judges a load by comparing them with values taken
 * beforehand. evaluate() runs the main loop until the script has answered or the time bound is
 * reached; waitFor() and centreOf() are built on it.
 */
#include "tests/webkit/WebKitTest.hpp"

#include "platform/web/webkit/WebKitLoop.hpp"

void NavigationRecorder::decidePolicyFor(WKWebView&, const WKNavigationAction& action,
                                         std::function<void(WKNavigationActionPolicy)> decisionHandler)
{
    // A request without a URL is recorded as an empty text, so every decision leaves one entry.
    asked.push_back(action.request.url ? action.request.url->absoluteString() : std::string());
    decisionHandler(WKNavigationActionPolicy::allow);
}

void NavigationRecorder::didFinish(WKWebView&, const std::shared_ptr<WKNavigation>&)
{
    ++finished;
}

void NavigationRecorder::didFail(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError& error)
{
    failures.push_back(error);
}

void NavigationRecorder::didFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&,
                                                      const NSError& error)
{
    failures.push_back(error);
}

void NavigationRecorder::webViewWebContentProcessDidTerminate(WKWebView& webView)
{
    // An end for which the web view gives no reason is counted as a crash.
    ended.push_back(webView.contentProcessEnd().value_or(ContentProcessEnd::crashed));
}

WebProxy& WebKitTest::web()
{
    // Never destroyed: WebKit's network process may still hold a connection at the end.
    static WebProxy* proxy = [] {
        auto* made = new WebProxy();
        WebKitLoop::keepDataInMemoryForTesting();
        WebKitLoop::setProxyForTesting(made->address(), [](const std::string& name) {
            // The tests' names: one of loopback, one of a public and a loopback address (a
            // rebinding name), and every other name public.
            if (name == "evil.test") {
                return std::vector<std::string>{"127.0.0.1"};
            }
            if (name == "rebind.test") {
                return std::vector<std::string>{"1.2.3.4", "127.0.0.1"};
            }
            return std::vector<std::string>{"1.2.3.4"};
        });
        return made;
    }();
    return *proxy;
}

void WebKitTest::SetUp()
{
    PlatformTest::SetUp();
    // Must precede the engine, so that the proxy and in-memory data are set before the first one
    // is made.
    web();
    engine = std::make_shared<WebKitEngine>();
    webView = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, engine);
    navigations = std::make_shared<NavigationRecorder>();
    webView->setNavigationDelegate(navigations);
    webView->setUIDelegate(navigations);
    screen = make<UIWindow>(CGRect{0, 0, 375, 667});
    screen->setHidden(false); // shown, as a key window is
    screen->addSubview(webView);
    engine->resize({375, 667}, 1);
}

void WebKitTest::TearDown()
{
    webView.reset();
    engine.reset();
    screen.reset();
    // Lets work still queued on the main loop run before the base fixture is torn down.
    RunLoop::main().runUntilIdle();
    PlatformTest::TearDown();
}

bool WebKitTest::open(const std::string& url)
{
    const int before = navigations->finished;
    const std::size_t failed = navigations->failures.size();
    webView->load(URLRequest(*URL::fromString(url)));
    // A failure also ends the wait, so a failed load does not use up the time bound. With finished
    // at 2 before such a load, the second comparison is 2 > 2 and the result is false.
    return waitUntil([&] { return navigations->finished > before || navigations->failures.size() > failed; }) &&
           navigations->finished > before;
}

std::optional<Json> WebKitTest::evaluate(const std::string& script)
{
    bool answered = false;
    std::optional<Json> value;
    webView->evaluateJavaScript(script, [&](std::optional<Json> result, std::optional<NSError> error) {
        answered = true;
        if (!error) {
            // A script that succeeds without a value gives an empty Json, which keeps it apart
            // from a failed one.
            value = result ? *result : Json();
        }
    });
    waitUntil([&] { return answered; });
    return value;
}

bool WebKitTest::waitFor(const std::string& script)
{
    return waitUntil([&] {
        // The text must be an expression: "document.title" becomes "!!(document.title)", true once
        // the title is not empty. A script that fails counts as not yet true and is tried again.
        auto value = evaluate("!!(" + script + ")");
        return value && value->asBool() && *value->asBool();
    });
}

std::optional<CGPoint> WebKitTest::centreOf(const std::string& selector)
{
    // Dumping the selector as Json quotes and escapes it for the script. A selector that matches
    // nothing makes the script throw, so the result is nothing. A box with left 10 and width 100
    // gives x = 60.
    auto value = evaluate("(() => { const r = document.querySelector(" + Json(selector).dump() +
                          ").getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    const auto* point = value ? value->asArray() : nullptr;
    if (!point || point->size() != 2 || !(*point)[0].asDouble() || !(*point)[1].asDouble()) {
        return std::nullopt;
    }
    return CGPoint{*(*point)[0].asDouble(), *(*point)[1].asDouble()};
}
