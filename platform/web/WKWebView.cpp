/*
 * Connects the app, a web engine and the views that show the page. Calls from the app go straight
 * to the engine, which reports back through the WebEngineHost methods; these update the stored
 * page state, publish changes or ask a delegate. Questions that need an answer are wrapped by
 * answerOnce, so the engine gets one answer even from a delegate that answers twice or not at all.
 * initialize must run before the other members are used, since it provides the engine and scroll
 * view they rely on without checking.
 */
#include "platform/web/WKWebView.hpp"

#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/web/WebPageView.hpp"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// One answer that counts once: later calls are logged and ignored; when the last copy is
// dropped unanswered, the fallback answers, with a log line.
template <class... Args>
struct OnceAnswer {
    std::string what;
    std::string fallbackName;
    std::function<void(Args...)> answer;
    std::tuple<std::decay_t<Args>...> fallback;

    // Runs when the last copy of the wrapped handler is gone. An `answer` still set means nobody
    // called it, because answering empties it.
    ~OnceAnswer()
    {
        if (answer) {
            NSLog("WKWebView: %@ was never answered; taken as %@", what, fallbackName);
            std::apply(answer, fallback);
        }
    }
};

template <class... Args>
std::function<void(Args...)> answerOnce(std::string what, std::string fallbackName,
                                        std::function<void(Args...)> answer, std::decay_t<Args>... fallback)
{
    auto state = std::make_shared<OnceAnswer<Args...>>(); // built in place: it has no move constructor
    state->what = std::move(what);
    state->fallbackName = std::move(fallbackName);
    state->fallback = std::tuple<std::decay_t<Args>...>(std::move(fallback)...);
    // Set last: the destructor acts as soon as `answer` is there, and by then the texts and the
    // fallback it uses must be in place.
    state->answer = std::move(answer);
    return [state](Args... args) {
        if (!state->answer) {
            NSLog("WKWebView: %@ was answered twice; the later answer is ignored", state->what);
            return;
        }
        // Emptied before the call, so a second answer given from inside the first one is already
        // seen as late, and the destructor stays quiet.
        auto answer = std::exchange(state->answer, nullptr);
        answer(std::forward<Args>(args)...);
    };
}

WKWebView::EngineMaker& maker()
{
    // Built on first use, so a launcher may set the maker however early it runs.
    static WKWebView::EngineMaker made;
    return made;
}

std::string describe(const URLRequest& request)
{
    return request.url ? request.url->absoluteString() : std::string("(no address)");
}

} // namespace

// Just stores what was given; initialize does the rest, where a missing configuration or engine is
// filled in.
WKWebView::WKWebView(CGRect frame, std::shared_ptr<WKWebViewConfiguration> configuration,
                     std::shared_ptr<WebEngine> engine)
    : UIView(frame), configuration_(std::move(configuration)), engine_(std::move(engine))
{
}

void WKWebView::setEngineMaker(EngineMaker engineMaker)
{
    maker() = std::move(engineMaker);
}

WKWebView::EngineMaker WKWebView::engineMaker()
{
    return maker();
}

WKWebView::~WKWebView()
{
    // The engine is shared and may outlive the view, so it must let go of the host pointer it got
    // in initialize.
    if (engine_) { // none when it failed to be made
        engine_->attach(nullptr);
    }
}

void WKWebView::initialize()
{
    UIView::initialize();
    if (!configuration_) {
        configuration_ = make<WKWebViewConfiguration>();
    }
    // An engine passed to the constructor wins; the maker is asked just once here, so setting
    // another maker later does not change this view.
    if (!engine_ && maker()) {
        engine_ = maker()();
    }
    if (!engine_) {
        throw std::logic_error("WKWebView: no web engine to make the web view with: the launcher sets the engine "
                               "maker (WKWebView::setEngineMaker)");
    }
    // The engine gets a plain pointer to the host, which the destructor takes back. It is attached
    // before the page view is made, so the engine knows its host by then.
    engine_->attach(static_cast<WebEngineHost*>(this));
    scrollView_ = make<UIScrollView>();
    addSubview(scrollView_);
    pageView_ = engine_->makePageView();
    if (!pageView_) {
        // The scroll view exists even so, but `pageView_` stays null, which is why the layout code
        // tests it.
        return; // the engine draws nothing
    }
    scrollView_->addSubview(pageView_);
    // The callbacks hold the view weakly: it owns the page view and the scroll view that store
    // them, so a strong reference would be a cycle that keeps all of them alive.
    pageView_->sizeChanged = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->setNeedsLayout();
        }
    };
    pageView_->pageScrolled = [weak = weakOf(this)](CGPoint offset) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // The page's size first, then where it is: a layout in between would show the page
        // where the scroll view was and so scroll the page back there.
        self->scrollView_->setContentSize(self->pageView_->contentSize(self->bounds().size));
        const CGPoint low = self->scrollView_->minimumContentOffset();
        const CGPoint high = self->scrollView_->maximumContentOffset();
        // std::clamp needs a lower bound no greater than the upper one, hence the inner max. With
        // low 0 and high 300 an offset of 500 becomes 300; with high -200 the upper bound is
        // raised to 0 and the offset becomes 0.
        self->scrollView_->setContentOffset({std::clamp(offset.x, low.x, std::max(low.x, high.x)),
                                             std::clamp(offset.y, low.y, std::max(low.y, high.y))});
    };
    // The opposite direction to pageScrolled: when the scroll view moves, the page is told which
    // area to show. `pageView_` needs no test, as this is reached only with a page view.
    scrollView_->addContentOffsetObserver([weak = weakOf(this)](CGPoint offset) {
        if (auto self = weak.lock()) {
            self->pageView_->showArea({offset, self->bounds().size});
        }
    });
}

void WKWebView::didMoveToSuperview()
{
    UIView::didMoveToSuperview();
    if (pageView_) {
        setNeedsLayout(); // back on screen: the page is shown (and loaded again if it went)
    }
}

void WKWebView::layoutSubviews()
{
    UIView::layoutSubviews();
    scrollView_->setFrame(bounds());
    if (pageView_) {
        // The content size is set before the offset is read, so the area shown uses the offset as
        // it stands after any change of size.
        scrollView_->setContentSize(pageView_->contentSize(bounds().size));
        pageView_->showArea({scrollView_->contentOffset(), bounds().size});
    }
}

void WKWebView::setCustomUserAgent(std::optional<std::string> userAgent)
{
    customUserAgent_ = std::move(userAgent);
    // Passes the member, not the parameter, which has been moved from.
    engine_->setCustomUserAgent(customUserAgent_);
}

std::shared_ptr<WKNavigation> WKWebView::load(const URLRequest& request)
{
    // Page state is not touched here; it changes when the engine calls pageStateChanged.
    return engine_->load(request);
}

std::shared_ptr<WKNavigation> WKWebView::loadHTMLString(const std::string& html, const std::optional<URL>& baseURL)
{
    return engine_->loadHTMLString(html, baseURL);
}

void WKWebView::evaluateJavaScript(const std::string& script, WebEngine::ScriptCompletion completionHandler)
{
    engine_->evaluateJavaScript(script, std::move(completionHandler));
}

std::shared_ptr<WKNavigation> WKWebView::goBack()
{
    return engine_->goBack();
}

std::shared_ptr<WKNavigation> WKWebView::goForward()
{
    return engine_->goForward();
}

std::shared_ptr<WKNavigation> WKWebView::reload()
{
    return engine_->reload();
}

void WKWebView::stopLoading()
{
    engine_->stopLoading();
}

WKFrameInfo WKWebView::mainFrame() const
{
    // `isMainFrame` keeps its default of true. The address is that of the page state, which may
    // already belong to a page still loading.
    WKFrameInfo frame;
    frame.request.url = state_.url;
    frame.securityOrigin = WKSecurityOrigin::of(state_.url);
    return frame;
}

// ---- what the engine reports ----

void WKWebView::decidePolicy(const WKNavigationAction& action,
                             std::function<void(WKNavigationActionPolicy)> decisionHandler)
{
    // Keeps the view alive to the end of the call, even if the delegate drops the last other
    // reference to it. The other methods that call a delegate do the same.
    auto self = sharedOf(this);
    auto once = answerOnce<WKNavigationActionPolicy>("the navigation policy for " + describe(action.request), "cancel",
                                                     std::move(decisionHandler), WKNavigationActionPolicy::cancel);
    // The two defaults differ: with no delegate the navigation is allowed, while a delegate that
    // drops the handler unanswered cancels it.
    if (auto delegate = navigationDelegate()) {
        delegate->decidePolicyFor(*this, action, std::move(once));
    } else {
        once(WKNavigationActionPolicy::allow);
    }
}

void WKWebView::navigationStarted(const std::shared_ptr<WKNavigation>& navigation)
{
    auto self = sharedOf(this);
    if (auto delegate = navigationDelegate()) {
        delegate->didStartProvisionalNavigation(*this, navigation);
    }
}

void WKWebView::navigationFinished(const std::shared_ptr<WKNavigation>& navigation)
{
    auto self = sharedOf(this);
    if (auto delegate = navigationDelegate()) {
        delegate->didFinish(*this, navigation);
    }
}

void WKWebView::navigationFailed(const std::shared_ptr<WKNavigation>& navigation, const NSError& error,
                                 bool provisional)
{
    auto self = sharedOf(this);
    if (auto delegate = navigationDelegate()) {
        // Exactly one of the two members hears of a failure, chosen by whether it came before the
        // page began to commit.
        if (provisional) {
            delegate->didFailProvisionalNavigation(*this, navigation, error);
        } else {
            delegate->didFail(*this, navigation, error);
        }
    }
}

void WKWebView::pageStateChanged(const WebPageState& state)
{
    auto self = sharedOf(this);
    // The address and the page shown have no stream, so they are stored first; subscribers called
    // below already read the new ones.
    state_.url = state.url;
    state_.shown = state.shown;
    // Each value is stored before it is published, so a subscriber reading the view sees what it
    // was sent. Fields further down are still old then: a title subscriber reads the earlier
    // `isLoading`. A report with a new title and an unchanged progress of 0.5 publishes the title
    // alone.
    if (state.title != state_.title) {
        state_.title = state.title;
        title_.onNext(state.title);
    }
    if (state.isLoading != state_.isLoading) {
        state_.isLoading = state.isLoading;
        loading_.onNext(state.isLoading);
    }
    if (state.estimatedProgress != state_.estimatedProgress) {
        state_.estimatedProgress = state.estimatedProgress;
        progress_.onNext(state.estimatedProgress);
    }
    if (state.canGoBack != state_.canGoBack) {
        state_.canGoBack = state.canGoBack;
        canGoBack_.onNext(state.canGoBack);
    }
    if (state.canGoForward != state_.canGoForward) {
        state_.canGoForward = state.canGoForward;
        canGoForward_.onNext(state.canGoForward);
    }
}

bool WKWebView::scriptMessagePosted(const std::string& name, const Json& body)
{
    // Without a frame from the engine, the message counts as posted by the main frame.
    return scriptMessagePosted(name, body, mainFrame());
}

bool WKWebView::scriptMessagePosted(const std::string& name, const Json& body, const WKFrameInfo& frame,
                                    std::function<void(const std::string& script, WKScriptMessage::ScriptEnd)> evaluateInSender)
{
    auto self = sharedOf(this);
    auto controller = configuration_->userContentController;
    if (!evaluateInSender) {
        // An engine that cannot tell documents apart (the scripted one): the page shown.
        evaluateInSender = [weak = weakOf(this)](const std::string& script, WKScriptMessage::ScriptEnd completion) {
            if (auto view = weak.lock()) {
                view->evaluateJavaScript(script, std::move(completion));
            }
        };
    }
    // The message stores `self` as a weak reference, so keeping a message does not keep the view.
    // False means that no handler has this name.
    return controller->deliver(WKScriptMessage{name, body, self, frame, std::move(evaluateInSender)});
}

void WKWebView::alertPanel(const std::string& message, std::function<void()> answer)
{
    auto self = sharedOf(this);
    auto once = answerOnce<>("the alert panel \"" + message + "\"", "dismissed", std::move(answer));
    if (auto delegate = uiDelegate()) {
        delegate->runJavaScriptAlertPanelWithMessage(*this, message, mainFrame(), std::move(once));
    } else {
        // Answering through `once` empties it, so no unanswered line is logged.
        once();
    }
}

void WKWebView::confirmPanel(const std::string& message, std::function<void(bool)> answer)
{
    auto self = sharedOf(this);
    // The last argument is the fallback for a dropped handler, the same false that is given when
    // there is no delegate.
    auto once = answerOnce<bool>("the confirm panel \"" + message + "\"", "false", std::move(answer), false);
    if (auto delegate = uiDelegate()) {
        delegate->runJavaScriptConfirmPanelWithMessage(*this, message, mainFrame(), std::move(once));
    } else {
        once(false);
    }
}

void WKWebView::textInputPanel(const std::string& prompt, const std::optional<std::string>& defaultText,
                               std::function<void(std::optional<std::string>)> answer)
{
    auto self = sharedOf(this);
    auto once = answerOnce<std::optional<std::string>>("the prompt panel \"" + prompt + "\"", "no text",
                                                       std::move(answer), std::nullopt);
    if (auto delegate = uiDelegate()) {
        delegate->runJavaScriptTextInputPanelWithPrompt(*this, prompt, defaultText, mainFrame(), std::move(once));
    } else {
        // No value, rather than an empty string, tells the page that nothing was entered.
        once(std::nullopt);
    }
}

void WKWebView::authenticationChallenge(
    const URLAuthenticationChallenge& challenge,
    std::function<void(URLSessionAuthChallengeDisposition, std::optional<URLCredential>)> answer)
{
    auto self = sharedOf(this);
    // A dropped handler cancels without a credential, which serverTrustAccepted refuses whatever
    // the chain. With no delegate, default handling leaves the decision to the trust's own
    // evaluation.
    auto once = answerOnce<URLSessionAuthChallengeDisposition, std::optional<URLCredential>>(
        "the authentication challenge of " + challenge.protectionSpace.host, "cancel", std::move(answer),
        URLSessionAuthChallengeDisposition::cancelAuthenticationChallenge, std::nullopt);
    if (auto delegate = navigationDelegate()) {
        delegate->didReceive(*this, challenge, std::move(once));
    } else {
        once(URLSessionAuthChallengeDisposition::performDefaultHandling, std::nullopt);
    }
}

void WKWebView::contentProcessTerminated(ContentProcessEnd why)
{
    auto self = sharedOf(this);
    // Stored before the delegate is told, since its member carries no reason and it can read
    // contentProcessEnd() during the call.
    contentProcessEnd_ = why;
    if (auto delegate = navigationDelegate()) {
        delegate->webViewWebContentProcessDidTerminate(*this);
    }
}

void WKWebView::printAsked()
{
    auto self = sharedOf(this);
    // No answer is awaited, so without a delegate the request is simply ignored.
    if (auto delegate = uiDelegate()) {
        delegate->webViewAskedToPrint(*this);
    }
}

void WKWebView::downloadRefused(const std::optional<URL>& url)
{
    auto self = sharedOf(this);
    // The refusal has already happened; the delegate is informed and cannot change it.
    if (auto delegate = navigationDelegate()) {
        delegate->didRefuseDownload(*this, url);
    }
}

std::vector<std::string> WKWebView::messageHandlerNames() const
{
    // Read from the controller at each call, so handlers added or removed since the view was made
    // are reflected.
    return configuration_->userContentController->handlerNames();
}
