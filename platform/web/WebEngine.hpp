#pragma once
// The engine behind a WKWebView: what loads pages, runs their scripts and keeps their history.
// The web view is the model the app talks to (delegates, message handlers, observable page
// state); the engine does the work and reports back through WebEngineHost, which the web view
// implements. The web view guarantees the once-only answers (policy, panels, challenges) for
// every engine.
//
// The engine also makes the view its page is drawn in (WebPageView.hpp), which the web view
// shows in its scroll view: the web view knows no engine by name. The launcher chooses the
// engine (WKWebView::setEngineMaker): the running app's is WebKit's (webkit/WebKitEngine.hpp);
// ScriptedWebEngine is the tests' recording stand-in, which plays the page and draws nothing.
#include "platform/foundation/Json.hpp"
#include "platform/foundation/NSError.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/web/URLAuthenticationChallenge.hpp"
#include "platform/web/WKNavigation.hpp"
#include "platform/web/WKUserContentController.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Whose page is on screen: where it came from, and whether it is held to public addresses. The
// engine judges it once, when the page arrives, and keeps it with the page's history entry (a
// page come back to is the same page); before a first page has arrived it is the one on its way.
// Whatever asks whose page is shown (the browser screen for its bar, its payment links and what
// it tells the page) reads it here, never from the address of a page still loading.
struct ShownPage {
    // Nothing: an HTML text without a base address (the app's own).
    std::optional<URL> address;
    // From a public address (its host as written is not local, LocalAddress.hpp), or reached from
    // a page that was, by a link or a redirect: it reaches public addresses only, its pictures too.
    bool held = false;
};

// What a page shows of itself; the web view publishes changes of it.
struct WebPageState {
    std::optional<std::string> title;
    std::optional<URL> url; // of the page shown, or of the one loading
    std::optional<ShownPage> shown; // nothing before any page
    bool isLoading = false;
    double estimatedProgress = 0;
    bool canGoBack = false;
    bool canGoForward = false;
};

// Why a page's content process ended: it crashed (or was killed), it stopped responding and the
// engine ended it, or it passed its memory limit.
enum class ContentProcessEnd { crashed, unresponsive, outOfMemory };

class WebPageView;

class WebEngineHost {
public:
    virtual void decidePolicy(const WKNavigationAction& action,
                              std::function<void(WKNavigationActionPolicy)> decisionHandler) = 0;
    virtual void navigationStarted(const std::shared_ptr<WKNavigation>& navigation) = 0;
    virtual void navigationFinished(const std::shared_ptr<WKNavigation>& navigation) = 0;
    // `provisional`: it failed before it started to commit.
    virtual void navigationFailed(const std::shared_ptr<WKNavigation>& navigation, const NSError& error,
                                  bool provisional) = 0;
    virtual void pageStateChanged(const WebPageState& state) = 0;
    // The page's main frame posted `body` to the handler `name`; false when there is none.
    virtual bool scriptMessagePosted(const std::string& name, const Json& body) = 0;
    // The same from a given frame (a real engine knows which frame posted and its origin), with
    // the way to run a reply in the document that posted it (none: the page shown runs it).
    virtual bool scriptMessagePosted(const std::string& name, const Json& body, const WKFrameInfo& frame,
                                     std::function<void(const std::string& script, WKScriptMessage::ScriptEnd)> evaluateInSender = nullptr) = 0;
    virtual void alertPanel(const std::string& message, std::function<void()> answer) = 0;
    virtual void confirmPanel(const std::string& message, std::function<void(bool)> answer) = 0;
    virtual void textInputPanel(const std::string& prompt, const std::optional<std::string>& defaultText,
                                std::function<void(std::optional<std::string>)> answer) = 0;
    virtual void authenticationChallenge(
        const URLAuthenticationChallenge& challenge,
        std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)> answer) = 0;
    virtual void contentProcessTerminated(ContentProcessEnd why) = 0;
    // The page asked to be printed (window.print()): nothing prints here.
    virtual void printAsked() = 0;
    // The page asked for a download, which the engine refused (nothing is saved).
    virtual void downloadRefused(const std::optional<URL>& url) = 0;
    // The names of the script message handlers a page may post to now.
    virtual std::vector<std::string> messageHandlerNames() const = 0;

protected:
    ~WebEngineHost() = default;
};

class WebEngine {
public:
    using ScriptCompletion = std::function<void(std::optional<Json> result, std::optional<NSError> error)>;

    virtual ~WebEngine() = default;

    // The web view that hears the engine; nullptr when it goes away.
    virtual void attach(WebEngineHost* host) = 0;
    // The view the page is drawn in, made once by the web view as it is made; nullptr (this
    // default) for an engine that draws nothing.
    virtual std::shared_ptr<WebPageView> makePageView() { return nullptr; }

    virtual std::shared_ptr<WKNavigation> load(const URLRequest& request) = 0;
    virtual std::shared_ptr<WKNavigation> loadHTMLString(const std::string& html, const std::optional<URL>& baseURL) = 0;
    // The completion (when given) runs later on the main queue, never inside the call.
    virtual void evaluateJavaScript(const std::string& script, ScriptCompletion completion) = 0;
    virtual std::shared_ptr<WKNavigation> goBack() = 0;
    virtual std::shared_ptr<WKNavigation> goForward() = 0;
    virtual std::shared_ptr<WKNavigation> reload() = 0;
    virtual void stopLoading() = 0;
    // Applies to requests made from now on.
    virtual void setCustomUserAgent(const std::optional<std::string>& userAgent) = 0;
};
