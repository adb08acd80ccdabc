#pragma once
// The web engine of the running app: WebKitGTK (WebKitPage.hpp on WebKitLoop.hpp's thread).
// Pages run their scripts, draw their forms, scroll to their in-page links and post to the
// app's script message handlers as in a phone's browser; WebKit keeps the history, the cookies
// (its own store, never the app's) and the caches.
//
// What the web view is told follows WKWebView's model (WebEngine.hpp): every navigation asks
// the policy first (the app's own loads, the page's links and forms, back and forward,
// reloads); a page's request for a new window asks it as a link and opens in this view. A
// navigation that fails before its page commits fails provisionally, after it not; one the app
// refused, or one another navigation replaced, reports nothing. A page from a public address
// (its host as written is not local), and every page reached from it by a link, a form or a
// new window, is held to public addresses: a local one fails as a bad address before anything
// is sent, and its pictures, scripts, frames and redirects are kept off local addresses by the
// app's web process extension (platform/webextension), which also leaves the app's script
// message handlers to the page's top frame alone (a message is told as the main frame's).
//
// The page is drawn at the size and scale given (resize), as pictures of the whole view that
// arrive on the main thread (picture(), then pictureChanged); the person's input goes to it
// through tap, scroll, key and typeText. Where WebKit cannot show a page here
// (WebKitLoop::unavailable: no display, no sandbox, no extension), nothing is loaded: every
// navigation that the policy allows fails provisionally with the reason as its description. The
// app's reads of a page (its runs of text, its focus, its scroll position) run in a script world
// of the app's own, which the page's scripts cannot reach.
#include "platform/ui/core/Geometry.hpp"
#include "platform/web/WebEngine.hpp"
#include "platform/web/webkit/WebKitPage.hpp"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class UIImage;
class WKWebView;

class WebKitEngine : public WebEngine, public std::enable_shared_from_this<WebKitEngine> {
public:
    WebKitEngine();
    ~WebKitEngine() override;

    // The engine of a web view when it is a WebKit one, else nullptr.
    static std::shared_ptr<WebKitEngine> of(const WKWebView& webView);
    // Why WebKit shows no page in this process, or nothing (it starts WebKit's thread).
    static std::optional<std::string> unavailable();
    // Called on the main thread when pages are refused from now on (unavailable() says why),
    // found after the engine was made (WebKitLoop::refusePages). An extension whose word is late
    // fails only the loads that waited for it (WebKitPage::kExtensionWaitSeconds).
    std::function<void()> refused;
    // The engines whose page is on its way: loading, a script not yet answered, or a page that
    // has finished and whose picture has not come yet (what a picture of the screen would miss).
    // A page still loading WebKitPage::kFirstScreenSeconds after its document came, and drawn as
    // it is then, is shown as a browser shows it (its first screen while the rest comes): it
    // holds nobody up any more. Nor does a page with a panel of its own up (an alert): it waits
    // for the person, and so does what the app sent it meanwhile.
    static std::size_t busy();
    // What holds each of them, with its address (for a report of a wait that never ended).
    static std::string busyDescription();
    // The longest an input's answer or an awaited picture counts as under way.
    static constexpr std::chrono::seconds kLongestWait{5};
    // The engines holding a page whose awaited picture (of a finished load, an input, a scroll,
    // a resize) has not come within kLongestWait: what a picture of the screen shows of them is
    // not the page as it is.
    static std::size_t unpainted();

    // The page's size in points and the scale it is drawn at.
    void resize(CGSize size, double scale);

    // Memory by what is in sight, as phone browsers discard background tabs: once more than
    // kLivePages engines hold a WebKit page, the one out of sight longest gives its page (and
    // so its share of WebKit's web processes) back, remembering its address and scroll position
    // and keeping its last picture; when it is seen again it shows that picture, loads that
    // address again and scrolls there once it has loaded (its back and forward history is not
    // kept). `inSight` tells whether the engine's view is on
    // screen; seen() is called whenever it is drawn or laid out on screen.
    static constexpr std::size_t kLivePages = 4;
    // A page that keeps loading itself (its script reloads or moves it on at every load) is
    // stopped once kPageLoadsInARow pages have loaded so with no one asking: the page then shown
    // stays, and the navigation the page asks next fails once, too many redirects (-1007).
    static constexpr int kPageLoadsInARow = 10;
    std::function<bool()> inSight;
    void seen();
    // Whether the engine holds a WebKit page now (false before its first load and once it gave
    // its page back).
    bool holdsPage() const { return hasPage_; }
    // The latest picture of the page (nullptr before the first).
    const std::shared_ptr<UIImage>& picture() const { return picture_; }
    // Called on the main thread when picture() has changed.
    std::function<void()> pictureChanged;
    // How many pictures have come so far.
    std::size_t picturesDrawn() const { return pictures_; }

    // Where the page is scrolled to and the size of its document, in points, as the page last
    // told; placeChanged is called on the main thread when the page moved by itself (an
    // in-page link, a key, a script, a new page), never for a scrollTo of the app's.
    CGPoint pageOffset() const { return offset_; }
    CGSize documentSize() const { return document_; }
    std::function<void()> placeChanged;
    // Scrolls the page to `offset` (the page keeps it within its document).
    void scrollTo(CGPoint offset);

    // A run of the page's text in sight or near it: its text, where it is in the document (in
    // points), and the link it is part of. A button's label and a list's shown option are runs of
    // their own; a field's run shows its typed value (dots for a password) or else its
    // placeholder, and names that placeholder (`field`, empty when it has none).
    struct TextRun {
        std::string text;
        CGRect frame;
        std::optional<URL> link;
        std::optional<std::string> field;
    };
    // Reads the runs of text within a screen of what is in sight; `read` gets them on the main
    // thread (none when the page cannot be read).
    void readTextRuns(std::function<void(std::vector<TextRun>)> read);

    // ---- the person's input, in the page's points ----
    // `handled` (tap, key) runs on the main thread once the page has handled the input.
    void tap(CGPoint point, std::function<void()> handled = {});
    // The person tapped a link of the page (its run's): one WebKit drops without a word fails
    // as a navigation that cannot connect.
    void linkTapped(const URL& link);
    // A wheel or a drag: scrolls the page under `point` by `by` points.
    void scroll(CGPoint point, CGPoint by);
    // A key by its X keysym name ("Page_Down", "End", "space", "Tab", "Return").
    void key(const std::string& name, bool shift = false, std::function<void()> handled = {});
    // Ctrl+A: the focused field's text selected, else the page's.
    void selectAll();
    // Text typed into the page's focused field.
    void typeText(const std::string& text);
    // Whether the element with the focus takes typed text (a field, a text area, an editable
    // element); `told` gets it on the main thread.
    void readEditing(std::function<void(bool)> told);
    // Runs an expression in the app's own world, as the engine's reads of the page do.
    void evaluateOwnForTesting(const std::string& expression, ScriptCompletion completion);
    // Tests: a return loads its page again (WebKitPage::keepNoPagesLeftForTesting).
    void keepNoPagesLeftForTesting();
    // Tests: WebKitPage::askAPictureGivenAfterTheNextLoadForTesting.
    void askAPictureGivenAfterTheNextLoadForTesting();
    // Tests: WebKitPage::withholdExtensionForTesting.
    void withholdExtensionForTesting(bool withheld);
    // Tests: WebKitPage::passTimeForTesting.
    void passTimeForTesting(std::chrono::seconds by);

    // ---- WebEngine ----
    void attach(WebEngineHost* host) override;
    // A WebKitPageView (webkit/WebKitPageView.hpp), which draws the pictures and takes the input.
    std::shared_ptr<WebPageView> makePageView() override;
    std::shared_ptr<WKNavigation> load(const URLRequest& request) override;
    std::shared_ptr<WKNavigation> loadHTMLString(const std::string& html, const std::optional<URL>& baseURL) override;
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion) override;
    std::shared_ptr<WKNavigation> goBack() override;
    std::shared_ptr<WKNavigation> goForward() override;
    std::shared_ptr<WKNavigation> reload() override;
    void stopLoading() override;
    void setCustomUserAgent(const std::optional<std::string>& userAgent) override;

private:
    struct Handle;
    struct SenderAnswer;
    // Runs `work` with the page on WebKit's thread (made there on first use).
    void withPage(std::function<void(WebKitPage&)> work);
    // Before a new page is made: the pages out of sight longest go, down to kLivePages.
    void makeRoom();
    void givePageBack();
    // Pages are refused from now on: the app's loads on their way fail with the reason.
    void pagesRefused();
    // The extension did not say in time that it is in place in the page's web process: these
    // navigations were refused, and the app's loads among them fail with the reason.
    void loadsNotKeptApart(const std::vector<WebKitPage::Navigation>& refused);
    // Forgets what the page was asked and has not answered (its process ended, or it is given
    // back): an answer of the old page that still comes counts for nothing.
    void settleEverything();
    void syncHandlers();
    // Runs a script in the page's own world, or in the app's (WebKitPage::evaluateOwn): the
    // app's reads of the page (its text, its focus, its scroll position) see the document as it
    // is, whatever the page's scripts changed of the functions they share a world with.
    void evaluate(const std::string& script, bool ownWorld, ScriptCompletion completion);
    // Busy until the page has handled what was sent it so far; `handled` is called then.
    void settle(ScriptCompletion handled = {});
    // settle() for the app's Back, Forward or Reload: one WebKit has not asked about once the page
    // has handled it started no load (a move within the document shown, a reload of no document),
    // and holds the app's waits no more.
    void settleMove(const std::shared_ptr<WKNavigation>& navigation);
    void awaitPicture();
    // The person's input: busy until the page has handled it.
    void input(std::function<void(WebKitPage&, std::function<void()>)> send, std::function<void()> handled = {});
    // An app call that starts a navigation, until WebKit asks about it.
    struct Expected {
        enum class Kind { address, html, reload, backForward };
        Kind kind = Kind::address;
        std::shared_ptr<WKNavigation> navigation;
        std::uint64_t mark = 0; // an http(s) address's load: the number its request carries
        std::string address;    // an HTML text's base ("about:blank": none), or an unmarked address
        // A Back, Forward or Reload the page had handled without a question: a move within its
        // document, or a reload WebKit had no document for.
        std::optional<std::chrono::steady_clock::time_point> movedInDocument;
    };
    // Its WKNavigation, matched to WebKit's question about it (takeExpected).
    std::shared_ptr<WKNavigation> expect(Expected::Kind kind, std::uint64_t mark = 0, std::string address = {});
    // The app's call a navigation WebKit asks about is (nullptr: the page's own), by identity
    // where WebKit lets it be told: a load of an http(s) address by the mark its request carries
    // (platform/webextension/AppLoadMark.hpp), anything else by its kind and address. The app's
    // calls before it were replaced before WebKit asked about them: they are forgotten.
    std::shared_ptr<WKNavigation> takeExpected(const std::string& url, WKNavigationType type, std::uint64_t mark);
    // Nothing can be loaded here: the navigation fails with the reason, after the policy allows it.
    std::shared_ptr<WKNavigation> refuse(const URLRequest& request, std::string why,
                                         WKNavigationType type = WKNavigationType::other);
    void changeState(const std::function<void(WebPageState&)>& change);

    // What the page reports, on the main thread.
    // What the page waits for (busy()), or "" when nothing.
    std::string whatHolds() const;
    // Still loading kFirstScreenSeconds after its document came, and drawn since, with no
    // navigation of the top frame allowed since that has yet to start: shown as it comes.
    bool shownWhileLoading(std::chrono::steady_clock::time_point now) const;
    // `topFrameGesture`: a person's gesture known to be in the page's top frame started it.
    void navigationAsked(std::uint64_t decision, const URLRequest& request, int type, bool newWindow,
                         bool userGesture, bool topFrameGesture, std::uint64_t mark);
    void loadChanged(int event, const std::string& url, const WebKitPage::Entry& entry);
    // Whose page the document committed at `entry` (its history entry) at `committedAt` is: judged
    // as it comes, and kept with its entry, so that a page come back to is the page it was.
    ShownPage shownAt(const WebKitPage::Entry& entry, const std::string& committedAt);
    void loadFailed(const std::string& url, int code, const std::string& description, bool provisional);

    WebEngineHost* host_ = nullptr;
    std::shared_ptr<Handle> handle_;
    WebPageState state_;
    std::deque<Expected> expected_; // the app's calls, in order
    std::uint64_t lastMark_ = 0;    // the latest load's mark
    // A navigation allowed, not yet started: the top frame's, or a frame's inside the page.
    // WebKit says neither which frame asks nor when a frame's load starts. One not started when
    // the page answers what was sent after its decision (settle) is taken for a frame's, unless
    // it is known to be the top frame's (the app's call, a person's gesture there): a frame's
    // never starts a load of the top frame. (A script's navigation of the top frame may start
    // after that answer: it is then no longer counted as on its way, for that moment.) Each is
    // kept apart until its load starts (a frame's, kLongestWait at most), and the load that
    // starts takes the marks of the one allowed at its address: WebKit names the address at the
    // start for the app's loads and Back (for a page's own navigation it names the page's
    // address still, and the latest allowed is taken).
    struct Allowed {
        std::shared_ptr<WKNavigation> navigation;
        std::chrono::steady_clock::time_point since;
        std::string url;
        bool held = false;
        bool unasked = false;  // the page's own doing, with no one's gesture
        bool byApp = false;    // the app's own load, not one come back to
        bool topFrame = false; // known to be the top frame's
        bool frame = false;    // found to be a frame's
    };
    std::deque<Allowed> allowed_; // in the order allowed
    static constexpr std::size_t kAllowedKept = 32; // the most kept (none of an in-page link's starts)
    // The allowed navigation whose load of the top frame started at `url`: the latest allowed at
    // that address, else the latest allowed; those allowed before it are forgotten (replaced, or
    // frames').
    std::optional<Allowed> takeAllowed(const std::string& url);
    // The page answered what was sent after `navigation` was allowed.
    void allowedSettled(const std::shared_ptr<WKNavigation>& navigation);
    std::shared_ptr<WKNavigation> current_;
    bool currentHeld_ = false;
    bool currentUnasked_ = false;
    bool currentByApp_ = false;
    int currentRedirects_ = 0; // the server's redirects of the load under way
    // The app's last load of an address, while no document has come in this view: what a reload
    // loads again (WebKit has nothing to reload then).
    std::optional<URLRequest> firstLoad_;
    bool documentCame_ = false;
    // WebKit's network session follows at most this many redirects of one load, then fails it.
    static constexpr int kRedirectsFollowed = 20;
    struct Judged {
        std::string url; // the address its document committed at
        ShownPage shown;
    };
    std::map<std::uint64_t, Judged> judged_; // by history entry (WebKitPage::Entry), as first shown
    int pageLoadsInARow_ = 0; // pages committed in a row that no one asked for
    bool loopStopped_ = false; // the person has been told
    std::string currentURL_; // the address the navigation asked for
    std::optional<std::string> openedByPage_; // a new window's address, loaded here
    std::shared_ptr<UIImage> picture_;
    std::size_t pictures_ = 0;
    CGPoint offset_{0, 0};
    bool hasPage_ = false;
    bool gaveBack_ = false;
    std::optional<URL> restoreAddress_;     // the page given back, loaded again when seen
    std::optional<CGPoint> restoreOffset_;  // where it was scrolled, once it has loaded again
    std::uint64_t lastSeen_ = 0;
    CGSize document_{0, 0};
    std::map<std::uint64_t, std::string> scriptsInFlight_; // unanswered, by number
    std::uint64_t lastScript_ = 0;
    int inputsInFlight_ = 0;
    std::chrono::steady_clock::time_point inputSince_;   // the latest input sent
    std::chrono::steady_clock::time_point pictureSince_; // since a picture is awaited
    int decisionsInFlight_ = 0; // navigations asked of the app, not yet answered
    bool awaitingPicture_ = false; // a page finished; its picture is still to come
    bool awaitingPlace_ = false;   // a document committed; its size and position are still to come
    // When the document of the load under way came (nothing before it has), and whether WebKit
    // has drawn it as it is (a settled picture at the view's size) since.
    std::optional<std::chrono::steady_clock::time_point> committedSince_;
    bool drawnSinceCommit_ = false;
    std::chrono::steady_clock::time_point placeSince_; // since the place is awaited
    int scrollsInFlight_ = 0; // the app's scrollTo calls not yet answered: the page's reports wait
    std::set<std::uint64_t> panels_; // the page's panels up (WebKitPage::Dialog::id), unanswered
    CGSize size_{375, 667};
    double scale_ = 1;
};
