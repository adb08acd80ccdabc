#pragma once
// One WebKit web view, on WebKit's thread (WebKitLoop.hpp): an offscreen window as large as the
// app's view at its scale, its web view zoomed by that scale (so a page is laid out at the
// view's width in points and drawn sharp), its content manager's script message handlers, and
// what it reports. Every member runs on WebKit's thread only, and every event goes to the
// Events it was made with, on that thread too: the engine (WebKitEngine.hpp) hands them on to
// the main thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

class WebKitPage {
public:
    // A navigation WebKit asks about.
    struct Navigation {
        std::uint64_t decision = 0; // answered with decide()
        std::string url;
        std::string method;
        int type = 0;          // WKNavigationType's order: link, form, back-forward, reload, resubmit, other
        bool newWindow = false; // the page asked for a new window (target="_blank", window.open)
        bool userGesture = false;
        // A person's gesture in the page's top frame started it, as far as is known: WebKit does
        // not say which frame navigates, so a gesture anywhere else, or one not known to be the
        // top frame's, is not.
        bool mainFrame = false;
        // The number of the app's load of an address whose request this is (its mark,
        // platform/webextension/AppLoadMark.hpp), or 0: none.
        std::uint64_t appLoad = 0;
    };
    struct State {
        std::optional<std::string> title;
        std::string url;
        bool loading = false;
        double progress = 0;
        bool canGoBack = false;
        bool canGoForward = false;
    };
    enum class Load { started, redirected, committed, finished };
    // The history entry (WebKit's back-forward list item) a document committed at, by a number of
    // the process's own that the item keeps while the view keeps it: an entry `added` for it, one
    // `returned` to (back, forward, a script's history.go), or none of its own (`kept`: WebKit
    // kept the entry shown before, which is then no longer known to be its: a document the page
    // put in its place, a reload, or one kept out of history, as an HTML text the app loaded).
    struct Entry {
        enum class Kind { none, added, returned, kept };
        Kind kind = Kind::none; // none: not a commit
        std::uint64_t id = 0;   // 0: no entry at all
    };
    struct Failure {
        std::string url;
        int code = 0; // NSURLErrorDomain's
        std::string description;
        bool provisional = true;
    };
    enum class DialogKind { alert, confirm, prompt, beforeUnload };
    enum class Ended { crashed, unresponsive, outOfMemory };
    // How long a script of the app's (a read of its text, an input's answer) may go unanswered
    // by the document shown before the page ends its web process as unresponsive (a script of
    // the page's that never ends, say): no page holds the app. Scripts sent before a document
    // is shown, or to one the page has since left, are not held against it, nor is the time a
    // panel of the page's (its alert, confirm or prompt) is up: the page then waits for the
    // person, and so does what the app sent it.
    static constexpr unsigned kUnresponsiveSeconds = 10;
    // How long after its document came a page still loading is drawn as it is so far (a
    // settled frame): from then on it is shown as a browser shows it, while the rest comes.
    static constexpr unsigned kFirstScreenSeconds = 5;
    struct Dialog {
        std::uint64_t id = 0;
        DialogKind kind = DialogKind::alert;
        std::string message;
        std::optional<std::string> defaultText;
    };
    // What the page draws: premultiplied ARGB, `width` × `height` pixels.
    struct Frame {
        int width = 0;
        int height = 0;
        double scale = 1; // the view's scale it was drawn at
        std::vector<std::uint32_t> pixels;
        // Drawn by WebKit on the app's asking, once the page had drawn what came before (a
        // finished load, an input, a scroll, a resize): the page as it is. Else the window's
        // surface as WebKit last updated it, which may not yet hold the page's first painting.
        bool settled = false;
    };
    struct Events {
        std::function<void(const Navigation&)> navigation;
        std::function<void(Load, const std::string& url, const Entry& entry)> load;
        std::function<void(const Failure&)> failed;
        std::function<void(const State&)> state;
        // The page's top frame posted `json` to the handler `name` from the document at `document`
        // (as the web process extension read it when it posted); answer it with reply(`reply`).
        std::function<void(const std::string& name, const std::string& json, const std::string& document,
                           std::uint64_t reply)>
            message;
        std::function<void(const Dialog&)> dialog;
        // The web process ended: crashed (or killed), ended by the page for not responding
        // (kUnresponsiveSeconds after WebKit found it so), or past its memory limit.
        std::function<void(Ended)> terminated;
        // The page asked to be printed: it is not (and goes on at once).
        std::function<void()> print;
        std::function<void(std::shared_ptr<Frame>)> drawn;
        // The page asked for a download (a response sent as an attachment, a download link or
        // attribute): refused, nothing saved.
        std::function<void(const std::string& url)> downloadRefused;
        // Where the page is scrolled to and how large its document is, in CSS pixels, as the
        // page's top frame tells after each scroll, resize or load.
        std::function<void(double x, double y, double width, double height)> moved;
        // The app's web process extension did not say it is in place in the view's web process
        // within kExtensionWaitSeconds of these navigations' questions: they were refused (the
        // next one waits for it again).
        std::function<void(const std::vector<Navigation>&)> extensionMissing;
    };
    // A view asks the app about no navigation (and so loads no page) before the app's web
    // process extension has said it is in place in the view's web process (its handshake,
    // platform/webextension/ExtensionHandshake.hpp), which it does as the page is made there,
    // before the page's first navigation is asked about. As each document comes (its web
    // process may be another, swapped in for another site) the page asks the extension there
    // again (extension_handshake::kAsk), and what that document asks waits for its answer. A
    // navigation waits this long at most (the web process runs in real time), and is refused if
    // the word has not come: that navigation only, the next one waits again (and asks again). A
    // web process that ended takes the word with it: the next one says it again.
    static constexpr unsigned kExtensionWaitSeconds = 10;
    // The script message handler the engine's own page script posts the page's place to: no
    // app handler may take its name.
    static constexpr const char* kPlaceHandler = "vorlixPagePlace"; // the extension's kOwnHandler
    // A script's outcome: its value as JSON text (nothing for undefined), or an error's text.
    using ScriptResult = std::function<void(std::optional<std::string> json, std::optional<std::string> error)>;
    // The error of a script whose document was left before it answered.
    static constexpr const char* kDocumentLeft = "the page went on to another document before the script answered";

    WebKitPage(Events events, int width, int height, double scale);
    ~WebKitPage();
    WebKitPage(const WebKitPage&) = delete;
    WebKitPage& operator=(const WebKitPage&) = delete;

    void load(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers);
    void loadHTML(const std::string& html, const std::optional<std::string>& baseURL);
    void evaluate(const std::string& script, ScriptResult result);
    void goBack();
    void goForward();
    void reload();
    void stop();
    void setUserAgent(const std::optional<std::string>& userAgent);
    // The script message handlers the page may post to (added and removed to match).
    void setHandlers(const std::vector<std::string>& names);
    // Answers a message: `script` runs in the document that posted it while it is still the top
    // frame's ("" for no script). Each message is answered once; an answer for one no longer
    // held (its page gone) does nothing.
    void reply(std::uint64_t reply, const std::string& script);
    void decide(std::uint64_t decision, bool allow);
    void answerDialog(std::uint64_t id, bool confirmed, const std::optional<std::string>& text);
    // The view's size in points, and the scale it is drawn at.
    void resize(int width, int height, double scale);

    // A picture of the page as it is once it has drawn what it was last asked (a scroll).
    void redraw() { drawSoon(); }
    // Tests: no page left is kept in WebKit's back-forward cache, so a return loads its page
    // again (as it does for a page the cache cannot keep).
    void keepNoPagesLeftForTesting();
    // Tests: a picture of the document shown now, asked at once and given only as the next load
    // has finished, as a web process the page has left may answer after its next one's page came.
    void askAPictureGivenAfterTheNextLoadForTesting();
    // Tests: while withheld, from the next document on (the first, before any), the page hears
    // no word of the extension, and a navigation that waits for it is refused at once, as one
    // whose wait ran out.
    void withholdExtensionForTesting(bool withheld);
    // Tests: the clock of the unanswered-script rule (kUnresponsiveSeconds) moves on `by` at
    // once, and the rule is looked at then.
    void passTimeForTesting(std::chrono::seconds by);

    // Runs an expression of the app's own in a world of its own: the page's scripts see none of
    // it (nor can they change what it finds), only the document they share.
    void evaluateOwn(const std::string& expression, ScriptResult result);

    // ---- the person's input, in the view's points ----
    // Each calls `handled` once the page has handled the input, and the navigation it started
    // (if any) has been asked for; at most a couple of seconds later whatever comes of it.
    void click(double x, double y, std::function<void()> handled);
    void scroll(double x, double y, double dx, double dy, std::function<void()> handled);
    // A key by its X keysym name ("Page_Down", "Tab", "Return", "space"), with Shift.
    void key(const std::string& name, bool shift, std::function<void()> handled, bool control = false);
    // Text typed into the focused field (a space with none focused scrolls a screen down).
    void type(const std::string& text, std::function<void()> handled);

private:
    void publishState();
    // The entry of the document that has just committed (Entry).
    Entry committedEntry();
    // A navigation WebKit asked about goes to the engine once the extension is in place.
    void askOnceExtensionReady(const Navigation& asked);
    void extensionArrived();
    void extensionNeverCame();
    // The extension's word (its handshake, or its answer when asked) with the token it gave, for
    // the document `document` (documents_'s count).
    void heardExtension(struct _GVariant* token, std::uint64_t document);
    // The document whose questions come now: the one shown, or the one to come before any.
    std::uint64_t documentAsking() const { return hasDocument_ ? documents_ : documents_ + 1; }
    bool extensionWithheld(std::uint64_t document) const
    {
        return extensionWithheldForTesting_ && document >= withheldFromForTesting_;
    }
    // Asks the extension in the view's web process now for its word (heardExtension).
    void askExtension();
    // The languages of an Accept-Language the app's load asks in: WebKit's, for every request
    // from now on.
    void preferLanguages(const std::string& acceptLanguage);
    // Sends an input (`send`, making `inputs` of them: clicks, keys or wheel steps), then calls
    // `handled` once the page has handled them.
    void input(const std::function<void()>& send, std::function<void()> handled, std::size_t inputs = 1);
    // Runs the body of an async function of the app's own world (with `arguments`, a GVariant
    // dictionary, or none), then has the page drawn and calls `handled`.
    void afterOwn(const std::string& body, std::function<void()> handled, struct _GVariant* arguments = nullptr);
    void setSize(int width, int height);
    void evaluateIn(const std::string& script, const char* world, ScriptResult result);
    struct PendingScript;
    PendingScript* pendingScript(ScriptResult result);
    // A script of the app's is on its way (its id), to be answered through `result`.
    std::uint64_t watch(const std::shared_ptr<ScriptResult>& result);
    static void answered(const std::weak_ptr<bool>& alive, WebKitPage* page, std::uint64_t id);
    // The clock of the unanswered-script rule, and the time that counts against the page: that
    // clock, standing still while a panel of the page's is up.
    std::chrono::steady_clock::time_point now() const;
    std::chrono::steady_clock::time_point pageTime() const;
    // Ends the page's web process when a script of the app's has waited kUnresponsiveSeconds.
    void checkUnanswered();
    // A panel of the page's is answered (or closed): when it was the last one up, the page's
    // time runs again.
    void panelClosed(std::map<std::uint64_t, void*>::iterator dialog);
    // Calls `result` unless it has been called (it is emptied).
    static void give(ScriptResult& result, std::optional<std::string> json, std::optional<std::string> error);
    // The document shown is left: the app's scripts it has not answered are answered as
    // unanswerable (kDocumentLeft).
    void leaveDocument();
    void sendClick(double x, double y);
    void sendScroll(double x, double y, double dx, double dy);
    void sendKey(const std::string& name, bool shift, bool control);
    // A key by its keysym (GDK's keyval), pressed and released.
    void sendKeyval(unsigned keyval, bool shift, bool control);
    void focus();
    void frameDamaged();
    // A picture of the page two of its frames from now (or half a second), whatever it draws.
    void drawSoon();
    void drawFrame();
    // The page as WebKit draws it now (its own snapshot), as the next picture.
    void snapshot(bool holdForTesting = false);
    // A snapshot of the document `document` has come (null: WebKit drew none), as the next picture.
    void snapshotCame(struct _cairo_surface* surface, std::uint64_t document);
    // A snapshot of the document come, kFirstScreenSeconds on, if it is still loading then.
    void drawFirstScreen();
    void emitFrame(struct _cairo_surface* surface, int width, int height, bool settled);

    Events events_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    std::vector<std::string> handlers_;
    std::map<std::uint64_t, void*> decisions_; // WebKitPolicyDecision*, held until decided
    std::map<std::uint64_t, void*> dialogs_;   // WebKitScriptDialog*, held until answered
    std::map<std::uint64_t, void*> messages_;  // WebKitUserMessage* of the bridge, held until answered
    std::uint64_t nextId_ = 1;
    double scale_ = 1;
    bool drawPending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // callbacks that outlive the page see it expire
    unsigned drawSource_ = 0;
    unsigned firstScreenSource_ = 0; // kFirstScreenSeconds after a document came, while loading
    // The app's scripts not yet answered by the document shown, by when they were sent, watched
    // each second.
    struct Waiting {
        std::chrono::steady_clock::time_point sent;
        std::shared_ptr<ScriptResult> result;
    };
    std::map<std::uint64_t, Waiting> waiting_;
    std::uint64_t lastScript_ = 0;
    unsigned watchSource_ = 0;
    std::chrono::steady_clock::duration passedForTesting_{};
    std::chrono::steady_clock::duration panelTime_{}; // with a panel up, up to panelSince_
    std::chrono::steady_clock::time_point panelSince_;  // since the panels up now are
    bool endedUnresponsive_ = false; // the page ended its web process for not responding
    bool hasDocument_ = false;       // its web process has shown a document
    // Documents shown so far: a commit, or its web process's end, makes the next one. A picture
    // is of the document shown when it was asked.
    std::uint64_t documents_ = 0;
    std::vector<std::function<void()>> heldPictures_; // askAPictureGivenAfterTheNextLoadForTesting
    bool extensionReady_ = false;   // the extension said it is in place in the web process
    bool gestureInTop_ = false;     // the person's latest gesture is known to be the top frame's
    std::vector<Navigation> held_;  // navigations asked before it did
    unsigned extensionWait_ = 0;    // the bound of the wait for it
    std::uint64_t extensionAsks_ = 0; // the latest ask: an answer to an earlier one counts for nothing
    bool extensionWithheldForTesting_ = false;
    std::uint64_t withheldFromForTesting_ = 0;
    const void* addedItem_ = nullptr; // the back-forward list's item added latest, not yet committed
    const void* shownItem_ = nullptr; // its current item when the document shown committed

    friend struct WebKitPageSignals;
};
