#include "app/shell/web/WebViewController.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/fullscreen/UIViewControllerFullScreen.hpp"
#include "app/extensions/CommonAlert.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/web/PageCall.hpp"
#include "app/shell/web/PageTitleView.hpp"
#include "app/shell/web/TrustedPage.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/foundation/WebAddress.hpp"
#include "platform/net/HTTPTypes.hpp"
#include "platform/net/HostShown.hpp"
#include "platform/rx/NotificationStream.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UIProgressView.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/web/WebPageView.hpp"
#include "platform/web/WKWebView.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The address prefixes handed to the system instead of being loaded: telephone, mail, the app
// store, and the UPI payment apps. Plain, case-sensitive prefixes: "tel" also takes "telegram:".
const std::vector<std::string>& actions()
{
    static const std::vector<std::string> prefixes = {
        "tel", "mailto", "itms-appss://apps.apple.com", "paytmmp://upi", "phonepe://upi", "gpay://upi",
        "mobikwik://upi",
    };
    return prefixes;
}

// Whether the page on screen is the app's own: one of its servers' (TrustedPage.hpp), or an HTML
// text the app loaded itself (no host, not held); also before any page is on its way. A page that
// moved itself to a document without a host is still the page it was (WebEngine.hpp's ShownPage).
bool isAppsOwnPage(const std::optional<ShownPage>& page)
{
    if (!page) {
        return true;
    }
    if (page->address && page->address->host() && !page->address->host()->empty()) {
        return isTrustedPage(page->address);
    }
    return !page->held;
}

// A handler that runs at most once, whoever calls it first; copies share that once.
template <class... A>
std::function<void(A...)> once(std::function<void(A...)> handler)
{
    auto slot = std::make_shared<std::function<void(A...)>>(std::move(handler));
    return [slot](A... args) {
        if (auto run = std::exchange(*slot, nullptr)) {
            run(args...);
        }
    };
}

// A handler that first runs `first` (whoever answers, and however).
template <class... A>
std::function<void(A...)> noting(std::function<void(A...)> handler, std::function<void()> first)
{
    return [handler = std::move(handler), first = std::move(first)](A... args) {
        first();
        handler(args...);
    };
}

} // namespace

WebViewController::~WebViewController()
{
    if (didCloseBlock) {
        didCloseBlock();
    }
    if (messageHandler_) {
        messageHandler_->removeAll();
    }
    for (auto& panel : openPanels_) {
        panel.dismissed();
    }
}

const URL& WebViewController::url() const
{
    static const URL blank = *URL::fromString("about:blank");
    return url_ ? *url_ : blank;
}

void WebViewController::initialize()
{
    BaseViewController::initialize();
    if (!initialTitle_.empty()) {
        navigationItem()->setTitle(initialTitle_);
    }
}

void WebViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
    addObserver();
}

void WebViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (messageHandler_) {
        messageHandler_->addAll();
    }
}

void WebViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (messageHandler_) {
        messageHandler_->removeAll();
    }
}

void WebViewController::setupViews()
{
    handlePrefersNavigationBarHidden(*this, false);
    createBackButton(*this, CommonBackButtonStyle::back, bindWeak(this, &WebViewController::backAction));
    setupWebView();
    view()->addSubview(webview_);
    progressView_ = make<UIProgressView>();
    progressView_->setProgressTintColor(Color::theme());
    add(*this, progressView_);
    load();

    webview_->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    progressView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().right().top().equalToSuperview();
        make.height().equalTo(2);
    });
}

void WebViewController::setupWebView()
{
    auto configuration = make<WKWebViewConfiguration>();
    configuration->allowsInlineMediaPlayback = true;
    configuration->userContentController = make<WKUserContentController>();
    webview_ = make<WKWebView>(CGRect{}, configuration);
    webview_->setNavigationDelegate(sharedOf(this));
    webview_->setUIDelegate(sharedOf(this));
    webview_->setBackgroundColor(Color::background());
    webview_->isOpaque = false;
    // Why, once, where the system cannot keep a page apart from the app.
    if (const auto& page = webview_->pageView()) {
        page->setUnavailableNotice(RS::page_Not_Kept_Apart());
    }
    webview_->evaluateJavaScript("navigator.userAgent",
                                 [weak = weakOf(this)](std::optional<Json> result, std::optional<NSError>) {
                                     if (auto self = weak.lock()) {
                                         self->setUserAgent(result);
                                     }
                                 });
    messageHandler_ = make<WebViewMessageHandler>(webview_, sharedOf(this), sharedOf(this));
    messageHandler_->onCloseWebViewBlock = bindWeak(this, &WebViewController::closeAction);
}

void WebViewController::load()
{
    if (url_ && !isWebAddress(*url_)) {
        s_show(*webview_, PageLoadConfig::netError()); // a local file or a script is never loaded
    } else if (url_) {
        URLRequest request(*url_, URLRequest::CachePolicy::reloadIgnoringLocalCacheData, 60);
        request.httpShouldHandleCookies = true;
        // The page in the app's language, as the app's own requests carry it in their device facts.
        if (const std::string language = Localized::manager().currentLanguage(); !language.empty()) {
            request.allHTTPHeaderFields.emplace_back("Accept-Language", language);
        }
        // One of the app's own pages (a card's progress) is the signed-in person's, as the app's
        // requests are; no other origin hears the token.
        if (UserManager::isLogin() && isTrustedPage(url_)) {
            request.allHTTPHeaderFields.emplace_back("Authorization", "Bearer " + UserManager::manager().token());
        }
        webview_->load(request);
    } else if (html_ && !html_->empty()) {
        webview_->loadHTMLString(*html_, std::nullopt);
    }
}

void WebViewController::setUserAgent(const std::optional<Json>& result)
{
    const std::string* text = result ? result->asString() : nullptr;
    if (webview_) {
        webview_->setCustomUserAgent(Common::handleUA(text ? *text : ""));
    }
}

void WebViewController::addObserver()
{
    webview_->observeTitle().subscribe(bindWeak(this, &WebViewController::titleChanged)).disposed(disposeBag);
    webview_->observeEstimatedProgress()
        .subscribe([weak = weakOf(this)](double progress) {
            if (auto self = weak.lock()) {
                self->showProgress(static_cast<float>(progress));
            }
        })
        .disposed(disposeBag);
    webview_->observeCanGoBack().subscribe(bindWeak(this, &WebViewController::canGoBackChanged)).disposed(disposeBag);
    rx::notification(toNotificationName(NotificationKeys::login))
        .subscribe(bindWeak(this, &WebViewController::onLoginChanged))
        .disposed(disposeBag);
}

void WebViewController::titleChanged(const std::optional<std::string>& title)
{
    navigationItem()->setTitle(title.value_or(""));
    showPageTitle();
}

std::optional<ShownPage> WebViewController::pageShown() const
{
    return webview_ ? webview_->shownPage() : std::nullopt;
}

void WebViewController::showPageTitle()
{
    const auto page = pageShown();
    if (isAppsOwnPage(page)) {
        if (navigationItem()->titleView()) {
            navigationItem()->setTitleView(nullptr);
        }
        return;
    }
    // Any other page shows whose it is under its title, so that no page passes for the app.
    const std::string title = navigationItem()->title().value_or("");
    if (!page->address || !page->address->host()) {
        return; // held, but from no address the bar could name
    }
    const URL& address = *page->address;
    // In the form an address bar shows it: the address "16909060" is 1.2.3.4's.
    const std::string host = canonicalHost(*address.host());
    auto shown = std::dynamic_pointer_cast<PageTitleView>(navigationItem()->titleView());
    if (shown && shown->topLabel()->text() == title && shown->host() == host && shown->port() == address.port()) {
        return;
    }
    auto view = make<PageTitleView>(title, host, address.port());
    // As wide as its lines want, within four bar heights: the bar narrows it to the room between
    // its items, and the host line is cut to what it is left.
    const CGSize line{UINavigationBar::barHeight * 4, UINavigationBar::barHeight};
    const CGFloat width = std::max(view->topLabel()->sizeThatFits(line).width, view->bottomLabel()->sizeThatFits(line).width);
    const CGFloat height = view->topLabel()->font().lineHeight() + 1 + view->bottomLabel()->font().lineHeight();
    view->setFrame({0, 0, std::ceil(width), height});
    navigationItem()->setTitleView(view);
}

void WebViewController::showProgress(float progress)
{
    if (progress >= 1) {
        hideProgress();
        return;
    }
    progressView_->setHidden(false);
    progressView_->setProgress(progress, progress > 0);
}

void WebViewController::hideProgress()
{
    progressView_->setHidden(true);
    progressView_->setProgress(0, false);
}

void WebViewController::canGoBackChanged(bool canGoBack)
{
    handleInteractivePopDisabled(*this, canGoBack);
}

void WebViewController::onLoginChanged()
{
    // The token goes only to the app's own pages: a page reached from a push, a link or a
    // scanned code hears nothing, nor does one shown while one of the app's own is loading.
    const auto page = pageShown();
    if (!webview_ || !page || !isTrustedPage(page->address)) {
        return;
    }
    const auto& token = UserManager::manager().token();
    webview_->evaluateJavaScript(pageCall("onLoginChanged", token.empty() ? std::nullopt : std::optional(token)));
}

bool WebViewController::goBackWithin()
{
    if (webview_ && webview_->canGoBack()) {
        webview_->goBack();
        return true;
    }
    return false;
}

void WebViewController::backAction()
{
    if (goBackWithin()) {
        return;
    }
    view()->resignFirstResponder();
    pop(*this, true);
}

void WebViewController::closeAction()
{
    auto self = sharedOf(this);
    messageHandler_->removeAll();
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    auto stack = navigation->viewControllers();
    auto found = std::find(stack.begin(), stack.end(), self);
    if (found != stack.end()) {
        stack.erase(found);
        navigation->setViewControllers(std::move(stack), false);
    }
}

// ---- navigation ----

void WebViewController::decidePolicyFor(WKWebView&, const WKNavigationAction& navigationAction,
                                        std::function<void(WKNavigationActionPolicy)> decisionHandler)
{
    if (!navigationAction.request.url) {
        decisionHandler(WKNavigationActionPolicy::allow);
        return;
    }
    const auto& address = navigationAction.request.url->absoluteString();
    // Another app starts only at a person's tap on the page itself: a script's navigation, or a
    // frame's (another site's, inside the page), starts none.
    const bool personStarted = navigationAction.isUserInitiated && navigationAction.targetFrame.isMainFrame;
    for (const auto& prefix : actions()) {
        if (address.starts_with(prefix) && !personStarted) {
            decisionHandler(WKNavigationActionPolicy::cancel);
            return;
        }
        // A payment app is opened only from the app's own pages: no other page may start a
        // payment that seems to come from the app.
        if (address.starts_with(prefix) && prefix.ends_with("://upi") && !isAppsOwnPage(pageShown())) {
            showToast(view(), RS::link_Cannot_Open());
            decisionHandler(WKNavigationActionPolicy::cancel);
            return;
        }
        if (address.starts_with(prefix)) {
            // Where nothing on this system takes the link, the person hears so.
            if (!Common::open(address)) {
                showToast(view(), RS::link_No_App());
            }
            decisionHandler(WKNavigationActionPolicy::cancel);
            return;
        }
    }
    // A local file or a scheme nothing here opens: the page stays, and the person hears why.
    if (!isWebAddress(*navigationAction.request.url) && address != "about:blank") {
        showToast(view(), RS::link_Cannot_Open());
        decisionHandler(WKNavigationActionPolicy::cancel);
        return;
    }
    decisionHandler(WKNavigationActionPolicy::allow);
}

void WebViewController::didStartProvisionalNavigation(WKWebView& webView, const std::shared_ptr<WKNavigation>&)
{
    s_dismiss(webView);
}

void WebViewController::didFinish(WKWebView&, const std::shared_ptr<WKNavigation>&)
{
    hideProgress();
    pageFinished_ = true;
    showPageTitle();
}

void WebViewController::didFail(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError& error)
{
    hideProgress();
    showLoadFailure(error);
}

void WebViewController::didFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError& error)
{
    hideProgress();
    showLoadFailure(error);
}

void WebViewController::showLoadFailure(const NSError& error)
{
    if (error.code == NSURLErrorCancelled || !webview_) {
        return;
    }
    showPageTitle(); // the page still shown
    // A link that fails leaves the page shown as it is (its text, title, scroll position and
    // history) and says why: an address that cannot be opened (a local file, another scheme, a
    // local address written in a link or redirect of a page of the internet), or the network's
    // failure (a name that resolves to a local address is refused at the connection: one). Only a first page that cannot load leaves the cover.
    // A page that kept loading itself was stopped (the web view's bound): the person may load it
    // again.
    const bool looped = error.code == NSURLErrorHTTPTooManyRedirects;
    if (pageFinished_) {
        showToast(view(), looped ? RS::page_Loads_Itself()
                          : error.code == NSURLErrorBadURL ? RS::link_Cannot_Open()
                                                           : RS::load_Tip_NetError());
        return;
    }
    s_show(*webview_, looped ? reloadCover(RS::page_Loads_Itself()) : PageLoadConfig::netError());
}

PageLoadConfig WebViewController::reloadCover(const std::string& text)
{
    PageLoadConfig cover = PageLoadConfig::message(text, [weak = weakOf(this)] {
        if (auto self = weak.lock(); self && self->webview_) {
            s_dismiss(*self->webview_);
            self->webview_->reload();
        }
    });
    cover.buttonTitle = RS::load_Btn_Reload();
    return cover;
}

void WebViewController::didRefuseDownload(WKWebView&, const std::optional<URL>&)
{
    // Nothing is saved from a page: the person hears that the file was not downloaded.
    showToast(view(), RS::download_Refused());
}

void WebViewController::didReceive(
    WKWebView&, const URLAuthenticationChallenge&,
    std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)> completionHandler)
{
    // The system checks the certificate against its trust store; nothing here overrides it.
    completionHandler(URLSessionAuthChallengeDisposition::performDefaultHandling, std::nullopt);
}

void WebViewController::webViewWebContentProcessDidTerminate(WKWebView& webView)
{
    // A crashed (or killed) process: the page is loaded again, and the person told. One that
    // crashes again within kCrashesApartSeconds, stopped responding, or passed its memory limit
    // would do it again: the person chooses, Back to leave or the cover's button to load it again.
    const auto why = webView.contentProcessEnd().value_or(ContentProcessEnd::crashed);
    const double now = Clock::current().now();
    const bool crashedAgain = lastCrash_ && now - *lastCrash_ < kCrashesApartSeconds;
    if (why == ContentProcessEnd::crashed) {
        lastCrash_ = now;
    }
    hideProgress();
    if (why == ContentProcessEnd::crashed && !crashedAgain) {
        showToast(view(), RS::page_Crashed_Reloaded());
        webView.reload();
        return;
    }
    const std::string text = why == ContentProcessEnd::unresponsive  ? RS::page_Not_Responding()
                             : why == ContentProcessEnd::outOfMemory ? RS::page_Out_Of_Memory()
                                                                     : RS::page_Crashed_Again();
    s_show(*webview_, reloadCover(text));
}

// ---- panels ----

void WebViewController::showPanel(const std::string& message, std::vector<CommonAlertActionModel> actions,
                                  std::function<void()> dismissed,
                                  const std::function<void(UIAlertController&)>& other)
{
    if (!mayShowPanel()) {
        dismissed();
        return;
    }
    auto alert = Common::showAlert("", message, actions, Common::currentViewController(), other);
    openPanels_.push_back({dismissed, alert});
    // No screen to show it on, or one that already presents something: the page must not wait.
    if (!alert->presentingViewController()) {
        dismissed();
        return;
    }
    alert->onBack = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->backFromPanels();
        }
    };
}

void WebViewController::backFromPanels()
{
    std::shared_ptr<UIAlertController> shown;
    for (auto& panel : std::exchange(openPanels_, {})) {
        panel.dismissed();
        if (auto alert = panel.alert.lock(); alert && alert->presentingViewController()) {
            shown = alert;
        }
    }
    if (!shown) {
        backAction();
        return;
    }
    shown->dismiss(false, [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->backAction();
        }
    });
}

bool WebViewController::mayShowPanel()
{
    const double now = Clock::current().now();
    const bool inARow = lastPanelAnswered_ && now - *lastPanelAnswered_ < kPanelsApartSeconds;
    panelsInARow_ = inARow ? panelsInARow_ + 1 : 1;
    if (panelsInARow_ == kPanelsInARow + 1) {
        showToast(view(), RS::page_Too_Many_Dialogs());
    }
    return panelsInARow_ <= kPanelsInARow;
}

void WebViewController::panelAnswered()
{
    lastPanelAnswered_ = Clock::current().now();
}

void WebViewController::runJavaScriptAlertPanelWithMessage(WKWebView&, const std::string& message,
                                                           const WKFrameInfo&, std::function<void()> completionHandler)
{
    auto answer = once<>(noting(std::move(completionHandler), bindWeak(this, &WebViewController::panelAnswered)));
    showPanel(message, {CommonAlertActionModel::iknow(RS::btn_IKnow(), [answer](UIAlertAction&) { answer(); })},
              answer);
}

void WebViewController::runJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string& message,
                                                             const WKFrameInfo&,
                                                             std::function<void(bool)> completionHandler)
{
    auto answer = once<bool>(noting(std::move(completionHandler), bindWeak(this, &WebViewController::panelAnswered)));
    showPanel(message,
              {CommonAlertActionModel::cancel(RS::btn_Cancel(), [answer](UIAlertAction&) { answer(false); }),
               CommonAlertActionModel::confirm(RS::btn_Confirm(), [answer](UIAlertAction&) { answer(true); })},
              [answer] { answer(false); });
}

void WebViewController::runJavaScriptTextInputPanelWithPrompt(
    WKWebView&, const std::string& prompt, const std::optional<std::string>& defaultText, const WKFrameInfo&,
    std::function<void(std::optional<std::string>)> completionHandler)
{
    auto answer = once<std::optional<std::string>>(noting(std::move(completionHandler), bindWeak(this, &WebViewController::panelAnswered)));
    auto alertSlot = std::make_shared<std::weak_ptr<UIAlertController>>();
    auto confirm = [answer, alertSlot](UIAlertAction&) {
        auto alert = alertSlot->lock();
        auto field = alert && !alert->textFields().empty() ? alert->textFields().front() : nullptr;
        answer(field ? field->text().value_or("") : std::string());
    };
    // The question stays in sight above the field (a default text fills the field), and Cancel
    // answers the page as a browser's does: no text.
    showPanel(prompt,
              {CommonAlertActionModel::cancel(RS::btn_Cancel(), [answer](UIAlertAction&) { answer(std::nullopt); }),
               CommonAlertActionModel::confirm(RS::btn_Confirm(), confirm)},
              [answer] { answer(std::nullopt); },
              [alertSlot, prompt, defaultText](UIAlertController& alert) {
                  *alertSlot = weakOf(&alert);
                  alert.addTextField([&](UITextField& field) {
                      if (defaultText) {
                          field.setText(*defaultText);
                      }
                      field.setPlaceholder(prompt);
                  });
              });
}

void WebViewController::webViewAskedToPrint(WKWebView&)
{
    showToast(view(), RS::page_Cannot_Print());
}

// ---- bridge ----

void WebViewController::userContentController(WKUserContentController&, const WKScriptMessage& message)
{
    auto self = sharedOf(this);
    if (messageHandler_) {
        messageHandler_->handle(message);
    }
    if (didReceiveMessageBlock) {
        didReceiveMessageBlock(message);
    }
}
