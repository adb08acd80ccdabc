#pragma once
// The in-app browser: one web page, from an address or an HTML text, in a web view under a
// 2-point progress bar. Only a web address (isWebAddress: http or https with a host) is loaded,
// asked for in the app's language (Accept-Language: Localized's current code) and, when it is
// one of the app's own (TrustedPage.hpp) and someone is signed in, with the sign-in token as the
// app's requests carry it (Authorization: Bearer), so a page of the person's own things (a
// card's progress) shows them; any other address leaves the network-error cover over an empty page. The page's title becomes the screen title (a non-empty title given at
// creation shows until then), with the page's host under it for every page that is not the
// app's own (PageTitleView: cut from its start, never its end, when the bar is too narrow);
// whose page that is, the bar's, the payment links' and the sign-in notice's, is the web view's
// judgement of the page shown (WKWebView::shownPage), never the address of a page still
// loading; the back button walks the page's history before it leaves the
// screen (Escape and a journey's back too), and while the page can go back the swipe back is
// off; a page come back to shows where the reader left it. Where the system cannot keep a page
// apart from the app, no page is shown and the screen says why. Telephone, mail and store links go
// to the system and are not loaded, and payment-app links too when the page is the app's own
// (from any other page they are not opened), and only when a person started the navigation on
// the page itself (a script's or a frame's starts no other app); a file the page would have
// downloaded is not (nothing is saved), and a toast says so; a link to anything else that is not a web
// address (a local file, another scheme, a local address written in a link or redirect of a page
// of the internet) keeps the page shown and tells the person with a toast that it cannot be
// opened, and a link that fails on the network (a name that resolves to a local address among
// them) keeps it too, with a network-error toast. The page's alert, confirm and prompt panels show as system alerts on the screen on display and are always answered, once: a panel
// that cannot be shown, or whose browser goes away first, is answered as dismissed (done, false,
// no text), and so is one up when the person goes back (Escape, a journey's back), which then
// goes on back as the back button does. Server certificates are checked as the system checks them; a page whose
// certificate fails does not load. After each sign-in the page is told the new token through
// onLoginChanged, but only when it is one of the app's own (TrustedPage.hpp).
//
//     push(*this, make<WebViewController>(url, ""));
//
// The page's bridge (WebViewMessageHandler) is registered while the screen is about to appear
// and removed when it is about to disappear; its "close" takes the screen out of its stack. A
// screen that is never shown builds no web view.
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/CommonAlertActionModel.hpp"
#include "app/shell/web/WebViewMessageHandler.hpp"
#include "app/tools/PageLoadConfig.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/web/WKNavigation.hpp"
#include "platform/web/WKUIDelegate.hpp"
#include "platform/web/WKUserContentController.hpp"
#include "platform/web/WebEngine.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIAlertController;
class UIProgressView;
class WKWebView;

class WebViewController : public BaseViewController,
                          public WKNavigationDelegate,
                          public WKUIDelegate,
                          public WKScriptMessageHandler {
public:
    // The page at this address; nothing loads until the view does.
    WebViewController(URL url, std::string title) : url_(std::move(url)), initialTitle_(std::move(title)) {}
    // The page of this HTML text, without a base address (an empty text loads nothing).
    WebViewController(std::string html, std::string title)
        : html_(std::move(html)), initialTitle_(std::move(title))
    {
    }
    ~WebViewController() override;

    // A page whose process crashes is loaded again, once: a second crash within this long is the
    // person's to answer (WebViewController.cpp, webViewWebContentProcessDidTerminate).
    static constexpr double kCrashesApartSeconds = 30;
    // A page that opens panel after panel (a loop of alerts) shows kPanelsInARow of them: each
    // further panel asked within kPanelsApartSeconds of the last one's answer is answered as
    // dismissed, unseen, and the person told once, until the page has been quiet that long.
    static constexpr int kPanelsInARow = 3;
    static constexpr double kPanelsApartSeconds = 2;

    // The address it was made with; "about:blank" for a page made from an HTML text.
    const URL& url() const;

    // Both exist once the view has loaded.
    const std::shared_ptr<WKWebView>& webview() const { return webview_; }
    const std::shared_ptr<UIProgressView>& progressView() const { return progressView_; }

    // Runs when the screen is released.
    std::function<void()> didCloseBlock;
    // Hears each bridge message after the bridge has handled it.
    std::function<void(const WKScriptMessage&)> didReceiveMessageBlock;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Escape and a journey's back do what the back button does: one page back while the page
    // has history (true), then the screen is left (false: the navigation controller pops it).
    bool goBackWithin() override;

    // WKNavigationDelegate.
    void decidePolicyFor(WKWebView& webView, const WKNavigationAction& navigationAction,
                         std::function<void(WKNavigationActionPolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void didFinish(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation) override;
    void didFail(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation, const NSError& error) override;
    void didFailProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>& navigation,
                                      const NSError& error) override;
    void didReceive(WKWebView& webView, const URLAuthenticationChallenge& challenge,
                    std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)>
                        completionHandler) override;
    void webViewWebContentProcessDidTerminate(WKWebView& webView) override;
    void didRefuseDownload(WKWebView& webView, const std::optional<URL>& url) override;

    // WKUIDelegate.
    void runJavaScriptAlertPanelWithMessage(WKWebView& webView, const std::string& message, const WKFrameInfo& frame,
                                            std::function<void()> completionHandler) override;
    void runJavaScriptConfirmPanelWithMessage(WKWebView& webView, const std::string& message,
                                              const WKFrameInfo& frame,
                                              std::function<void(bool)> completionHandler) override;
    void runJavaScriptTextInputPanelWithPrompt(WKWebView& webView, const std::string& prompt,
                                               const std::optional<std::string>& defaultText,
                                               const WKFrameInfo& frame,
                                               std::function<void(std::optional<std::string>)> completionHandler)
        override;
    // Nothing prints here: the person is told.
    void webViewAskedToPrint(WKWebView& webView) override;

    // WKScriptMessageHandler.
    void userContentController(WKUserContentController& controller, const WKScriptMessage& message) override;

protected:
    void initialize() override;
    // Makes the web view, starts the user-agent script and makes the bridge.
    virtual void setupWebView();

private:
    void setupViews();
    void addObserver();
    void load();
    void setUserAgent(const std::optional<Json>& result);
    void titleChanged(const std::optional<std::string>& title);
    // The bar shows the page's title; for a page that is not the app's own, with its host under
    // it (the item's title view), so that no page can pass for the app.
    void showPageTitle();
    // Whose page is on screen (the web view's one judgement of it, WebEngine.hpp's ShownPage):
    // the page that finished last, not one loading meanwhile.
    std::optional<ShownPage> pageShown() const;
    void showProgress(float progress);
    void hideProgress();
    // A first page that could not load leaves the network-error cover over the web view (a
    // cancelled load, replaced by another, leaves none); the next load takes it off. A link
    // that fails from a page shown leaves that page as it was and says why in a toast.
    void showLoadFailure(const NSError& error);
    // The cover that says `text`, whose button loads the page again.
    PageLoadConfig reloadCover(const std::string& text);
    void canGoBackChanged(bool canGoBack);
    void onLoginChanged();
    void backAction();
    void closeAction();
    // Shows a panel's alert; `dismissed` gives the panel its answer when the alert is not shown
    // now, or when this screen goes away before the person has answered.
    void showPanel(const std::string& message, std::vector<CommonAlertActionModel> actions,
                   std::function<void()> dismissed, const std::function<void(UIAlertController&)>& other = nullptr);
    // Whether the page may show one more panel now (kPanelsInARow); when it may not, the person
    // hears it once.
    bool mayShowPanel();
    void panelAnswered();
    // Back with a panel of the page's up: every panel is answered as dismissed and closed, then
    // Back goes on as the back button's (backAction).
    void backFromPanels();

    std::shared_ptr<WKWebView> webview_;
    std::shared_ptr<UIProgressView> progressView_;
    std::shared_ptr<WebViewMessageHandler> messageHandler_;
    std::optional<URL> url_;
    std::optional<std::string> html_;
    std::string initialTitle_;
    bool pageFinished_ = false; // a page has finished loading
    std::optional<double> lastCrash_; // when the page's process last crashed (the app's clock)
    // The panels shown so far: their dismissed answers (each a no-op once its panel is
    // answered), and their alerts.
    struct OpenPanel {
        std::function<void()> dismissed;
        std::weak_ptr<UIAlertController> alert;
    };
    std::vector<OpenPanel> openPanels_;
    int panelsInARow_ = 0;
    std::optional<double> lastPanelAnswered_; // the app's clock
};
