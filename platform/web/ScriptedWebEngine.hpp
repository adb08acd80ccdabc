#pragma once
// The tests' web engine: no script of a page is run, and pages are fetched only when
// setFetchesPages() is on (see there; the running app's engine is WebKit's, WebKitEngine.hpp).
// It records what the app asks of the web view (loads, HTML texts, scripts, user agents, back
// and reload) and lets a test play the page and the user: navigate, post messages, change the
// title or progress, raise panels and certificate challenges, end the content process.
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
// the page that finished last, the one on its way until then: a page the engine fetched is
// judged when it arrives and keeps that judgement in its history entry; one a test finishes
// (finishNavigation) is judged by its address.
#include "platform/net/HTTPTypes.hpp"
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

    // ---- records ----
    struct Load {
        enum class Kind { request, html, link, reload };
        Kind kind = Kind::request;
        URLRequest request; // html: its base address, if any
        std::string html;
        std::string userAgent; // in effect for this load
    };
    const std::vector<Load>& loads() const { return loads_; }
    // The HTML the page shown was made from when the engine fetched it (fetchesPages()), or
    // the text of an HTML load it showed; "" before one has arrived.
    const std::string& pageSource() const { return *pageSource_; }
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
    void terminate();

    // Whether every engine fetches its pages itself (off by default: a test plays the page).
    // When on, each allowed navigation to a web address (isWebAddress) is fetched with the
    // shared HTTP client (with the load request's header fields, and the engine's user agent;
    // a followed link carries the Accept-Language of the last load, as a browser asks for every
    // page in its language) and ends as a browser's does: any answer finishes it, its page
    // drawn in the web view (an error status shows the server's own page; a body that is not
    // HTML, by its Content-Type, is shown as its text; either read in its declared charset,
    // PageCharset.hpp, else as UTF-8) with the <title> of an HTML body as the
    // page's title, and no answer (refused, dropped, cut off, timed out) fails it
    // provisionally with the client's code and sentence in NSURLErrorDomain, the page before it
    // still there (its address the page's again) under the app's failure handling. An HTML
    // text finishes at once, drawn, with its own title; any other address fails provisionally
    // with NSURLErrorBadURL. Each page shown goes into the back history (a new one drops the
    // pages ahead of it): canGoBack and canGoForward follow it, and goBack() and goForward()
    // ask the policy (backForward) and show the page again as it was, scrolled to where the
    // reader left it. A page is read as far as it is laid out (the first 1 MiB of its body
    // after the transfer's decoding; the transfer stops there and the text of the part read is
    // shown under the notice, its text in UTF-8 cut to 1 MiB too), and the history keeps at most
    // maxHistory pages of that size. A page from a public address
    // (its host as written is not local, LocalAddress.hpp), and every page reached from it by a
    // link or a redirect, reaches public addresses only: a local host fails the navigation as a
    // bad address before anything is sent, and a name that resolves to a local address is
    // refused by the client (publicAddressesOnly). A test that turns it on turns it off when it
    // ends.
    static void setFetchesPages(bool fetches);
    static bool fetchesPages();
    // The pages back and forward a history keeps (the oldest goes first).
    static constexpr std::size_t maxHistory = 50;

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
    // A link of the page tapped: as decide(url) for the link.
    void linkActivated(const URL& url) override;

private:
    // Asks the policy for `request` (its address without a user name or password, as a browser
    // goes there); an allowed request becomes the current navigation.
    // `html`: the text of an HTML load, which needs no fetch.
    void ask(const URLRequest& request, WKNavigationType type, const std::shared_ptr<WKNavigation>& navigation,
             std::shared_ptr<std::optional<WKNavigationActionPolicy>> answer,
             std::optional<std::string> html = std::nullopt);
    void changeState(const std::function<void(WebPageState&)>& change);
    // The navigation's end: `shown` is the page on screen now.
    void finish(const ShownPage& shown);
    // An allowed navigation becomes the current one: it started, loading at 10 %.
    void start(const std::shared_ptr<WKNavigation>& navigation, const std::optional<URL>& url);
    // fetchesPages(): the request over HTTP (or the HTML text), then the navigation's end.
    // `held`: the navigation may reach public addresses only (it goes from a page that is held).
    void fetch(const URLRequest& request, const std::shared_ptr<WKNavigation>& navigation,
               const std::optional<std::string>& html, bool held);
    // Sends the page's request and follows its redirects itself (handed back by the client), each
    // resolved as a link is (redirectTarget): a web address is asked in turn, the page's address
    // becoming it, up to `redirectsLeft` more; anything else fails as a bad address. A redirect to
    // another origin drops the request's Authorization. Once a step has been at a public address
    // (or the request went out held, page.publicAddressesOnly), every later step is held: a
    // local address, as written, fails as a bad address without being asked, and a name that
    // resolves to one is refused by the client.
    void fetchPage(HTTPRequest page, const std::shared_ptr<WKNavigation>& navigation, int redirectsLeft);
    // The navigation's end once its page is here: the page drawn and its title, then finished.
    // `historyIndex`: the page is the back history's entry there (else it is a new entry).
    // One text is shared by the page shown, its source and its history entry; it is cut to the
    // bytes a page is laid out from (html_page::maxBytes) first. `held`: the page may take its
    // links to public addresses only.
    void pageArrived(std::shared_ptr<const std::string> page, bool held,
                     std::optional<std::size_t> historyIndex = std::nullopt);
    // Back or forward to the history's entry (fetchesPages()), asking the policy first.
    std::shared_ptr<WKNavigation> visit(std::size_t index);
    // What evaluating `script` gives now: a result, or an error.
    std::pair<std::optional<Json>, std::optional<NSError>> answer(const std::string& script) const;

    WebEngineHost* host_ = nullptr;
    WebPageState state_;
    std::shared_ptr<WKNavigation> current_;
    std::optional<std::string> customUserAgent_;
    std::vector<Load> loads_;
    std::shared_ptr<const std::string> pageSource_ = std::make_shared<const std::string>();
    std::vector<std::string> scripts_;
    std::vector<Decision> decisions_;
    std::vector<std::pair<std::string, Json>> scriptResults_;
    std::vector<std::pair<std::string, NSError>> scriptErrors_;
    int goBackCount_ = 0;
    int goForwardCount_ = 0;
    int reloadCount_ = 0;
    int stopCount_ = 0;
    std::optional<std::string> language_; // the Accept-Language of the last load request
    struct Visited {
        URLRequest request;
        std::shared_ptr<const std::string> html;
        CGPoint scrolled; // where the reader left the page
        ShownPage page;   // whose it is, judged when it first arrived
    };
    std::vector<Visited> history_;
    std::size_t historyIndex_ = 0;
    bool pageFinished_ = false; // a page has finished: the page shown is no longer the one on its way
};
