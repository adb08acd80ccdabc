#pragma once
// The web view: a view that shows one web page and lets the page and the app talk.
//
//     auto configuration = make<WKWebViewConfiguration>();
//     configuration->allowsInlineMediaPlayback = true;
//     auto web = make<WKWebView>(CGRect{}, configuration);
//     web->setNavigationDelegate(sharedOf(this));
//     web->observeTitle().subscribe([weak = weakOf(this)](auto& title) { ... }).disposed(bag);
//     web->load(URLRequest(url, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, 60));
//
// Delegates are held weakly (WKNavigation.hpp, WKUIDelegate.hpp); script message handlers
// strongly, by the configuration's user-content controller (WKUserContentController.hpp).
// The page state (title, loading, progress, back and forward) is read from the view and
// observed as streams that carry new values only, each when it changes, in that order.
// Everything runs on the main thread; the view stays alive while it calls a delegate.
//
// The page is drawn inside the web view's scroll view, by the view the engine makes for it
// (WebPageView.hpp: the scroll view's content is the page's document); an engine that draws
// nothing makes none. A tap on a link of the page goes to the page, whose engine asks the
// navigation policy (decidePolicyFor) before it follows the link.
//
// The work is done by a WebEngine (WebEngine.hpp), the one given, else the engine maker's. The
// launcher sets the maker (the running app's engine is WebKit's); a program that sets none and
// makes a web view with no engine fails there (std::logic_error). Tests that play the page's
// part set the scripted engine's (ScriptedWebEngine::useForEveryWebView()) and reach it with
// ScriptedWebEngine::of(webView).
#include "platform/rx/Observable.hpp"
#include "platform/rx/Subjects.hpp"
#include "platform/ui/core/UIView.hpp"
#include "platform/web/WKNavigation.hpp"
#include "platform/web/WKUIDelegate.hpp"
#include "platform/web/WKWebViewConfiguration.hpp"
#include "platform/web/WebEngine.hpp"

class UIScrollView;
class WebPageView;

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WKWebView : public UIView, private WebEngineHost {
public:
    // A null configuration is a new default one; a null engine the engine maker's (with no maker,
    // or one that makes nothing, make<WKWebView> throws std::logic_error).
    explicit WKWebView(CGRect frame = {}, std::shared_ptr<WKWebViewConfiguration> configuration = nullptr,
                       std::shared_ptr<WebEngine> engine = nullptr);
    ~WKWebView() override;

    // What makes the engine of every web view made without one from now on (nullptr: none).
    using EngineMaker = std::function<std::shared_ptr<WebEngine>()>;
    static void setEngineMaker(EngineMaker maker);
    static EngineMaker engineMaker();

    const std::shared_ptr<WKWebViewConfiguration>& configuration() const { return configuration_; }
    const std::shared_ptr<WebEngine>& engine() const { return engine_; }
    // The scroll view the page scrolls in.
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
    // The view the engine draws the page in, in the scroll view (nullptr when it draws nothing).
    const std::shared_ptr<WebPageView>& pageView() const { return pageView_; }

    std::shared_ptr<WKNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
    void setNavigationDelegate(const std::shared_ptr<WKNavigationDelegate>& delegate) { navigationDelegate_ = delegate; }
    std::shared_ptr<WKUIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
    void setUIDelegate(const std::shared_ptr<WKUIDelegate>& delegate) { uiDelegate_ = delegate; }

    // Replaces the engine's own user agent for every request from now on (also after a load
    // has started); nothing goes back to the engine's own.
    const std::optional<std::string>& customUserAgent() const { return customUserAgent_; }
    void setCustomUserAgent(std::optional<std::string> userAgent);

    std::shared_ptr<WKNavigation> load(const URLRequest& request);
    std::shared_ptr<WKNavigation> loadHTMLString(const std::string& html, const std::optional<URL>& baseURL);
    // The result is the script's value as JSON; the completion runs later on the main queue.
    void evaluateJavaScript(const std::string& script, WebEngine::ScriptCompletion completionHandler = {});
    std::shared_ptr<WKNavigation> goBack();
    std::shared_ptr<WKNavigation> goForward();
    std::shared_ptr<WKNavigation> reload();
    void stopLoading();

    // The page state.
    const std::optional<std::string>& title() const { return state_.title; }
    // The address of the page shown, or of the one loading as soon as it starts.
    const std::optional<URL>& url() const { return state_.url; }
    // Whose page is on screen (WebEngine.hpp): the page shown, which a page still loading does not
    // change; nothing before any page.
    const std::optional<ShownPage>& shownPage() const { return state_.shown; }
    bool isLoading() const { return state_.isLoading; }
    double estimatedProgress() const { return state_.estimatedProgress; }
    bool canGoBack() const { return state_.canGoBack; }
    bool canGoForward() const { return state_.canGoForward; }
    // Why the page's content process last ended (the navigation delegate is told that it did).
    std::optional<ContentProcessEnd> contentProcessEnd() const { return contentProcessEnd_; }
    rx::Observable<std::optional<std::string>> observeTitle() const { return title_.asObservable(); }
    rx::Observable<bool> observeLoading() const { return loading_.asObservable(); }
    rx::Observable<double> observeEstimatedProgress() const { return progress_.asObservable(); }
    rx::Observable<bool> observeCanGoBack() const { return canGoBack_.asObservable(); }
    rx::Observable<bool> observeCanGoForward() const { return canGoForward_.asObservable(); }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

protected:
    void initialize() override;

private:
    // WebEngineHost.
    void decidePolicy(const WKNavigationAction& action,
                      std::function<void(WKNavigationActionPolicy)> decisionHandler) override;
    void navigationStarted(const std::shared_ptr<WKNavigation>& navigation) override;
    void navigationFinished(const std::shared_ptr<WKNavigation>& navigation) override;
    void navigationFailed(const std::shared_ptr<WKNavigation>& navigation, const NSError& error,
                          bool provisional) override;
    void pageStateChanged(const WebPageState& state) override;
    bool scriptMessagePosted(const std::string& name, const Json& body) override;
    bool scriptMessagePosted(const std::string& name, const Json& body, const WKFrameInfo& frame,
                             std::function<void(const std::string& script, WKScriptMessage::ScriptEnd)> evaluateInSender = nullptr) override;
    void alertPanel(const std::string& message, std::function<void()> answer) override;
    void confirmPanel(const std::string& message, std::function<void(bool)> answer) override;
    void textInputPanel(const std::string& prompt, const std::optional<std::string>& defaultText,
                        std::function<void(std::optional<std::string>)> answer) override;
    void authenticationChallenge(
        const URLAuthenticationChallenge& challenge,
        std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)> answer) override;
    void contentProcessTerminated(ContentProcessEnd why) override;
    void printAsked() override;
    void downloadRefused(const std::optional<URL>& url) override;
    std::vector<std::string> messageHandlerNames() const override;

    WKFrameInfo mainFrame() const;

    std::shared_ptr<WKWebViewConfiguration> configuration_;
    std::shared_ptr<WebEngine> engine_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<WebPageView> pageView_;
    std::weak_ptr<WKNavigationDelegate> navigationDelegate_;
    std::weak_ptr<WKUIDelegate> uiDelegate_;
    std::optional<std::string> customUserAgent_;
    WebPageState state_;
    std::optional<ContentProcessEnd> contentProcessEnd_;
    rx::PublishSubject<std::optional<std::string>> title_;
    rx::PublishSubject<bool> loading_;
    rx::PublishSubject<double> progress_;
    rx::PublishSubject<bool> canGoBack_;
    rx::PublishSubject<bool> canGoForward_;
};
