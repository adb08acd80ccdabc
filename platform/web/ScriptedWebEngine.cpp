/*
 * Plays a web page for tests: it keeps what the app asks in record lists and turns a test's calls
 * into the callbacks a web view's engine owes its host. App loads and followed links meet in
 * ask(), which puts the policy question to the host; an allowed one goes through start() and stays
 * in current_ until a finish or failure takes it out. Page changes go through changeState(), so
 * the host hears of each with the whole state. Work put off to the main queue holds the engine
 * weakly, so the engine must be owned by a shared_ptr, and a test must run the queue before
 * looking at the outcome.
 */
#include "platform/web/ScriptedWebEngine.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/web/PageHolding.hpp"
#include "platform/web/WKWebView.hpp"

#include <algorithm>

namespace {

using page_holding::heldAfter;
using page_holding::shownAddress;

// A browser sends no user name or password a page wrote into an address: the navigation goes
// to the address without them.
std::optional<URL> withoutCredentials(const std::optional<URL>& url)
{
    return url && url->hasUserInfo() ? std::optional<URL>(url->withoutUserInfo()) : url;
}

} // namespace

std::shared_ptr<ScriptedWebEngine> ScriptedWebEngine::of(const WKWebView& webView)
{
    // The cast gives nullptr for an engine of another type and for no engine at all.
    return std::dynamic_pointer_cast<ScriptedWebEngine>(webView.engine());
}

void ScriptedWebEngine::useForEveryWebView()
{
    WKWebView::setEngineMaker([] { return std::make_shared<ScriptedWebEngine>(); });
}

std::string ScriptedWebEngine::userAgent() const
{
    return customUserAgent_.value_or(systemUserAgent);
}

void ScriptedWebEngine::answerScriptForTesting(const std::string& script, Json result)
{
    // answer() looks at the errors first, so an earlier failure left here would hide the new
    // result. Together with the removal in failScriptForTesting() this keeps a script in at most
    // one of the two lists.
    scriptErrors_.erase(std::remove_if(scriptErrors_.begin(), scriptErrors_.end(),
                                       [&](auto& entry) { return entry.first == script; }),
                        scriptErrors_.end());
    scriptResults_.emplace_back(script, std::move(result));
}

void ScriptedWebEngine::failScriptForTesting(const std::string& script, NSError error)
{
    scriptResults_.erase(std::remove_if(scriptResults_.begin(), scriptResults_.end(),
                                        [&](auto& entry) { return entry.first == script; }),
                         scriptResults_.end());
    scriptErrors_.emplace_back(script, std::move(error));
}

// ---- what the app asks ----

std::shared_ptr<WKNavigation> ScriptedWebEngine::load(const URLRequest& request)
{
    // Recorded before the policy is asked, so a load the app then refuses is still in loads(),
    // with its address as the app gave it, user name and password included.
    loads_.push_back({Load::Kind::request, request, "", userAgent()});
    auto navigation = make<WKNavigation>();
    // Waiting a turn lets the caller receive the navigation object before the host hears anything
    // about it.
    DispatchQueue::main().async([weak = weak_from_this(), request, navigation] {
        if (auto self = weak.lock()) {
            self->ask(request, WKNavigationType::other, navigation, nullptr);
        }
    });
    return navigation;
}

std::shared_ptr<WKNavigation> ScriptedWebEngine::loadHTMLString(const std::string& html,
                                                                const std::optional<URL>& baseURL)
{
    URLRequest base;
    base.url = baseURL;
    // The record keeps a missing base address empty; "about:blank" goes only into the request the
    // policy sees.
    loads_.push_back({Load::Kind::html, base, html, userAgent()});
    URLRequest request(baseURL ? *baseURL : *URL::fromString("about:blank"));
    auto navigation = make<WKNavigation>();
    DispatchQueue::main().async([weak = weak_from_this(), request, navigation] {
        if (auto self = weak.lock()) {
            self->ask(request, WKNavigationType::other, navigation, nullptr);
        }
    });
    return navigation;
}

void ScriptedWebEngine::evaluateJavaScript(const std::string& script, ScriptCompletion completion)
{
    scripts_.push_back(script);
    if (!completion) {
        return;
    }
    // The page runs the script on a later turn: the answer is the one scripted by then (as at
    // the call when the engine has gone in between).
    auto outcome = std::make_shared<std::pair<std::optional<Json>, std::optional<NSError>>>(answer(script));
    // The completion runs even when the engine is gone, with the answer taken at the call, so a
    // caller is not left waiting. With the engine alive the script is looked up again: a result
    // scripted after this call but before the queue runs is the one delivered.
    DispatchQueue::main().async([weak = weak_from_this(), script, completion = std::move(completion), outcome] {
        if (auto self = weak.lock()) {
            *outcome = self->answer(script);
        }
        completion(outcome->first, outcome->second);
    });
}

std::pair<std::optional<Json>, std::optional<NSError>> ScriptedWebEngine::answer(const std::string& script) const
{
    // Searched from the back, so the latest entry wins: after answers 1 and then 2 for the same
    // script, 2 is given.
    auto failed = std::find_if(scriptErrors_.rbegin(), scriptErrors_.rend(), [&](auto& e) { return e.first == script; });
    if (failed != scriptErrors_.rend()) {
        return {std::nullopt, failed->second};
    }
    auto answered =
        std::find_if(scriptResults_.rbegin(), scriptResults_.rend(), [&](auto& e) { return e.first == script; });
    if (answered != scriptResults_.rend()) {
        return {answered->second, std::nullopt};
    }
    // Reached only when nothing was scripted for this text, so a test can override the user agent
    // a page reads.
    if (script == "navigator.userAgent") {
        return {Json(userAgent()), std::nullopt};
    }
    return {Json(), std::nullopt};
}

std::shared_ptr<WKNavigation> ScriptedWebEngine::goBack()
{
    // Counted even when there is nowhere to go. Neither the policy nor the page state is involved:
    // the returned navigation does not become current_, and the test plays whatever follows.
    ++goBackCount_;
    return state_.canGoBack ? make<WKNavigation>() : nullptr;
}

std::shared_ptr<WKNavigation> ScriptedWebEngine::goForward()
{
    ++goForwardCount_;
    return state_.canGoForward ? make<WKNavigation>() : nullptr;
}

std::shared_ptr<WKNavigation> ScriptedWebEngine::reload()
{
    ++reloadCount_;
    URLRequest request;
    request.url = state_.url;
    loads_.push_back({Load::Kind::reload, request, "", userAgent()});
    return make<WKNavigation>();
}

void ScriptedWebEngine::stopLoading()
{
    // Each call counts, but the host is told only when loading really ends.
    ++stopCount_;
    if (state_.isLoading) {
        changeState([](WebPageState& state) { state.isLoading = false; });
    }
}

// ---- the page and the user ----

void ScriptedWebEngine::ask(const URLRequest& asked, WKNavigationType type,
                            const std::shared_ptr<WKNavigation>& navigation,
                            std::shared_ptr<std::optional<WKNavigationActionPolicy>> answer)
{
    if (!host_) {
        return;
    }
    URLRequest request = asked;
    request.url = withoutCredentials(asked.url);
    // Only decide() passes an answer slot, so its presence marks a followed link; the two load
    // methods pass nullptr, having recorded their load already.
    const bool followedLink = answer != nullptr;
    // The host may answer during this call or later. The slot is shared, so an answer arriving
    // after decide() has returned still has somewhere to go.
    host_->decidePolicy(WKNavigationAction{request, type, {}, {}, true}, [weak = weak_from_this(), request, navigation, answer,
                                                                 followedLink](WKNavigationActionPolicy policy) {
        if (answer) {
            *answer = policy;
        }
        auto self = weak.lock();
        if (!self) {
            return;
        }
        // Every answer that reaches a living engine is recorded, refusals too; any policy other
        // than allow ends the matter here.
        self->decisions_.push_back({request.url ? request.url->absoluteString() : std::string(), policy});
        if (policy != WKNavigationActionPolicy::allow) {
            return;
        }
        // Unlike an app's load, a link enters loads() only once allowed.
        if (followedLink) {
            self->loads_.push_back({Load::Kind::link, request, "", self->userAgent()});
        }
        self->start(navigation, request.url);
    });
}

void ScriptedWebEngine::start(const std::shared_ptr<WKNavigation>& navigation, const std::optional<URL>& url)
{
    current_ = navigation;
    if (host_) {
        host_->navigationStarted(navigation);
    }
    changeState([&](WebPageState& state) {
        state.url = url;
        state.isLoading = true;
        state.estimatedProgress = 0.1;
        // Before any page has finished, the shown page follows the one on its way. Later, with
        // page A finished and B started, url is already B while shown stays A until B finishes.
        if (!pageFinished_) {
            state.shown = ShownPage{shownAddress(url), heldAfter(false, url)}; // nothing else can be
        }
    });
}

std::optional<WKNavigationActionPolicy> ScriptedWebEngine::decide(const std::string& url, WKNavigationType type)
{
    URLRequest request;
    request.url = URL::fromString(url);
    auto answer = std::make_shared<std::optional<WKNavigationActionPolicy>>();
    ask(request, type, make<WKNavigation>(), answer);
    // Empty when the host has not answered yet or there is none; a later allow still starts the
    // navigation.
    return *answer;
}

void ScriptedWebEngine::finishNavigation()
{
    // A page a test plays is judged as one the app loaded from its address.
    finish(ShownPage{shownAddress(state_.url), heldAfter(false, state_.url)});
}

void ScriptedWebEngine::finish(const ShownPage& shown)
{
    if (!host_) {
        return;
    }
    pageFinished_ = true;
    // Emptied before the host is called, so a navigation the host starts from a callback is not
    // wiped afterwards. With none in progress, as after reload() alone, a fresh object is
    // reported.
    auto navigation = current_ ? std::exchange(current_, nullptr) : make<WKNavigation>();
    changeState([&](WebPageState& state) {
        state.isLoading = false;
        state.estimatedProgress = 1;
        state.shown = shown;
    });
    // Looked at again because pageStateChanged() has just run the host's code, which may have
    // detached it.
    if (host_) {
        host_->navigationFinished(navigation);
    }
}

void ScriptedWebEngine::failNavigation(const NSError& error)
{
    if (!host_) {
        return;
    }
    auto navigation = current_ ? std::exchange(current_, nullptr) : make<WKNavigation>();
    // Only the loading flag changes: address, progress and shown page stay as they were. The final
    // false below marks a failure that is not provisional.
    changeState([](WebPageState& state) { state.isLoading = false; });
    if (host_) {
        host_->navigationFailed(navigation, error, false);
    }
}

void ScriptedWebEngine::failProvisionalNavigation(const NSError& error)
{
    if (!host_) {
        return;
    }
    auto navigation = current_ ? std::exchange(current_, nullptr) : make<WKNavigation>();
    changeState([](WebPageState& state) { state.isLoading = false; });
    if (host_) {
        host_->navigationFailed(navigation, error, true);
    }
}

void ScriptedWebEngine::setTitle(std::optional<std::string> title)
{
    changeState([&](WebPageState& state) { state.title = std::move(title); });
}

void ScriptedWebEngine::setProgress(double progress)
{
    changeState([&](WebPageState& state) { state.estimatedProgress = progress; });
}

void ScriptedWebEngine::setLoading(bool loading)
{
    changeState([&](WebPageState& state) { state.isLoading = loading; });
}

void ScriptedWebEngine::setCanGoBack(bool canGoBack)
{
    // This flag alone decides whether goBack() returns a navigation or nullptr.
    changeState([&](WebPageState& state) { state.canGoBack = canGoBack; });
}

void ScriptedWebEngine::setCanGoForward(bool canGoForward)
{
    changeState([&](WebPageState& state) { state.canGoForward = canGoForward; });
}

bool ScriptedWebEngine::postMessage(const std::string& name, const Json& body)
{
    // Without a host the result is false, the same as for a name nobody handles.
    return host_ && host_->scriptMessagePosted(name, body);
}

bool ScriptedWebEngine::postMessage(const std::string& name, const Json& body, const WKFrameInfo& frame)
{
    return host_ && host_->scriptMessagePosted(name, body, frame);
}

WKFrameInfo ScriptedWebEngine::frameAt(const std::string& address, bool isMainFrame)
{
    WKFrameInfo frame;
    frame.isMainFrame = isMainFrame;
    frame.request.url = URL::fromString(address);
    // Derived from the parsed address, so the frame's request and origin agree.
    frame.securityOrigin = WKSecurityOrigin::of(frame.request.url);
    return frame;
}

std::shared_ptr<const ScriptedWebEngine::Panel> ScriptedWebEngine::firePanel(PanelKind kind, const std::string& message,
                                                                              std::optional<std::string> defaultText)
{
    // The caller and the host's reply share this record, so a late answer still shows up in it.
    // Without a host it stays unanswered.
    auto panel = std::make_shared<Panel>(Panel{kind, message, std::move(defaultText), false, false, std::nullopt});
    if (!host_) {
        return panel;
    }
    switch (kind) {
    case PanelKind::alert:
        host_->alertPanel(message, [panel] { panel->answered = true; });
        break;
    case PanelKind::confirm:
        host_->confirmPanel(message, [panel](bool confirmed) {
            // Needed beside the value: confirmed is false both before an answer and after a
            // refusal, just as a prompt's text is empty in both cases.
            panel->answered = true;
            panel->confirmed = confirmed;
        });
        break;
    case PanelKind::prompt:
        host_->textInputPanel(message, panel->defaultText, [panel](std::optional<std::string> text) {
            panel->answered = true;
            panel->text = std::move(text);
        });
        break;
    }
    return panel;
}

std::shared_ptr<const ScriptedWebEngine::Challenge> ScriptedWebEngine::challenge(SecTrustRef trust)
{
    auto record = std::make_shared<Challenge>();
    if (!host_) {
        return record;
    }
    auto challenge = URLAuthenticationChallenge::serverTrust(std::move(trust));
    host_->authenticationChallenge(challenge, [weak = weak_from_this(), navigation = current_, record, challenge](
                                                  URLSessionAuthChallengeDisposition disposition,
                                                  std::optional<URLCredential> credential) {
        record->answered = true;
        record->disposition = disposition;
        record->accepted = serverTrustAccepted(challenge, disposition, credential);
        // A refused server ends the navigation it was met in, before anything of it committed.
        auto self = weak.lock();
        // The navigation was captured when the challenge was raised. If another has become current
        // by the time the refusal arrives, that one is left alone; if none was in progress, there
        // is nothing to fail.
        if (!record->accepted && self && navigation && self->current_ == navigation) {
            self->failProvisionalNavigation(
                {"NSURLErrorDomain", -1202, "The certificate for this server is invalid."});
        }
    });
    return record;
}

void ScriptedWebEngine::terminate(ContentProcessEnd why)
{
    if (host_) {
        host_->contentProcessTerminated(why);
    }
}

void ScriptedWebEngine::askToPrint()
{
    if (host_) {
        host_->printAsked();
    }
}

void ScriptedWebEngine::changeState(const std::function<void(WebPageState&)>& change)
{
    // Applied before the host is told, so the host sees the new values; a change to an equal value
    // is reported as well.
    change(state_);
    if (host_) {
        host_->pageStateChanged(state_);
    }
}
