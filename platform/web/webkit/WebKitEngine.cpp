#include "platform/web/webkit/WebKitEngine.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ShapeableText.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/WebAddress.hpp"
#include "platform/net/BlockedPorts.hpp"
#include "platform/net/HTTPTypes.hpp"
#include "platform/net/LocalAddress.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/web/PageHolding.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitAddress.hpp"
#include "platform/web/webkit/WebKitLoop.hpp"
#include "platform/web/webkit/WebKitPage.hpp"
#include "platform/web/webkit/WebKitPageView.hpp"
#include "platform/webextension/AppLoadMark.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Why a navigation to a port browsers never reach (isBlockedPort) fails.
constexpr const char* kRestrictedPort = "Not allowed to use restricted network port";
// Why a navigation fails whose web process the app's extension did not say it is in place in.
constexpr const char* kNotKeptApart =
    "the app's web process extension did not say it is in place, so the page cannot be kept apart from the app";

using page_holding::heldAfter;
using page_holding::shownAfter;

std::optional<URL> address(const std::string& text)
{
    return readWebKitAddress(text);
}

// A page the app loads itself from a local host as written: its origin is the app's own, which
// the app's proxy lets its requests reach (WebKitLoop::allowOwnOrigin).
void allowOwnOrigin(const std::optional<URL>& url)
{
    if (!url || !url->host() || !isLocalHost(*url->host())) {
        return;
    }
    const std::string scheme = url->scheme().value_or("");
    const int port = url->port().value_or(scheme == "https" || scheme == "wss" ? 443 : 80);
    WebKitLoop::shared().allowOwnOrigin(*url->host(), port);
}

// The most of a page's title the app shows (a title bar shows far less): a page may name itself
// with 40 KB of one word, which would take the text shaper seconds to set.
constexpr std::size_t kTitleBytes = 1024;

// The page's title as the app shows it: its first kTitleBytes (never a character cut in two),
// made safe to shape.
std::optional<std::string> shownTitle(const std::optional<std::string>& title)
{
    if (!title || title->size() <= kTitleBytes) {
        return title ? std::optional<std::string>(shapeableText(*title)) : std::nullopt;
    }
    std::size_t end = kTitleBytes;
    while (end > 0 && (static_cast<unsigned char>((*title)[end]) & 0xC0) == 0x80) {
        --end; // back to the start of the character cut through
    }
    return shapeableText(std::string_view(*title).substr(0, end));
}

// A JSON text as the page gave it: a value of the app's JSON, or null.
Json json(const std::optional<std::string>& text)
{
    if (!text) {
        return Json();
    }
    return Json::parse(*text).value_or(Json());
}

// The order engines were last seen in (main thread only).
std::uint64_t nextTick()
{
    static std::uint64_t clock = 0;
    return ++clock;
}

// Every engine of the process (main thread only).
std::vector<WebKitEngine*>& engines()
{
    static std::vector<WebKitEngine*> all;
    return all;
}

} // namespace

// The page on WebKit's thread, and the events it reports to the engine on the main thread.
struct WebKitEngine::Handle {
    WebKitPage* page = nullptr;
    WebKitPage::Events events;
};

// The one answer to a bridge message (WebKitPage::reply): the script given, or, when every copy
// has gone unanswered, none.
struct WebKitEngine::SenderAnswer {
    SenderAnswer(std::weak_ptr<WebKitEngine> engine, std::uint64_t reply) : engine(std::move(engine)), reply(reply) {}
    ~SenderAnswer() { send(""); }
    SenderAnswer(const SenderAnswer&) = delete;
    SenderAnswer& operator=(const SenderAnswer&) = delete;

    void send(const std::string& script)
    {
        auto self = engine.lock();
        if (std::exchange(sent, true) || !self || !self->hasPage_) {
            return;
        }
        WebKitLoop::shared().post([handle = self->handle_, id = reply, script] {
            if (handle->page) {
                handle->page->reply(id, script);
            }
        });
        if (!script.empty()) {
            self->settle(); // busy until the page has run it
        }
    }

    std::weak_ptr<WebKitEngine> engine;
    std::uint64_t reply;
    bool sent = false;
};

WebKitEngine::WebKitEngine() : handle_(std::make_shared<Handle>())
{
    engines().push_back(this);
    // Pages refused from now on (a web process that could not start): every view is told.
    static const bool listening = [] {
        WebKitLoop::onPagesRefused([] {
            for (auto* engine : std::vector<WebKitEngine*>(engines())) {
                engine->pagesRefused();
            }
        });
        return true;
    }();
    (void)listening;
}

WebKitEngine::~WebKitEngine()
{
    std::erase(engines(), this);
    if (WebKitLoop::shared().running()) {
        WebKitLoop::shared().post([handle = handle_] {
            delete handle->page;
            handle->page = nullptr;
        });
    }
}

std::shared_ptr<WebKitEngine> WebKitEngine::of(const WKWebView& webView)
{
    return std::dynamic_pointer_cast<WebKitEngine>(webView.engine());
}

std::optional<std::string> WebKitEngine::unavailable()
{
    return WebKitLoop::shared().unavailable();
}

std::string WebKitEngine::whatHolds() const
{
    // An input whose page went on to another document before it answered, or a picture that
    // never comes, holds nobody up for more than kLongestWait.
    const auto now = std::chrono::steady_clock::now();
    std::string held;
    const auto add = [&held](bool holds, const std::string& what) {
        if (holds) held += (held.empty() ? "" : ", ") + what;
    };
    // A page with a panel of its own up waits for the person (its load, the app's scripts and
    // inputs, its picture wait with it); a page shown as it comes answers the app's reads of it
    // when its loading lets it.
    const bool waitsForThePerson = !panels_.empty();
    const bool shownAsItComes = waitsForThePerson || shownWhileLoading(now);
    add(state_.isLoading && !shownAsItComes, "loading");
    for (const auto& [id, script] : scriptsInFlight_) {
        add(!shownAsItComes, "the script " + script.substr(0, 60) + " unanswered");
    }
    add(awaitingPicture_ && !waitsForThePerson && now - pictureSince_ < kLongestWait, "its picture to come");
    add(awaitingPlace_ && !waitsForThePerson && now - placeSince_ < kLongestWait, "its size and position to come");
    add(decisionsInFlight_ > 0, std::to_string(decisionsInFlight_) + " navigation(s) undecided");
    add(inputsInFlight_ > 0 && !waitsForThePerson && now - inputSince_ < kLongestWait,
        std::to_string(inputsInFlight_) + " input(s) unanswered");
    const auto unbegun = std::count_if(expected_.begin(), expected_.end(),
                                       [](const Expected& expected) { return !expected.movedInDocument; });
    add(unbegun > 0, std::to_string(unbegun) + " load(s) of the app's not yet begun");
    return held;
}

bool WebKitEngine::shownWhileLoading(std::chrono::steady_clock::time_point now) const
{
    // Only while the load under way is the one whose document came: WebKit says it is loading
    // once it goes on to a navigation allowed since (a Back, a load of the app's, the page's
    // link), before that navigation's start has reached this thread. One that never starts (an
    // in-page link's) counts for kLongestWait at most; a frame's, which starts no load of the
    // page, not at all.
    const bool anotherOnItsWay = std::any_of(allowed_.begin(), allowed_.end(), [&](const Allowed& allowed) {
        return !allowed.frame && now - allowed.since < kLongestWait;
    });
    return state_.isLoading && committedSince_ && drawnSinceCommit_ && !anotherOnItsWay &&
           now - *committedSince_ >= std::chrono::seconds(WebKitPage::kFirstScreenSeconds);
}

std::size_t WebKitEngine::busy()
{
    return static_cast<std::size_t>(std::count_if(engines().begin(), engines().end(),
                                                  [](const WebKitEngine* engine) { return !engine->whatHolds().empty(); }));
}

std::string WebKitEngine::busyDescription()
{
    std::string description;
    for (const WebKitEngine* engine : engines()) {
        if (const std::string held = engine->whatHolds(); !held.empty()) {
            description += (description.empty() ? "" : "; ") + (engine->state_.url ? engine->state_.url->absoluteString() : std::string("no address")) + ": " + held;
        }
    }
    return description;
}

std::size_t WebKitEngine::unpainted()
{
    const auto now = std::chrono::steady_clock::now();
    return static_cast<std::size_t>(std::count_if(engines().begin(), engines().end(), [&](const WebKitEngine* engine) {
        return engine->hasPage_ && engine->awaitingPicture_ && now - engine->pictureSince_ >= kLongestWait &&
               !engine->shownWhileLoading(now);
    }));
}

std::shared_ptr<WebPageView> WebKitEngine::makePageView()
{
    return make<WebKitPageView>(shared_from_this());
}

void WebKitEngine::attach(WebEngineHost* host)
{
    host_ = host;
    if (!host || handle_->events.navigation) {
        return;
    }
    // Every event goes to the main thread, to this engine while it lives.
    const auto weak = weak_from_this();
    const auto onMain = [weak](auto work) {
        DispatchQueue::main().async([weak, work = std::move(work)] {
            if (auto self = weak.lock()) {
                work(*self);
            }
        });
    };
    auto& events = handle_->events;
    events.navigation = [onMain](const WebKitPage::Navigation& asked) {
        onMain([asked](WebKitEngine& self) {
            URLRequest request;
            request.url = readWebKitAddress(asked.url);
            request.httpMethod = asked.method.empty() ? "GET" : asked.method;
            self.navigationAsked(asked.decision, request, asked.type, asked.newWindow, asked.userGesture,
                                 asked.mainFrame, asked.appLoad);
        });
    };
    events.load = [onMain](WebKitPage::Load event, const std::string& url, const WebKitPage::Entry& entry) {
        onMain([event, url, entry](WebKitEngine& self) { self.loadChanged(static_cast<int>(event), url, entry); });
    };
    events.failed = [onMain](const WebKitPage::Failure& failure) {
        onMain([failure](WebKitEngine& self) {
            self.loadFailed(failure.url, failure.code, failure.description, failure.provisional);
        });
    };
    events.state = [onMain](const WebKitPage::State& page) {
        onMain([page](WebKitEngine& self) {
            self.changeState([&](WebPageState& state) {
                state.title = shownTitle(page.title);
                state.url = address(page.url);
                state.isLoading = page.loading;
                state.estimatedProgress = page.progress;
                state.canGoBack = page.canGoBack;
                state.canGoForward = page.canGoForward;
            });
        });
    };
    events.message = [onMain](const std::string& name, const std::string& body, const std::string& document,
                              std::uint64_t reply) {
        onMain([name, body, document, reply](WebKitEngine& self) {
            // The page's top frame posted it (no other frame has the handlers), from the document
            // the extension names (platform/webextension): judged as that document, answered in it.
            auto answer = std::make_shared<SenderAnswer>(self.weak_from_this(), reply);
            if (!self.host_) {
                return; // unanswered, it is answered with nothing as it goes
            }
            WKFrameInfo frame;
            frame.request.url = address(document);
            frame.securityOrigin = WKSecurityOrigin::of(frame.request.url);
            self.host_->scriptMessagePosted(name, json(body), frame,
                                            [answer](const std::string& script, WKScriptMessage::ScriptEnd) {
                                                answer->send(script);
                                            });
        });
    };
    events.dialog = [onMain](const WebKitPage::Dialog& dialog) {
        onMain([dialog](WebKitEngine& self) {
            const auto answer = [weak = self.weak_from_this(), id = dialog.id](bool confirmed, std::optional<std::string> text) {
                if (auto engine = weak.lock()) {
                    engine->panels_.erase(id);
                    engine->withPage([id, confirmed, text](WebKitPage& page) { page.answerDialog(id, confirmed, text); });
                }
            };
            if (dialog.kind == WebKitPage::DialogKind::beforeUnload) {
                // A leave-page check is answered "leave", as a phone's web view does: the person's
                // Back or link is theirs to take, and no page keeps them (a page would ask it at
                // every Back, or after its panels in a row were answered unseen).
                answer(true, std::nullopt);
                return;
            }
            if (!self.host_) {
                answer(false, std::nullopt); // as dismissed: nobody is there to answer it
                return;
            }
            self.panels_.insert(dialog.id);
            switch (dialog.kind) {
            case WebKitPage::DialogKind::alert:
                self.host_->alertPanel(dialog.message, [answer] { answer(true, std::nullopt); });
                break;
            case WebKitPage::DialogKind::confirm:
                self.host_->confirmPanel(dialog.message, [answer](bool confirmed) { answer(confirmed, std::nullopt); });
                break;
            case WebKitPage::DialogKind::prompt:
                self.host_->textInputPanel(dialog.message, dialog.defaultText,
                                           [answer](std::optional<std::string> text) { answer(text.has_value(), text); });
                break;
            case WebKitPage::DialogKind::beforeUnload:
                break;
            }
        });
    };
    events.terminated = [onMain](WebKitPage::Ended ended) {
        onMain([ended](WebKitEngine& self) {
            // Nothing the dead process was asked answers now: the page holds nobody up.
            self.settleEverything();
            if (self.host_) {
                self.host_->contentProcessTerminated(ended == WebKitPage::Ended::unresponsive ? ContentProcessEnd::unresponsive
                                                     : ended == WebKitPage::Ended::outOfMemory
                                                         ? ContentProcessEnd::outOfMemory
                                                         : ContentProcessEnd::crashed);
            }
        });
    };
    events.print = [onMain] {
        onMain([](WebKitEngine& self) {
            if (self.host_) {
                self.host_->printAsked();
            }
        });
    };
    events.extensionMissing = [onMain](const std::vector<WebKitPage::Navigation>& refused) {
        onMain([refused](WebKitEngine& self) { self.loadsNotKeptApart(refused); });
    };
    events.downloadRefused = [onMain](const std::string& url) {
        onMain([url](WebKitEngine& self) {
            if (self.host_) {
                self.host_->downloadRefused(address(url));
            }
        });
    };
    events.moved = [onMain](double x, double y, double width, double height) {
        onMain([x, y, width, height](WebKitEngine& self) {
            self.document_ = CGSize{width, height};
            self.awaitingPlace_ = false;
            if (self.scrollsInFlight_ > 0) {
                return; // the app's own scroll answers for the position
            }
            self.offset_ = CGPoint{x, y};
            if (self.placeChanged) {
                self.placeChanged();
            }
        });
    };
    events.drawn = [onMain](std::shared_ptr<WebKitPage::Frame> frame) {
        onMain([frame](WebKitEngine& self) {
            if (!self.hasPage_) {
                return; // drawn by a page since given back: its last picture is kept as it was
            }
            // A picture WebKit drew of the page as it is, at the view's present size and scale, is
            // the one a finished page, an input, a scroll or a resize waits for; the window's
            // updates on the way are shown meanwhile (the first may be blank: the page's first
            // painting has not reached it yet), and one drawn before a resize until it comes.
            const bool viewSized = frame->width == static_cast<int>(std::lround(self.size_.width * self.scale_)) &&
                                   frame->height == static_cast<int>(std::lround(self.size_.height * self.scale_));
            if (frame->settled && viewSized) {
                self.awaitingPicture_ = false;
            }
            self.drawnSinceCommit_ = self.drawnSinceCommit_ || (self.committedSince_ && frame->settled && viewSized);
            self.picture_ = std::make_shared<UIImage>(frame->width, frame->height, frame->scale, std::move(frame->pixels));
            ++self.pictures_;
            if (self.pictureChanged) {
                self.pictureChanged();
            }
        });
    };
}

void WebKitEngine::withPage(std::function<void(WebKitPage&)> work)
{
    if (WebKitLoop::shared().unavailable()) {
        return;
    }
    if (!hasPage_) {
        hasPage_ = true;
        makeRoom();
        if (std::exchange(gaveBack_, false) && restoreAddress_) {
            // The page given back comes back first, loaded again; `work` follows it.
            load(URLRequest(*std::exchange(restoreAddress_, std::nullopt)));
        }
    }
    const CGSize size = size_;
    const double scale = scale_;
    WebKitLoop::shared().post([handle = handle_, work = std::move(work), size, scale] {
        if (!handle->page) {
            handle->page = new WebKitPage(handle->events, static_cast<int>(size.width), static_cast<int>(size.height), scale);
        }
        work(*handle->page);
    });
}

void WebKitEngine::makeRoom()
{
    lastSeen_ = nextTick();
    std::vector<WebKitEngine*> live;
    std::vector<WebKitEngine*> outOfSight;
    for (auto* engine : engines()) {
        if (engine->hasPage_) {
            live.push_back(engine);
            if (engine != this && !(engine->inSight && engine->inSight())) {
                outOfSight.push_back(engine);
            }
        }
    }
    std::sort(outOfSight.begin(), outOfSight.end(), [](auto* a, auto* b) { return a->lastSeen_ < b->lastSeen_; });
    for (std::size_t i = 0; live.size() - i > kLivePages && i < outOfSight.size(); ++i) {
        outOfSight[i]->givePageBack();
    }
}

void WebKitEngine::settleEverything()
{
    state_.isLoading = false;
    scriptsInFlight_.clear();
    inputsInFlight_ = 0;
    decisionsInFlight_ = 0;
    scrollsInFlight_ = 0;
    awaitingPicture_ = false;
    awaitingPlace_ = false;
    panels_.clear();
    expected_.clear();
    allowed_.clear();
}

void WebKitEngine::pagesRefused()
{
    // The app's loads on their way fail as they would have had no page been shown from the start.
    auto waiting = std::exchange(expected_, {});
    allowed_.clear();
    for (const auto& expected : waiting) {
        if (host_) {
            host_->navigationStarted(expected.navigation);
            host_->navigationFailed(expected.navigation,
                                    {"NSURLErrorDomain", NSURLErrorCannotConnectToHost, *unavailable()}, true);
        }
    }
    if (refused) {
        refused();
    }
}

void WebKitEngine::loadsNotKeptApart(const std::vector<WebKitPage::Navigation>& refused)
{
    for (const auto& asked : refused) {
        const auto url = readWebKitAddress(asked.url);
        const auto navigation =
            takeExpected(url ? url->absoluteString() : std::string(), static_cast<WKNavigationType>(asked.type), asked.appLoad);
        if (navigation && host_) {
            host_->navigationStarted(navigation);
            host_->navigationFailed(navigation, {"NSURLErrorDomain", NSURLErrorCannotConnectToHost, kNotKeptApart}, true);
        }
    }
}

void WebKitEngine::givePageBack()
{
    hasPage_ = false;
    gaveBack_ = true;
    // An address to come back to: a web page's (the app's own HTML texts carry their base, if any).
    restoreAddress_ = state_.url && isWebAddress(*state_.url) ? state_.url : std::nullopt;
    restoreOffset_ = restoreAddress_ ? std::optional<CGPoint>(offset_) : std::nullopt;
    judged_.clear(); // its history goes with it
    // Its last picture stays, at a pixel a point (at the view's scale a screen's picture is
    // several megabytes): seen again, the screen shows it until the page is back.
    if (picture_ && picture_->scale() > 1) {
        const int width = static_cast<int>(std::lround(picture_->size().width));
        const int height = static_cast<int>(std::lround(picture_->size().height));
        const auto shrunk = picture_->shrunkTo(width, height);
        picture_ = shrunk ? std::make_shared<UIImage>(width, height, 1.0,
                                                      std::vector<std::uint32_t>(shrunk->pixels().begin(), shrunk->pixels().end()))
                          : nullptr;
    }
    settleEverything(); // the page given back answers nothing more
    WebKitLoop::shared().post([handle = handle_] {
        delete handle->page;
        handle->page = nullptr;
    });
}

void WebKitEngine::seen()
{
    lastSeen_ = nextTick();
    if (gaveBack_) {
        withPage([](WebKitPage&) {}); // its page again
    }
}

void WebKitEngine::syncHandlers()
{
    if (!host_) {
        return;
    }
    withPage([names = host_->messageHandlerNames()](WebKitPage& page) { page.setHandlers(names); });
}

void WebKitEngine::changeState(const std::function<void(WebPageState&)>& change)
{
    change(state_);
    if (host_) {
        host_->pageStateChanged(state_);
    }
}

std::shared_ptr<WKNavigation> WebKitEngine::expect(Expected::Kind kind, std::uint64_t mark, std::string address)
{
    auto navigation = make<WKNavigation>();
    expected_.push_back(Expected{kind, navigation, mark, std::move(address), std::nullopt});
    return navigation;
}

std::shared_ptr<WKNavigation> WebKitEngine::takeExpected(const std::string& url, WKNavigationType type, std::uint64_t mark)
{
    using Kind = Expected::Kind;
    // A move within the document is the app's no longer once a question could have come late
    // (its page's process ended and started anew): a Back the page asks for then is its own.
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(expected_, [now](const Expected& expected) {
        return expected.movedInDocument && now - *expected.movedInDocument >= kLongestWait;
    });
    const auto matches = [&](const Expected& expected) {
        switch (expected.kind) {
        case Kind::address:
            return expected.mark ? mark == expected.mark : (type == WKNavigationType::other && expected.address == url);
        case Kind::html:
            return type == WKNavigationType::other && mark == 0 && expected.address == url;
        case Kind::reload:
            return type == WKNavigationType::reload;
        case Kind::backForward:
            return type == WKNavigationType::backForward;
        }
        return false;
    };
    const auto found = std::find_if(expected_.begin(), expected_.end(), matches);
    if (found == expected_.end()) {
        return nullptr;
    }
    auto navigation = found->navigation;
    expected_.erase(expected_.begin(), found + 1);
    return navigation;
}

std::shared_ptr<WKNavigation> WebKitEngine::refuse(const URLRequest& request, std::string why, WKNavigationType type)
{
    auto navigation = make<WKNavigation>();
    DispatchQueue::main().async([weak = weak_from_this(), request, navigation, why = std::move(why), type] {
        auto self = weak.lock();
        if (!self || !self->host_) {
            return;
        }
        self->host_->decidePolicy(WKNavigationAction{request, type, {}, {}, false},
                                  [weak, navigation, why](WKNavigationActionPolicy policy) {
                                      auto engine = weak.lock();
                                      if (!engine || !engine->host_ || policy != WKNavigationActionPolicy::allow) {
                                          return;
                                      }
                                      engine->host_->navigationStarted(navigation);
                                      engine->host_->navigationFailed(
                                          navigation, {"NSURLErrorDomain", NSURLErrorCannotConnectToHost, why}, true);
                                  });
    });
    return navigation;
}

void WebKitEngine::linkTapped(const URL& link)
{
    // WebKit drops a link to a port browsers never reach without a word: it fails here as a link
    // that cannot connect, so the person hears of it.
    if (link.port() && isBlockedPort(*link.port())) {
        refuse(URLRequest(link), kRestrictedPort, WKNavigationType::linkActivated);
    }
}

// ---- what the app asks ----

std::shared_ptr<WKNavigation> WebKitEngine::load(const URLRequest& request)
{
    if (unavailable()) {
        return refuse(request, *unavailable());
    }
    allowOwnOrigin(request.url);
    syncHandlers();
    std::vector<std::pair<std::string, std::string>> headers(request.allHTTPHeaderFields.begin(),
                                                             request.allHTTPHeaderFields.end());
    const std::string url = request.url ? request.url->absoluteString() : std::string("about:blank");
    // An http(s) request carries the load's mark (WebKit keeps no header on another's), set last:
    // it replaces a field of the same name (WebKitPage::load).
    const bool marked = request.url && isWebAddress(*request.url);
    const std::uint64_t mark = marked ? ++lastMark_ : 0;
    if (marked) {
        headers.emplace_back(app_load::kHeader, std::to_string(mark));
    }
    auto navigation = expect(Expected::Kind::address, mark, marked ? std::string() : url);
    withPage([url, headers](WebKitPage& page) { page.load(url, headers); });
    if (!documentCame_) {
        firstLoad_ = request;
    }
    return navigation;
}

std::shared_ptr<WKNavigation> WebKitEngine::loadHTMLString(const std::string& html, const std::optional<URL>& baseURL)
{
    if (unavailable()) {
        URLRequest request;
        request.url = baseURL;
        return refuse(request, *unavailable());
    }
    syncHandlers();
    allowOwnOrigin(baseURL);
    std::optional<std::string> base;
    if (baseURL) {
        base = baseURL->absoluteString();
    }
    firstLoad_.reset();
    auto navigation = expect(Expected::Kind::html, 0, base.value_or("about:blank"));
    withPage([html, base](WebKitPage& page) { page.loadHTML(html, base); });
    return navigation;
}

void WebKitEngine::evaluateJavaScript(const std::string& script, ScriptCompletion completion)
{
    evaluate(script, false, std::move(completion));
}

void WebKitEngine::evaluate(const std::string& script, bool ownWorld, ScriptCompletion completion)
{
    if (unavailable()) {
        if (completion) {
            DispatchQueue::main().async([completion = std::move(completion)] {
                completion(std::nullopt, NSError{"WKErrorDomain", 1, *unavailable()});
            });
        }
        return;
    }
    syncHandlers();
    const std::uint64_t id = ++lastScript_;
    scriptsInFlight_[id] = script;
    withPage([script, ownWorld, completion = std::move(completion), weak = weak_from_this(), id](WebKitPage& page) {
        auto answer = [completion, weak, id](std::optional<std::string> result, std::optional<std::string> error) {
            DispatchQueue::main().async([completion, weak, id, result = std::move(result), error = std::move(error)] {
                if (auto self = weak.lock()) {
                    self->scriptsInFlight_.erase(id);
                }
                if (!completion) {
                    return;
                }
                if (error) {
                    completion(std::nullopt, NSError{"WKErrorDomain", 4, "A JavaScript exception occurred: " + *error});
                } else {
                    completion(json(result), std::nullopt);
                }
            });
        };
        if (ownWorld) {
            page.evaluateOwn(script, std::move(answer));
        } else {
            page.evaluate(script, std::move(answer));
        }
    });
}

std::shared_ptr<WKNavigation> WebKitEngine::goBack()
{
    if (!state_.canGoBack) {
        return nullptr;
    }
    auto navigation = expect(Expected::Kind::backForward);
    withPage([](WebKitPage& page) { page.goBack(); });
    settleMove(navigation);
    return navigation;
}

std::shared_ptr<WKNavigation> WebKitEngine::goForward()
{
    if (!state_.canGoForward) {
        return nullptr;
    }
    auto navigation = expect(Expected::Kind::backForward);
    withPage([](WebKitPage& page) { page.goForward(); });
    settleMove(navigation);
    return navigation;
}

std::shared_ptr<WKNavigation> WebKitEngine::reload()
{
    // "Load again" over a first page that never came loads its address again, as a browser does.
    if (!documentCame_ && firstLoad_) {
        return load(*firstLoad_);
    }
    auto navigation = expect(Expected::Kind::reload);
    withPage([](WebKitPage& page) { page.reload(); });
    // WebKit reloads nothing where no document has come (a first load that failed, a page whose
    // process ended before its document): asked about nothing, the reload holds nobody up once
    // the page has answered after it, as a Back within the document does.
    settleMove(navigation);
    return navigation;
}

void WebKitEngine::stopLoading()
{
    expected_.clear();
    withPage([](WebKitPage& page) { page.stop(); });
}

void WebKitEngine::setCustomUserAgent(const std::optional<std::string>& userAgent)
{
    withPage([userAgent](WebKitPage& page) { page.setUserAgent(userAgent); });
}

void WebKitEngine::resize(CGSize size, double scale)
{
    if (size == size_ && scale == scale_) {
        return;
    }
    size_ = size;
    scale_ = scale;
    if (hasPage_) {
        awaitPicture(); // until the page is drawn at its new size
    }
    withPage([size, scale](WebKitPage& page) {
        page.resize(static_cast<int>(size.width), static_cast<int>(size.height), scale);
    });
}

void WebKitEngine::scrollTo(CGPoint offset)
{
    ++scrollsInFlight_;
    offset_ = offset;
    evaluate("(scrollTo(" + std::to_string(offset.x) + ", " + std::to_string(offset.y) + "), [scrollX, scrollY])", true,
                       [weak = weak_from_this()](std::optional<Json> result, std::optional<NSError>) {
                           auto self = weak.lock();
                           if (!self) {
                               return;
                           }
                           // The picture of the new sight (and the runs read from it) to come, once
                           // the last scroll of a burst (a drag, a wheel) has been answered.
                           self->scrollsInFlight_ = std::max(0, self->scrollsInFlight_ - 1);
                           if (self->scrollsInFlight_ == 0) {
                               self->awaitPicture();
                               self->withPage([](WebKitPage& page) { page.redraw(); });
                           }
                           const auto* place = result ? result->asArray() : nullptr;
                           if (place && place->size() == 2 && (*place)[0].asDouble() && (*place)[1].asDouble()) {
                               self->offset_ = CGPoint{*(*place)[0].asDouble(), *(*place)[1].asDouble()};
                           }
                       });
}

namespace {

// The runs of text within a screen above and below what is in sight: each text node's words,
// the box around its lines, and the link it is in; then the form's controls: a button's label,
// a list's shown option, and each field with what it shows and its placeholder. The walk stops
// after a quarter of a second: a page of a million paragraphs, still arriving, is read as far
// as that takes it, not for as long as its web process would then answer nothing else.
constexpr const char* kTextRunsScript = R"((() => {
  const runs = [], top = -innerHeight, bottom = 2 * innerHeight;
  if (!document.body) return runs;
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  const started = performance.now();
  let walked = 0;
  for (let node = walker.nextNode(); node && runs.length < 2000; node = walker.nextNode()) {
    if ((++walked & 255) == 0 && performance.now() - started > 250) break;
    const parent = node.parentElement;
    if (!parent) continue;
    const outer = parent.getBoundingClientRect();
    if (outer.bottom < top || outer.top > bottom) continue;
    const text = node.data.replace(/\s+/g, ' ').trim();
    if (!text || parent.closest('script,style,noscript,template,head')) continue;
    range.selectNodeContents(node);
    const box = range.getBoundingClientRect();
    if (box.width < 1 || box.height < 1 || box.bottom < top || box.top > bottom) continue;
    const style = getComputedStyle(parent);
    if (style.visibility !== 'visible' || style.opacity === '0') continue;
    const link = parent.closest('a[href]');
    runs.push([text, box.left + scrollX, box.top + scrollY, box.width, box.height, link ? link.href : '', null]);
  }
  const words = (text) => (text || '').replace(/\s+/g, ' ').trim();
  for (const field of document.querySelectorAll('input, textarea, select')) {
    const box = field.getBoundingClientRect();
    if (box.width < 1 || box.height < 1 || box.bottom < top || box.top > bottom) continue;
    if (getComputedStyle(field).visibility !== 'visible') continue;
    const at = [box.left + scrollX, box.top + scrollY, box.width, box.height, ''];
    const type = field.tagName == 'INPUT' ? field.type : '';
    if (field.tagName == 'SELECT') {
      const shown = words(field.selectedOptions[0] && field.selectedOptions[0].text);
      if (shown) runs.push([shown, ...at, null]);
    } else if (['submit', 'button', 'reset'].includes(type)) {
      const label = words(field.value) || (type == 'submit' ? 'Submit' : type == 'reset' ? 'Reset' : '');
      if (label) runs.push([label, ...at, null]);
    } else if (!['hidden', 'checkbox', 'radio', 'file', 'image', 'range', 'color'].includes(type)) {
      const value = type == 'password' ? '\u2022'.repeat(field.value.length) : words(field.value);
      const placeholder = words(field.placeholder);
      if (value || placeholder) runs.push([value || placeholder, ...at, placeholder]);
    }
  }
  return runs;
})())";

} // namespace

void WebKitEngine::readTextRuns(std::function<void(std::vector<TextRun>)> read)
{
    evaluate(kTextRunsScript, true, [read = std::move(read)](std::optional<Json> result, std::optional<NSError>) {
        std::vector<TextRun> runs;
        if (const auto* found = result ? result->asArray() : nullptr) {
            for (const auto& item : *found) {
                const auto* run = item.asArray();
                if (!run || run->size() != 7 || !(*run)[0].asString()) {
                    continue;
                }
                const auto number = [&](std::size_t at) { return (*run)[at].asDouble().value_or(0); };
                TextRun made{*(*run)[0].asString(), CGRect{number(1), number(2), number(3), number(4)}, std::nullopt,
                             (*run)[6].asString() ? std::optional(*(*run)[6].asString()) : std::nullopt};
                if (const auto* link = (*run)[5].asString(); link && !link->empty()) {
                    made.link = URL::fromString(*link);
                }
                runs.push_back(std::move(made));
            }
        }
        read(std::move(runs));
    });
}

void WebKitEngine::tap(CGPoint point, std::function<void()> handled)
{
    input([point](WebKitPage& page, std::function<void()> done) { page.click(point.x, point.y, std::move(done)); },
          std::move(handled));
}

void WebKitEngine::scroll(CGPoint point, CGPoint by)
{
    input([point, by](WebKitPage& page, std::function<void()> handled) {
        page.scroll(point.x, point.y, by.x, by.y, std::move(handled));
    });
}

void WebKitEngine::key(const std::string& name, bool shift, std::function<void()> handled)
{
    input([name, shift](WebKitPage& page, std::function<void()> done) { page.key(name, shift, std::move(done)); },
          std::move(handled));
}

void WebKitEngine::selectAll()
{
    input([](WebKitPage& page, std::function<void()> done) { page.key("a", false, std::move(done), true); });
}

void WebKitEngine::typeText(const std::string& text)
{
    input([text](WebKitPage& page, std::function<void()> handled) { page.type(text, std::move(handled)); });
}

void WebKitEngine::input(std::function<void(WebKitPage&, std::function<void()>)> send, std::function<void()> handled)
{
    ++inputsInFlight_;
    inputSince_ = std::chrono::steady_clock::now();
    pageLoadsInARow_ = 0; // the person is here: what the page loads next may be theirs
    loopStopped_ = false;
    withPage([send = std::move(send), handled = std::move(handled), weak = weak_from_this()](WebKitPage& page) {
        send(page, [weak, handled] {
            DispatchQueue::main().async([weak, handled] {
                if (auto self = weak.lock()) {
                    self->inputsInFlight_ = std::max(0, self->inputsInFlight_ - 1);
                    self->awaitPicture(); // the picture of what came of it is on its way
                    if (handled) {
                        handled();
                    }
                }
            });
        });
    });
}

void WebKitEngine::readEditing(std::function<void(bool)> told)
{
    // A field of text, a text area or an editable element has the focus (a check box, a button
    // or a list takes no typed text).
    static const std::string script =
        "(() => { const e = document.activeElement; if (!e) return false; if (e.isContentEditable) return true;"
        " if (e.tagName == 'TEXTAREA') return !e.readOnly && !e.disabled;"
        " return e.tagName == 'INPUT' && !e.readOnly && !e.disabled &&"
        " !['button','submit','reset','checkbox','radio','image','file','range','color','hidden'].includes(e.type); })()";
    evaluate(script, true, [told = std::move(told)](std::optional<Json> result, std::optional<NSError>) {
        told(result && result->asBool() && *result->asBool());
    });
}

void WebKitEngine::evaluateOwnForTesting(const std::string& expression, ScriptCompletion completion)
{
    evaluate(expression, true, std::move(completion));
}

void WebKitEngine::keepNoPagesLeftForTesting()
{
    withPage([](WebKitPage& page) { page.keepNoPagesLeftForTesting(); });
}

void WebKitEngine::askAPictureGivenAfterTheNextLoadForTesting()
{
    withPage([](WebKitPage& page) { page.askAPictureGivenAfterTheNextLoadForTesting(); });
}

void WebKitEngine::withholdExtensionForTesting(bool withheld)
{
    withPage([withheld](WebKitPage& page) { page.withholdExtensionForTesting(withheld); });
}

void WebKitEngine::passTimeForTesting(std::chrono::seconds by)
{
    withPage([by](WebKitPage& page) { page.passTimeForTesting(by); });
}

void WebKitEngine::awaitPicture()
{
    awaitingPicture_ = true;
    pictureSince_ = std::chrono::steady_clock::now();
}

void WebKitEngine::settle(ScriptCompletion handled)
{
    // The web process answers a script after it has handled what came before it (the input, and
    // the navigation it asked for): until then the engine counts as busy.
    evaluateJavaScript("0", std::move(handled));
}

void WebKitEngine::settleMove(const std::shared_ptr<WKNavigation>& navigation)
{
    // A move to an entry of the document shown (an in-page link's, a pushState's) starts no load:
    // WebKit asks nothing about it. The page answers after it has handled the move, and WebKit
    // asks about a move to another document before that answer.
    settle([weak = weak_from_this(), navigation](std::optional<Json>, std::optional<NSError>) {
        if (auto self = weak.lock()) {
            for (auto& expected : self->expected_) {
                if (expected.navigation == navigation) {
                    expected.movedInDocument = std::chrono::steady_clock::now();
                }
            }
        }
    });
}

// ---- what the page reports ----

void WebKitEngine::navigationAsked(std::uint64_t decision, const URLRequest& request, int type, bool newWindow,
                                   bool userGesture, bool topFrameGesture, std::uint64_t mark)
{
    const auto answer = [weak = weak_from_this(), decision](bool allow) {
        if (auto self = weak.lock()) {
            self->withPage([decision, allow](WebKitPage& page) { page.decide(decision, allow); });
        }
    };
    if (!host_) {
        answer(false);
        return;
    }
    syncHandlers();
    ++decisionsInFlight_;
    const auto navigationType = static_cast<WKNavigationType>(type);
    const std::string url = request.url ? request.url->absoluteString() : std::string();
    // The app's own call, or the page's doing (a link, a form, a script, a new window).
    std::shared_ptr<WKNavigation> navigation;
    bool fromPage = true;
    if (openedByPage_ && *openedByPage_ == url) {
        openedByPage_.reset();
    } else if (!newWindow) {
        navigation = takeExpected(url, navigationType, mark);
        fromPage = !navigation;
    }
    const bool unasked = fromPage && !userGesture && !newWindow;
    if (unasked && pageLoadsInARow_ >= kPageLoadsInARow) {
        decisionsInFlight_ = std::max(0, decisionsInFlight_ - 1);
        answer(false);
        if (!std::exchange(loopStopped_, true)) {
            auto stopped = make<WKNavigation>();
            host_->navigationStarted(stopped);
            host_->navigationFailed(
                stopped, {"NSURLErrorDomain", NSURLErrorHTTPTooManyRedirects, errorDescription(NSURLErrorHTTPTooManyRedirects)},
                true);
        }
        return;
    }
    if (!navigation) {
        navigation = make<WKNavigation>();
    }
    // A page goes out as the page it is on may reach; a load of the app's own starts afresh; a
    // page come back to is judged as its address is written.
    const bool held = fromPage && state_.shown && state_.shown->held;
    // A document the app loaded itself (an address, an HTML text), not one come back to.
    const bool loadedByApp = !fromPage && navigationType == WKNavigationType::other;
    WKNavigationAction action{request, newWindow ? WKNavigationType::linkActivated : navigationType, {}, {}, userGesture};
    // The page's own navigation is the top frame's only where the person's gesture is known to
    // have been there: WebKit does not say which frame navigates.
    const bool topFrame = !fromPage || topFrameGesture;
    action.targetFrame.isMainFrame = topFrame;
    host_->decidePolicy(
        action,
        [weak = weak_from_this(), answer, navigation, held, loadedByApp, newWindow, url, request, navigationType,
         unasked, topFrame](WKNavigationActionPolicy policy) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            self->decisionsInFlight_ = std::max(0, self->decisionsInFlight_ - 1);
            const bool allow = policy == WKNavigationActionPolicy::allow;
            // An address that cannot be read cannot be judged: refused, whoever asks.
            const bool refused =
                allow && (!request.url || (held && request.url->host() && isLocalHost(*request.url->host())));
            if (allow && newWindow) {
                // The new window is this view: the page's address loads here.
                answer(false);
                self->openedByPage_ = url;
                self->withPage([url](WebKitPage& page) { page.load(url, {}); });
                return;
            }
            answer(allow && !refused);
            // A link or a form the person followed fails as the page's navigation; a frame's or
            // a script's load is refused quietly, the page staying as it is.
            const bool followed = navigationType == WKNavigationType::linkActivated ||
                                  navigationType == WKNavigationType::formSubmitted ||
                                  navigationType == WKNavigationType::formResubmitted;
            if (refused && followed && self->host_) {
                self->host_->navigationStarted(navigation);
                self->host_->navigationFailed(navigation, {"NSURLErrorDomain", NSURLErrorBadURL, errorDescription(NSURLErrorBadURL)},
                                              true);
                return;
            }
            if (allow) {
                const auto now = std::chrono::steady_clock::now();
                std::erase_if(self->allowed_,
                              [now](const Allowed& allowed) { return allowed.frame && now - allowed.since >= kLongestWait; });
                if (self->allowed_.size() >= kAllowedKept) {
                    self->allowed_.pop_front(); // in-page links in a row: none of them starts
                }
                self->allowed_.push_back({navigation, now, url, held, unasked, loadedByApp, topFrame, false});
                // Until WebKit has taken the answer and started the page.
                self->settle([weak, navigation](std::optional<Json>, std::optional<NSError>) {
                    if (auto engine = weak.lock()) {
                        engine->allowedSettled(navigation);
                    }
                });
            }
        });
}

void WebKitEngine::loadChanged(int event, const std::string& url, const WebKitPage::Entry& entry)
{
    if (!host_) {
        return;
    }
    switch (static_cast<WebKitPage::Load>(event)) {
    case WebKitPage::Load::started: {
        const auto allowed = takeAllowed(url);
        current_ = allowed ? allowed->navigation : make<WKNavigation>();
        currentHeld_ = allowed && allowed->held;
        currentUnasked_ = allowed && allowed->unasked;
        currentByApp_ = allowed && allowed->byApp;
        currentURL_ = allowed ? allowed->url : url;
        currentRedirects_ = 0;
        committedSince_.reset();
        drawnSinceCommit_ = false;
        host_->navigationStarted(current_);
        break;
    }
    case WebKitPage::Load::redirected:
        ++currentRedirects_;
        currentHeld_ = heldAfter(currentHeld_, address(url));
        break;
    case WebKitPage::Load::committed:
        if (url == "about:blank" && currentURL_ != url && current_) {
            // WebKit shows a blank page for an address browsers never reach (a restricted port):
            // the page asked for failed.
            auto failed = std::exchange(current_, nullptr);
            host_->navigationFailed(failed, {"NSURLErrorDomain", NSURLErrorCannotConnectToHost,
                                             kRestrictedPort},
                                    true);
            return;
        }
        if (currentUnasked_) {
            ++pageLoadsInARow_;
        } else {
            pageLoadsInARow_ = 0;
            loopStopped_ = false;
        }
        documentCame_ = true;
        firstLoad_.reset();
        awaitingPlace_ = true; // the new document tells its size and position
        placeSince_ = std::chrono::steady_clock::now();
        committedSince_ = placeSince_;
        drawnSinceCommit_ = false;
        changeState([&](WebPageState& state) { state.shown = shownAt(entry, url); });
        break;
    case WebKitPage::Load::finished:
        // A page shown as it came is whole now: the next load's loading holds until its own
        // document has come and been drawn (WebKit may say it is loading before it says the
        // load started).
        committedSince_.reset();
        drawnSinceCommit_ = false;
        awaitPicture();
        if (restoreOffset_) {
            scrollTo(*std::exchange(restoreOffset_, std::nullopt)); // a page given back, where it was left
        }
        if (current_) {
            auto finished = std::exchange(current_, nullptr);
            host_->navigationFinished(finished);
        }
        break;
    }
}

std::optional<WebKitEngine::Allowed> WebKitEngine::takeAllowed(const std::string& url)
{
    auto found = std::find_if(allowed_.rbegin(), allowed_.rend(), [&](const Allowed& allowed) { return allowed.url == url; });
    if (found == allowed_.rend() && !allowed_.empty()) {
        found = allowed_.rbegin();
    }
    if (found == allowed_.rend()) {
        return std::nullopt;
    }
    Allowed taken = *found;
    allowed_.erase(allowed_.begin(), found.base());
    return taken;
}

void WebKitEngine::allowedSettled(const std::shared_ptr<WKNavigation>& navigation)
{
    // Still not started once the page has answered: taken for a frame's.
    for (auto& allowed : allowed_) {
        allowed.frame = allowed.frame || (allowed.navigation == navigation && !allowed.topFrame);
    }
}

ShownPage WebKitEngine::shownAt(const WebKitPage::Entry& entry, const std::string& committedAt)
{
    const std::optional<URL> url = address(committedAt);
    using Kind = WebKitPage::Entry::Kind;
    if (entry.kind == Kind::returned) {
        // A page come back to is the page first shown there (held still if its load now went
        // through a public address). One the engine never judged, or one that now ends at another
        // address (its server redirects it elsewhere), is judged by its address alone, and one
        // without a host is then held: nothing says it was the app's.
        const auto known = judged_.find(entry.id);
        if (known != judged_.end() && known->second.url == committedAt) {
            return ShownPage{known->second.shown.address, known->second.shown.held || currentHeld_};
        }
        return shownAfter(std::nullopt, url, currentHeld_, false);
    }
    const ShownPage shown = shownAfter(state_.shown, url, currentHeld_, currentByApp_);
    if (entry.kind == Kind::added) {
        judged_[entry.id] = Judged{committedAt, shown};
    } else {
        // The entry shown before (if any) may no longer hold the page it was judged for.
        judged_.erase(entry.id);
    }
    return shown;
}

void WebKitEngine::loadFailed(const std::string& url, int code, const std::string& description, bool provisional)
{
    if (!host_) {
        return;
    }
    // WebKit's error for a server that sends the page on and on names no domain the app can read:
    // the page loads itself, as one stopped by the app's own bound.
    if (code == -1 && currentRedirects_ >= kRedirectsFollowed) {
        code = NSURLErrorHTTPTooManyRedirects;
    }
    currentRedirects_ = 0;
    // WebKit's own words, for whoever reads the log (the address without its query, which may
    // carry a page's secrets): the person is shown the app's.
    NSLog("web pages: %@ failed (%@): %@", url.substr(0, url.find_first_of("?#")), std::to_string(code), description);
    committedSince_.reset();
    drawnSinceCommit_ = false;
    std::shared_ptr<WKNavigation> failed = std::exchange(current_, nullptr);
    if (!failed && !expected_.empty()) {
        // The app's load failed before WebKit asked about it (a port browsers never reach).
        failed = expected_.front().navigation;
        expected_.pop_front();
    }
    if (!failed) {
        failed = make<WKNavigation>();
    }
    host_->navigationFailed(failed, {"NSURLErrorDomain", code, description}, provisional);
}
