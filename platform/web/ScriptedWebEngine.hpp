#pragma once
// The tests' web engine: it fetches no page, draws nothing and runs no script of a page (the
// running app's engine is WebKit's, webkit/WebKitEngine.hpp). It records what the app asks of
// the web view (loads, HTML texts, scripts, user agents, back and reload) and lets a test play
// the page and the user: navigate, post messages, change the title or progress, raise panels
// and certificate challenges, end the content process.
//
//     auto& page = *ScriptedWebEngine::of(*webView);
//     page.postMessage("getToken", Json::parse(R"({"callback":"cb"})").value());
//     RunLoop::main().runUntilIdle();
//     EXPECT_EQ(page.evaluatedScripts().back(), "cb(`token`)");
//
// Navigations: load() and loadHTMLString() record the request and ask the navigation policy on
// the main queue's next turn (an HTML text as "about:blank", or its base address); decide()
// asks it at once for a link the page follows. An allowed navigation becomes the current one:
// the page shows its address and is loading at 10 %, until finishNavigation() (progress 1, not
// loading) or one of the failures. Drivers do nothing once the web view is gone. Every
// navigation goes to its address without the user name or password written in it (a link's, a
// redirect's, a load's), as a browser does. Whose page is on screen (WebPageState::shown) is
// the page that finished last (judged by its address), the one on its way until then.
#include "platform/web/WebEngine.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class WKWebView;

class ScriptedWebEngine : public WebEngine, public std::enable_shared_from_this<ScriptedWebEngine> {
public:
    // What "navigator.userAgent" gives while no custom user agent is set.
    static constexpr const char* systemUserAgent =
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)";

    // The engine of a web view when it is a scripted one, else nullptr.
    static std::shared_ptr<ScriptedWebEngine> of(const WKWebView& webView);
    // Every web view made without an engine from now on gets a new scripted one (the engine
    // maker of the tests that play the page's part).
    static void useForEveryWebView();

    // ---- records ----
    struct Load {
        enum class Kind { request, html, link, reload };
        Kind kind = Kind::request;
        URLRequest request; // html: its base address, if any
        std::string html;
        std::string userAgent; // in effect for this load
    };
    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    struct Decision {
        std::string url; // "" for a request without an address
        WKNavigationActionPolicy policy = WKNavigationActionPolicy::cancel;
    };
    // Answered policy questions, in the order of the answers.
    const std::vector<Decision>& decisions() const { return decisions_; }
    // The custom user agent, else systemUserAgent.
    std::string userAgent() const;
    int goBackCount() const { return goBackCount_; }
    int goForwardCount() const { return goForwardCount_; }
    int reloadCount() const { return reloadCount_; }
    int stopCount() const { return stopCount_; }

    // ---- scripted answers ----
    // What evaluating exactly `script` gives from now on, also for an evaluation asked for
    // but not yet answered (by default "navigator.userAgent"
    // gives userAgent() and any other script a null result).
    void answerScriptForTesting(const std::string& script, Json result);
    void failScriptForTesting(const std::string& script, NSError error);

    // ---- the page and the user ----
    // The page follows a link: asks the policy at once; the answer if it came during the call.
    std::optional<WKNavigationActionPolicy> decide(const std::string& url,
                                                   WKNavigationType type = WKNavigationType::linkActivated);
    void finishNavigation();
    void failNavigation(const NSError& error);
    void failProvisionalNavigation(const NSError& error);
    void setTitle(std::optional<std::string> title);
    void setProgress(double progress);
    void setLoading(bool loading);
    void setCanGoBack(bool canGoBack);
    void setCanGoForward(bool canGoForward);
    // The page posts `body` to the message handler `name`; false when none has that name.
    // From the main frame of the current page (no origin for a page from an HTML text):
    bool postMessage(const std::string& name, const Json& body);
    // From a given frame, e.g. a third party's frame inside the page:
    //     page.postMessage("getToken", body, ScriptedWebEngine::frameAt("https://ads.example/x"));
    bool postMessage(const std::string& name, const Json& body, const WKFrameInfo& frame);
    // A frame showing the address (not the main frame unless asked), with that address's origin.
    static WKFrameInfo frameAt(const std::string& address, bool isMainFrame = false);

    enum class PanelKind { alert, confirm, prompt };
    struct Panel {
        PanelKind kind = PanelKind::alert;
        std::string message;
        std::optional<std::string> defaultText;
        bool answered = false;
        bool confirmed = false;           // confirm: the answer
        std::optional<std::string> text;  // prompt: the answer
    };
    // The page raises a panel; the record fills in when the app answers.
    std::shared_ptr<const Panel> firePanel(PanelKind kind, const std::string& message,
                                           std::optional<std::string> defaultText = std::nullopt);

    struct Challenge {
        bool answered = false;
        URLSessionAuthChallengeDisposition disposition = URLSessionAuthChallengeDisposition::performDefaultHandling;
        bool accepted = false; // whether the connection goes on (serverTrustAccepted)
    };
    // The server of the current page presents `trust`. When the answer refuses it, the
    // navigation in progress (if any) fails provisionally (NSURLErrorDomain, -1202: untrusted).
    std::shared_ptr<const Challenge> challenge(SecTrustRef trust);
    // The content process ends.
    void terminate(ContentProcessEnd why = ContentProcessEnd::crashed);
    // The page calls window.print().
    void askToPrint();

    // ---- WebEngine ----
    void attach(WebEngineHost* host) override { host_ = host; }
    std::shared_ptr<WKNavigation> load(const URLRequest& request) override;
    std::shared_ptr<WKNavigation> loadHTMLString(const std::string& html, const std::optional<URL>& baseURL) override;
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;
    std::shared_ptr<WKNavigation> goBack() override;
    std::shared_ptr<WKNavigation> goForward() override;
    std::shared_ptr<WKNavigation> reload() override;
    void stopLoading() override;
    void setCustomUserAgent(const std::optional<std::string>& userAgent) override { customUserAgent_ = userAgent; }

private:
    // Asks the policy for `request` (its address without a user name or password, as a browser
    // goes there); an allowed request becomes the current navigation.
    void ask(const URLRequest& request, WKNavigationType type, const std::shared_ptr<WKNavigation>& navigation,
             std::shared_ptr<std::optional<WKNavigationActionPolicy>> answer);
    void changeState(const std::function<void(WebPageState&)>& change);
    // The navigation's end: `shown` is the page on screen now.
    void finish(const ShownPage& shown);
    // An allowed navigation becomes the current one: it started, loading at 10 %.
    void start(const std::shared_ptr<WKNavigation>& navigation, const std::optional<URL>& url);
    // What evaluating `script` gives now: a result, or an error.
    std::pair<std::optional<Json>, std::optional<NSError>> answer(const std::string& script) const;

    WebEngineHost* host_ = nullptr;
    WebPageState state_;
    std::shared_ptr<WKNavigation> current_;
    std::optional<std::string> customUserAgent_;
    std::vector<Load> loads_;
    std::vector<std::string> scripts_;
    std::vector<Decision> decisions_;
    std::vector<std::pair<std::string, Json>> scriptResults_;
    std::vector<std::pair<std::string, NSError>> scriptErrors_;
    int goBackCount_ = 0;
    int goForwardCount_ = 0;
    int reloadCount_ = 0;
    int stopCount_ = 0;
    bool pageFinished_ = false; // a page has finished: the page shown is no longer the one on its way
};
