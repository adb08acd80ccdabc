#include "platform/web/ScriptedWebEngine.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/HtmlEscaping.hpp"
#include "platform/foundation/WebAddress.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/LocalAddress.hpp"
#include "platform/web/PageCharset.hpp"
#include "platform/web/PageHolding.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string_view>

namespace {

// ScriptedWebEngine::setFetchesPages.
std::atomic<bool> fetching{false};

// The bytes of a page taken and kept: what is laid out (html_page::maxBytes), and the rest of a
// UTF-8 character cut there, so that the layout's own cut is the one that counts.
constexpr std::size_t kPageBytes = html_page::maxBytes + 3;

// Same scheme, host and port (the default port of the scheme where none is written).
bool sameOrigin(const URL& a, const URL& b)
{
    const auto port = [](const URL& url) { return url.port().value_or(url.scheme() == "https" ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

using page_holding::heldAfter;
using page_holding::shownAddress;

// A browser sends no user name or password a page wrote into an address: the navigation goes
// to the address without them.
std::optional<URL> withoutCredentials(const std::optional<URL>& url)
{
    return url && url->hasUserInfo() ? std::optional<URL>(url->withoutUserInfo()) : url;
}

// A request that a navigation held to public addresses may not send: to a host that is local as
// written. (One whose name resolves to a local address is refused by the client, as the request
// goes publicAddressesOnly.)
bool refusedWhileHeld(bool held, const URL& url)
{
    return held && url.host() && isLocalHost(*url.host());
}

// An answer's Content-Type ("" without one).
std::string contentType(const HTTPHeaders& headers)
{
    for (const auto& [name, value] : headers) {
        if (sameHeaderName(name, "Content-Type")) {
            return value;
        }
    }
    return "";
}

// Whether an answer is a page of HTML by its Content-Type (none: taken as HTML, as a browser
// sniffs a page without one).
bool isHTML(const std::string& contentType)
{
    if (contentType.empty()) {
        return true;
    }
    std::string type = contentType.substr(0, contentType.find(';'));
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
    return type == "text/html" || type == "application/xhtml+xml";
}

// A body that is not HTML as a browser shows it: its text as written, wrapped to the width.
std::string textPage(const std::string& body)
{
    return "<html><body><pre style=\"white-space:pre-wrap\">" + htmlEscaped(body) + "</pre></body></html>";
}

} // namespace

std::shared_ptr<ScriptedWebEngine> ScriptedWebEngine::of(const WKWebView& webView)
{
    return std::dynamic_pointer_cast<ScriptedWebEngine>(webView.engine());
}

std::string ScriptedWebEngine::userAgent() const
{
    return customUserAgent_.value_or(systemUserAgent);
}

void ScriptedWebEngine::answerScriptForTesting(const std::string& script, Json result)
{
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
    loads_.push_back({Load::Kind::request, request, "", userAgent()});
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        if (sameHeaderName(name, "Accept-Language")) {
            language_ = value;
        }
    }
    auto navigation = make<WKNavigation>();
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
    loads_.push_back({Load::Kind::html, base, html, userAgent()});
    URLRequest request(baseURL ? *baseURL : *URL::fromString("about:blank"));
    auto navigation = make<WKNavigation>();
    DispatchQueue::main().async([weak = weak_from_this(), request, navigation, html] {
        if (auto self = weak.lock()) {
            self->ask(request, WKNavigationType::other, navigation, nullptr, html);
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
    DispatchQueue::main().async([weak = weak_from_this(), script, completion = std::move(completion), outcome] {
        if (auto self = weak.lock()) {
            *outcome = self->answer(script);
        }
        completion(outcome->first, outcome->second);
    });
}

std::pair<std::optional<Json>, std::optional<NSError>> ScriptedWebEngine::answer(const std::string& script) const
{
    auto failed = std::find_if(scriptErrors_.rbegin(), scriptErrors_.rend(), [&](auto& e) { return e.first == script; });
    if (failed != scriptErrors_.rend()) {
        return {std::nullopt, failed->second};
    }
    auto answered =
        std::find_if(scriptResults_.rbegin(), scriptResults_.rend(), [&](auto& e) { return e.first == script; });
    if (answered != scriptResults_.rend()) {
        return {answered->second, std::nullopt};
    }
    if (script == "navigator.userAgent") {
        return {Json(userAgent()), std::nullopt};
    }
    return {Json(), std::nullopt};
}

std::shared_ptr<WKNavigation> ScriptedWebEngine::goBack()
{
    ++goBackCount_;
    if (fetching && !history_.empty() && historyIndex_ > 0) {
        return visit(historyIndex_ - 1);
    }
    return state_.canGoBack ? make<WKNavigation>() : nullptr;
}

std::shared_ptr<WKNavigation> ScriptedWebEngine::goForward()
{
    ++goForwardCount_;
    if (fetching && historyIndex_ + 1 < history_.size()) {
        return visit(historyIndex_ + 1);
    }
    return state_.canGoForward ? make<WKNavigation>() : nullptr;
}

std::shared_ptr<WKNavigation> ScriptedWebEngine::visit(std::size_t index)
{
    auto navigation = make<WKNavigation>();
    if (!host_) {
        return navigation;
    }
    const URLRequest request = history_[index].request;
    host_->decidePolicy(WKNavigationAction{request, WKNavigationType::backForward, {}},
                        [weak = weak_from_this(), request, navigation, index](WKNavigationActionPolicy policy) {
                            auto self = weak.lock();
                            if (!self) {
                                return;
                            }
                            self->decisions_.push_back(
                                {request.url ? request.url->absoluteString() : std::string(), policy});
                            if (policy != WKNavigationActionPolicy::allow || index >= self->history_.size()) {
                                return;
                            }
                            self->start(navigation, request.url);
                            // The page as it was shown, as a browser keeps the pages of its history.
                            self->pageArrived(self->history_[index].html, self->history_[index].page.held, index);
                        });
    return navigation;
}

void ScriptedWebEngine::linkActivated(const URL& url)
{
    decide(url.absoluteString(), WKNavigationType::linkActivated);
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
    ++stopCount_;
    if (state_.isLoading) {
        changeState([](WebPageState& state) { state.isLoading = false; });
    }
}

// ---- the page and the user ----

void ScriptedWebEngine::ask(const URLRequest& asked, WKNavigationType type,
                            const std::shared_ptr<WKNavigation>& navigation,
                            std::shared_ptr<std::optional<WKNavigationActionPolicy>> answer,
                            std::optional<std::string> html)
{
    if (!host_) {
        return;
    }
    URLRequest request = asked;
    request.url = withoutCredentials(asked.url);
    const bool followedLink = answer != nullptr;
    // A link goes out as the page it is on may reach; a load of the app's own starts afresh.
    const bool held = followedLink && state_.shown && state_.shown->held;
    host_->decidePolicy(WKNavigationAction{request, type, {}}, [weak = weak_from_this(), request, navigation, answer,
                                                                 followedLink, held, html](WKNavigationActionPolicy policy) {
        if (answer) {
            *answer = policy;
        }
        auto self = weak.lock();
        if (!self) {
            return;
        }
        self->decisions_.push_back({request.url ? request.url->absoluteString() : std::string(), policy});
        if (policy != WKNavigationActionPolicy::allow) {
            return;
        }
        if (followedLink) {
            self->loads_.push_back({Load::Kind::link, request, "", self->userAgent()});
        }
        self->start(navigation, request.url);
        if (fetching) {
            self->fetch(request, navigation, html, held);
        }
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
        if (!pageFinished_) {
            state.shown = ShownPage{shownAddress(url), heldAfter(false, url)}; // nothing else can be
        }
    });
}

void ScriptedWebEngine::fetch(const URLRequest& request, const std::shared_ptr<WKNavigation>& navigation,
                              const std::optional<std::string>& html, bool held)
{
    if (html) {
        pageArrived(std::make_shared<const std::string>(*html), heldAfter(held, request.url));
        return;
    }
    std::optional<std::string> language = language_;
    if (!request.url || !isWebAddress(*request.url) || refusedWhileHeld(held, *request.url)) {
        failProvisionalNavigation({"NSURLErrorDomain", NSURLErrorBadURL, errorDescription(NSURLErrorBadURL)});
        return;
    }
    HTTPRequest page;
    page.url = request.url->absoluteString();
    // The load request's own fields (Accept-Language, say) go along; the user agent is the engine's.
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        if (sameHeaderName(name, "Accept-Language")) {
            language.reset(); // the request's own
        }
        if (!sameHeaderName(name, "User-Agent")) {
            page.headers.emplace_back(name, value);
        }
    }
    if (language) {
        page.headers.emplace_back("Accept-Language", *language);
    }
    page.headers.emplace_back("User-Agent", userAgent());
    // A page is read as far as it is laid out: the transfer stops there, the part read is shown.
    page.maxBodyBytes = kPageBytes;
    page.publicAddressesOnly = held;
    fetchPage(std::move(page), navigation, static_cast<int>(HTTPClient::maxRedirects));
}

void ScriptedWebEngine::fetchPage(HTTPRequest page, const std::shared_ptr<WKNavigation>& navigation, int redirectsLeft)
{
    auto again = page; // the next hop's request, should the answer be a redirect (its url: the one asked)
    HTTPClient::shared().send(
        std::move(page),
        [weak = weak_from_this(), navigation, again = std::move(again), redirectsLeft](HTTPResult result) mutable {
            auto self = weak.lock();
            if (!self || self->current_ != navigation) {
                return; // the page has gone on to another navigation
            }
            if (const auto* error = std::get_if<HTTPError>(&result)) {
                self->failProvisionalNavigation({"NSURLErrorDomain", error->code, error->description});
                return;
            }
            const auto& response = std::get<HTTPResponse>(result);
            const auto from = URL::fromString(again.url);
            const bool held = heldAfter(again.publicAddressesOnly, from);
            if (const auto target = redirectTarget(again.url, response)) {
                const auto next = withoutCredentials(URL::fromString(*target));
                if (!next || !isWebAddress(*next) || refusedWhileHeld(held, *next)) {
                    self->failProvisionalNavigation({"NSURLErrorDomain", NSURLErrorBadURL, errorDescription(NSURLErrorBadURL)});
                } else if (redirectsLeft == 0) {
                    self->failProvisionalNavigation(
                        {"NSURLErrorDomain", NSURLErrorHTTPTooManyRedirects, errorDescription(NSURLErrorHTTPTooManyRedirects)});
                } else {
                    self->changeState([&](WebPageState& state) { state.url = next; }); // where the page now is
                    if (!from || !sameOrigin(*from, *next)) {
                        // The credentials of the page asked for are not another origin's to hear.
                        std::erase_if(again.headers, [](const auto& header) { return sameHeaderName(header.first, "Authorization"); });
                    }
                    again.url = next->absoluteString();
                    again.publicAddressesOnly = held;
                    self->fetchPage(std::move(again), navigation, redirectsLeft - 1);
                }
                return;
            }
            // The page's text, read in its charset; a character the bound cut through is not read.
            const std::string type = contentType(response.headers);
            const bool html = isHTML(type);
            std::string text = page_charset::pageText(
                std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()), type, html,
                !response.truncated);
            self->pageArrived(std::make_shared<const std::string>(html ? std::move(text) : textPage(text)), held);
        },
        HTTPRedirects::handBack);
}

void ScriptedWebEngine::pageArrived(std::shared_ptr<const std::string> page, bool held,
                                    std::optional<std::size_t> historyIndex)
{
    if (page->size() > kPageBytes) {
        // What is shown of it (an HTML text, or an answer grown by its reading into UTF-8 or by
        // its escaping): the page keeps, and the history holds, no more.
        page = std::make_shared<const std::string>(page->substr(0, kPageBytes));
    }
    pageSource_ = page;
    const std::string& html = *page;
    if (host_ && historyIndex_ < history_.size()) {
        history_[historyIndex_].scrolled = host_->scrollPosition(); // the page being left
    }
    if (historyIndex) {
        historyIndex_ = *historyIndex;
    } else {
        URLRequest shown;
        shown.url = state_.url;
        if (!history_.empty()) {
            history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(historyIndex_) + 1, history_.end());
        }
        if (history_.size() == maxHistory) {
            history_.erase(history_.begin());
        }
        // Whose page it is, judged here once: the entry keeps it for as long as it is shown, and
        // when it is come back to.
        history_.push_back({shown, std::move(page), {}, ShownPage{shownAddress(state_.url), held}});
        historyIndex_ = history_.size() - 1;
    }
    const ShownPage shownPage = history_[historyIndex_].page;
    if (host_) {
        host_->pageContentChanged(html, shownPage, history_[historyIndex_].scrolled);
    }
    // The title as the page drawn read it.
    std::optional<std::string> title = host_ ? host_->pageTitle() : std::nullopt;
    changeState([&](WebPageState& state) {
        state.title = std::move(title);
        state.shown = shownPage;
        state.canGoBack = historyIndex_ > 0;
        state.canGoForward = historyIndex_ + 1 < history_.size();
    });
    finish(shownPage);
}

void ScriptedWebEngine::setFetchesPages(bool fetches)
{
    fetching = fetches;
}

bool ScriptedWebEngine::fetchesPages()
{
    return fetching;
}

std::optional<WKNavigationActionPolicy> ScriptedWebEngine::decide(const std::string& url, WKNavigationType type)
{
    URLRequest request;
    request.url = URL::fromString(url);
    auto answer = std::make_shared<std::optional<WKNavigationActionPolicy>>();
    ask(request, type, make<WKNavigation>(), answer);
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
    auto navigation = current_ ? std::exchange(current_, nullptr) : make<WKNavigation>();
    changeState([&](WebPageState& state) {
        state.isLoading = false;
        state.estimatedProgress = 1;
        state.shown = shown;
    });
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
    changeState([&](WebPageState& state) {
        state.isLoading = false;
        if (historyIndex_ < history_.size()) {
            state.url = history_[historyIndex_].request.url; // the page still shown
        }
    });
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
    changeState([&](WebPageState& state) { state.canGoBack = canGoBack; });
}

void ScriptedWebEngine::setCanGoForward(bool canGoForward)
{
    changeState([&](WebPageState& state) { state.canGoForward = canGoForward; });
}

bool ScriptedWebEngine::postMessage(const std::string& name, const Json& body)
{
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
    frame.securityOrigin = WKSecurityOrigin::of(frame.request.url);
    return frame;
}

std::shared_ptr<const ScriptedWebEngine::Panel> ScriptedWebEngine::firePanel(PanelKind kind, const std::string& message,
                                                                              std::optional<std::string> defaultText)
{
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
        if (!record->accepted && self && navigation && self->current_ == navigation) {
            self->failProvisionalNavigation(
                {"NSURLErrorDomain", -1202, "The certificate for this server is invalid."});
        }
    });
    return record;
}

void ScriptedWebEngine::terminate()
{
    if (host_) {
        host_->contentProcessTerminated();
    }
}

void ScriptedWebEngine::changeState(const std::function<void(WebPageState&)>& change)
{
    change(state_);
    if (host_) {
        host_->pageStateChanged(state_);
    }
}
