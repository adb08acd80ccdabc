#include "platform/web/webkit/WebKitPage.hpp"

#include "platform/web/webkit/WebKitLoop.hpp"
#include "platform/webextension/AppLoadMark.hpp"
#include "platform/webextension/BridgeMessages.hpp"
#include "platform/webextension/ExtensionHandshake.hpp"
#include "platform/webextension/GestureFrames.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// NSURLErrorDomain's code for a load WebKit could not make.
int urlErrorCode(const GError* error)
{
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return -999; // cancelled
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return -1100;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
            return -1002; // unsupported address
        default:
            return -1004; // cannot connect
        }
    }
    if (error->domain == WEBKIT_POLICY_ERROR) {
        return -1004; // a restricted port, an address or a type that cannot be shown: not reached
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_TIMED_OUT:
            return -1001;
        case G_IO_ERROR_CONNECTION_REFUSED:
            return -1004;
        case G_IO_ERROR_HOST_NOT_FOUND:
            return -1003;
        default:
            return -1005;
        }
    }
    if (g_error_matches(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND)) {
        return -1003;
    }
    return -1; // unknown
}

// The world of the app's own scripts.
constexpr const char* kOwnWorld = "vorlix";

std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

// The answer to a bridge message: the script to run in its sender, or none.
void answer(WebKitUserMessage* message, const std::string& script)
{
    webkit_user_message_send_reply(
        message, webkit_user_message_new(bridge_messages::kMessage, g_variant_new(bridge_messages::kReply, script.c_str())));
}

// Numbers of the bridge's messages, for the whole process: an answer meant for a page given back
// never reaches the page made after it.
std::uint64_t nextMessage()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

static_assert(std::string_view(WebKitPage::kPlaceHandler) == bridge_messages::kOwnHandler);

// The signal handlers: plain functions GLib can call, with the page as their data.
struct WebKitPageSignals {
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 WebKitPage* self)
    {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // Nothing is downloaded: a response WebKit would save (one it cannot show, or one sent
            // as an attachment) is refused, and the app told.
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            WebKitURIResponse* answer = webkit_response_policy_decision_get_response(response);
            SoupMessageHeaders* headers = answer ? webkit_uri_response_get_http_headers(answer) : nullptr;
            char* disposition = nullptr;
            const bool attachment = headers &&
                                    soup_message_headers_get_content_disposition(headers, &disposition, nullptr) &&
                                    disposition && g_ascii_strcasecmp(disposition, "inline") != 0;
            g_free(disposition);
            if (!webkit_response_policy_decision_is_mime_type_supported(response) || attachment) {
                webkit_policy_decision_ignore(decision);
                if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
                    self->events_.downloadRefused(text(webkit_uri_response_get_uri(answer)));
                }
                return TRUE;
            }
            return FALSE;
        }
        auto* navigation = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(navigation);
        WebKitPage::Navigation asked;
        asked.decision = self->nextId_++;
        asked.url = text(webkit_uri_request_get_uri(request));
        asked.method = text(webkit_uri_request_get_http_method(request));
        asked.type = std::clamp(static_cast<int>(webkit_navigation_action_get_navigation_type(navigation)), 0, 5);
        asked.newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        asked.userGesture = webkit_navigation_action_is_user_gesture(navigation);
        asked.mainFrame = asked.userGesture && self->gestureInTop_;
        if (SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(request)) {
            const char* mark = soup_message_headers_get_one(fields, app_load::kHeader);
            asked.appLoad = mark ? app_load::number(mark).value_or(0) : 0;
        }
        self->decisions_[asked.decision] = g_object_ref(decision);
        self->askOnceExtensionReady(asked);
        return TRUE;
    }

    // The extension's handshake: its word that it is in place, with this process's token.
    static gboolean extensionReady(WebKitWebView*, WebKitUserMessage* message, WebKitPage* self)
    {
        if (g_strcmp0(webkit_user_message_get_name(message), extension_handshake::kReady) != 0) {
            return FALSE;
        }
        self->heardExtension(webkit_user_message_get_parameters(message), self->documentAsking());
        return TRUE;
    }

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, WebKitPage* self)
    {
        const std::string url = text(webkit_web_view_get_uri(view));
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            self->events_.load(WebKitPage::Load::started, url, {});
            break;
        case WEBKIT_LOAD_REDIRECTED:
            self->events_.load(WebKitPage::Load::redirected, url, {});
            break;
        case WEBKIT_LOAD_COMMITTED:
            // The app's scripts sent to the document left would answer when it is shown again,
            // if ever (one kept for Back waits for its next frame): they are answered now, as
            // unanswerable, and none of them says the page hangs.
            self->leaveDocument();
            self->hasDocument_ = true;
            ++self->documents_;
            // Its web process may be another: what the document asks waits for the word there.
            self->extensionReady_ = false;
            self->askExtension();
            self->events_.load(WebKitPage::Load::committed, url, self->committedEntry());
            self->drawFirstScreen();
            break;
        case WEBKIT_LOAD_FINISHED:
            self->events_.load(WebKitPage::Load::finished, url, {});
            for (auto& give : std::exchange(self->heldPictures_, {})) {
                give();
            }
            self->drawSoon(); // a picture of the finished page, whatever WebKit drew before
            break;
        }
        self->publishState();
    }

    static gboolean loadFailed(WebKitWebView* view, WebKitLoadEvent event, const char* uri, GError* error, WebKitPage* self)
    {
        if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
            g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) {
            // A navigation the app refused, or one that gave way to another: no failure of the page.
            return TRUE;
        }
        (void)view;
        self->events_.failed({text(uri), urlErrorCode(error), text(error->message), event != WEBKIT_LOAD_COMMITTED});
        return TRUE; // the app shows its own words, not WebKit's error page
    }

    static gboolean tlsFailed(WebKitWebView*, const char* uri, GTlsCertificate*, GTlsCertificateFlags, WebKitPage* self)
    {
        self->events_.failed({text(uri), -1202, "The certificate for this server is invalid.", true});
        return TRUE;
    }

    static void changed(GObject*, GParamSpec*, WebKitPage* self) { self->publishState(); }

    // The extension's word of a message of the page's top frame (platform/webextension).
    static gboolean userMessage(WebKitWebView*, WebKitUserMessage* message, WebKitPage* self)
    {
        if (g_strcmp0(webkit_user_message_get_name(message), bridge_messages::kMessage) != 0) {
            return FALSE;
        }
        GVariant* parameters = webkit_user_message_get_parameters(message);
        const char* name = nullptr;
        const char* json = nullptr;
        const char* document = nullptr;
        if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(bridge_messages::kParameters))) {
            g_variant_get(parameters, "(&s&s&s)", &name, &json, &document);
        }
        if (!name || std::find(self->handlers_.begin(), self->handlers_.end(), name) == self->handlers_.end()) {
            answer(message, "");
            return TRUE;
        }
        const std::uint64_t reply = nextMessage();
        self->messages_[reply] = g_object_ref(message);
        self->events_.message(name, json, document, reply);
        return TRUE;
    }

    // The extension's word of the person's latest gesture: in the page's top frame or not
    // (platform/webextension/GestureFrames.hpp). It comes before WebKit asks about what the
    // gesture set off.
    static gboolean gestureMessage(WebKitWebView*, WebKitUserMessage* message, WebKitPage* self)
    {
        if (g_strcmp0(webkit_user_message_get_name(message), gesture_frames::kMessage) != 0) {
            return FALSE;
        }
        GVariant* top = webkit_user_message_get_parameters(message);
        self->gestureInTop_ =
            top && g_variant_is_of_type(top, G_VARIANT_TYPE(gesture_frames::kParameters)) && g_variant_get_boolean(top);
        return TRUE;
    }

    static void backForwardChanged(WebKitBackForwardList*, WebKitBackForwardListItem* added, gpointer, WebKitPage* self)
    {
        if (added) {
            self->addedItem_ = added; // a new entry: the document that commits next is at it
        }
        self->publishState();
    }

    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, WebKitPage* self)
    {
        WebKitPage::Dialog asked;
        asked.id = self->nextId_++;
        asked.message = text(webkit_script_dialog_get_message(dialog));
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            asked.kind = WebKitPage::DialogKind::alert;
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            asked.kind = WebKitPage::DialogKind::confirm;
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            asked.kind = WebKitPage::DialogKind::prompt;
            asked.defaultText = text(webkit_script_dialog_prompt_get_default_text(dialog));
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            asked.kind = WebKitPage::DialogKind::beforeUnload;
            break;
        }
        if (self->dialogs_.empty()) {
            self->panelSince_ = self->now(); // the page waits for the person from now on
        }
        self->dialogs_[asked.id] = webkit_script_dialog_ref(dialog);
        self->events_.dialog(asked);
        return TRUE;
    }

    static void terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, WebKitPage* self)
    {
        const bool ended = std::exchange(self->endedUnresponsive_, false);
        self->hasDocument_ = false; // until the next process has shown one
        ++self->documents_;
        self->waiting_.clear();
        while (!self->dialogs_.empty()) {
            self->panelClosed(self->dialogs_.begin()); // the ended process's panels wait for nobody
        }
        self->extensionReady_ = false; // the next web process says it again
        self->gestureInTop_ = false;
        self->events_.terminated(reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? WebKitPage::Ended::outOfMemory
                                 : ended                                           ? WebKitPage::Ended::unresponsive
                                                                                   : WebKitPage::Ended::crashed);
    }

    static gboolean damaged(GtkWidget*, GdkEvent*, WebKitPage* self)
    {
        self->frameDamaged();
        return FALSE;
    }

    // A download WebKit starts by itself (a link's download attribute): cancelled before anything
    // is saved, and the app told.
    static void downloadStarted(WebKitWebContext*, WebKitDownload* download, WebKitPage* self)
    {
        if (webkit_download_get_web_view(download) != self->view_) {
            return; // another page's
        }
        webkit_download_cancel(download);
        WebKitURIRequest* request = webkit_download_get_request(download);
        self->events_.downloadRefused(text(request ? webkit_uri_request_get_uri(request) : nullptr));
    }

    // A new window the page asked for opens nowhere: the navigation's policy loads it here.
    // window.open (WebKit lets a page open one only on the person's gesture): no second view;
    // the address is asked for as a new window, which the engine opens in this view, as it does
    // a target="_blank" link. The page's script gets no window back.
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* navigation, WebKitPage* self)
    {
        WebKitURIRequest* request = webkit_navigation_action_get_request(navigation);
        WebKitPage::Navigation asked;
        asked.decision = self->nextId_++; // nothing of WebKit's waits for an answer
        asked.url = text(webkit_uri_request_get_uri(request));
        asked.method = "GET";
        asked.type = 0; // as a link followed
        asked.newWindow = true;
        asked.userGesture = webkit_navigation_action_is_user_gesture(navigation);
        asked.mainFrame = asked.userGesture && self->gestureInTop_;
        if (!asked.url.empty() && asked.url != "about:blank") {
            self->events_.navigation(asked);
        }
        return nullptr;
    }

    // Nothing prints here: the print dialog would wait for an answer no one gives.
    static gboolean print(WebKitWebView*, WebKitPrintOperation*, WebKitPage* self)
    {
        self->events_.print();
        return TRUE;
    }
};

namespace {

// The page's place (scroll position and document size), told to the engine by the top frame
// whenever it changes, at most once a frame.
constexpr const char* kPlaceScript = R"(
(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorlixPagePlace;
  if (!handler) return;
  let told = '', queued = false;
  const tell = () => {
    queued = false;
    const root = document.documentElement;
    if (!root) return;
    const place = [scrollX, scrollY, Math.max(root.scrollWidth, innerWidth), Math.max(root.scrollHeight, innerHeight)];
    const text = place.join(',');
    if (text !== told) { told = text; handler.postMessage(place); }
  };
  const soon = () => { if (!queued) { queued = true; requestAnimationFrame(tell); } };
  addEventListener('scroll', soon, {passive: true});
  addEventListener('resize', soon);
  addEventListener('load', soon);
  // Shown again from the back-forward cache (no load then): told afresh.
  addEventListener('pageshow', () => { told = ''; soon(); });
  document.addEventListener('DOMContentLoaded', () => {
    soon();
    if (window.ResizeObserver) new ResizeObserver(soon).observe(document.documentElement);
  });
})();
)";

void placeMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* moved = static_cast<std::function<void(double, double, double, double)>*>(data);
    JSCValue* place = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_array(place)) {
        return;
    }
    double values[4] = {0, 0, 0, 0};
    for (guint i = 0; i < 4; ++i) {
        JSCValue* value = jsc_value_object_get_property_at_index(place, i);
        values[i] = jsc_value_is_number(value) ? jsc_value_to_double(value) : 0;
        g_object_unref(value);
    }
    (*moved)(values[0], values[1], values[2], values[3]);
}

} // namespace

WebKitPage::WebKitPage(Events events, int width, int height, double scale) : events_(std::move(events)), scale_(scale)
{
    content_ = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content_, kPlaceHandler);
    g_signal_connect(content_, (std::string("script-message-received::") + kPlaceHandler).c_str(),
                     G_CALLBACK(placeMessage), &events_.moved);
    WebKitUserScript* place = webkit_user_script_new(kPlaceScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, place);
    webkit_user_script_unref(place);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", WebKitLoop::shared().context(),
                                         "user-content-manager", content_, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    // No camera or microphone (navigator.mediaDevices is not there): WebKit's search for capture
    // devices in a sandboxed web process, with no PipeWire, never answers a page's getUserMedia.
    webkit_settings_set_enable_media_stream(settings, FALSE);
    webkit_settings_set_default_charset(settings, "utf-8");
    // A scroll lands at once: an offscreen window has no display's frames to animate it by.
    webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
    webkit_web_view_set_zoom_level(view_, scale_);
    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_object_set_data(G_OBJECT(view_), "vorlix-web-page", this);
    setSize(width, height);
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));

    g_signal_connect(view_, "authenticate", G_CALLBACK(WebKitLoop::answerProxyChallenge), nullptr);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(WebKitPageSignals::decidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(WebKitPageSignals::loadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(WebKitPageSignals::loadFailed), this);
    g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(WebKitPageSignals::tlsFailed), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(WebKitPageSignals::changed), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(WebKitPageSignals::changed), this);
    g_signal_connect(view_, "notify::is-loading", G_CALLBACK(WebKitPageSignals::changed), this);
    g_signal_connect(view_, "notify::estimated-load-progress", G_CALLBACK(WebKitPageSignals::changed), this);
    g_signal_connect(webkit_web_view_get_back_forward_list(view_), "changed",
                     G_CALLBACK(WebKitPageSignals::backForwardChanged), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(WebKitPageSignals::scriptDialog), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(WebKitPageSignals::terminated), this);
    g_signal_connect(view_, "create", G_CALLBACK(WebKitPageSignals::create), this);
    g_signal_connect(view_, "print", G_CALLBACK(WebKitPageSignals::print), this);
    g_signal_connect(view_, "user-message-received", G_CALLBACK(WebKitPageSignals::extensionReady), this);
    g_signal_connect(view_, "user-message-received", G_CALLBACK(WebKitPageSignals::userMessage), this);
    g_signal_connect(view_, "user-message-received", G_CALLBACK(WebKitPageSignals::gestureMessage), this);
    g_signal_connect(WebKitLoop::shared().context(), "download-started", G_CALLBACK(WebKitPageSignals::downloadStarted),
                     this);
    g_signal_connect(window_, "damage-event", G_CALLBACK(WebKitPageSignals::damaged), this);
}

WebKitPage::~WebKitPage()
{
    if (drawSource_) {
        g_source_remove(drawSource_);
    }
    if (firstScreenSource_) {
        g_source_remove(firstScreenSource_);
    }
    if (watchSource_) {
        g_source_remove(watchSource_);
    }
    if (extensionWait_) {
        g_source_remove(extensionWait_);
    }
    for (auto& [id, decision] : decisions_) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        g_object_unref(decision);
    }
    for (auto& [id, dialog] : dialogs_) {
        webkit_script_dialog_close(static_cast<WebKitScriptDialog*>(dialog));
        webkit_script_dialog_unref(static_cast<WebKitScriptDialog*>(dialog));
    }
    for (auto& [id, message] : messages_) {
        answer(static_cast<WebKitUserMessage*>(message), "");
        g_object_unref(message);
    }
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view_), this);
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(WebKitLoop::shared().context(), this);
    g_signal_handlers_disconnect_by_data(content_, &events_.moved);
    for (const auto& name : handlers_) {
        webkit_user_content_manager_unregister_script_message_handler(content_, name.c_str());
    }
    gtk_widget_destroy(window_); // the view with it
    g_object_unref(content_);
}

void WebKitPage::load(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers)
{
    WebKitURIRequest* request = webkit_uri_request_new(url.c_str());
    SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(request);
    for (const auto& [name, value] : headers) {
        if (fields) {
            soup_message_headers_replace(fields, name.c_str(), value.c_str());
        }
        if (g_ascii_strcasecmp(name.c_str(), "Accept-Language") == 0) {
            preferLanguages(value);
        }
    }
    webkit_web_view_load_request(view_, request);
    g_object_unref(request);
}

void WebKitPage::preferLanguages(const std::string& acceptLanguage)
{
    // "zh-Hans, en;q=0.8": the languages in order, without their weights. The pages the page goes
    // on to (its links, its forms) are asked for in them too.
    std::vector<std::string> languages;
    std::size_t start = 0;
    while (start <= acceptLanguage.size()) {
        const std::size_t end = std::min(acceptLanguage.find(',', start), acceptLanguage.size());
        std::string language = acceptLanguage.substr(start, end - start);
        language = language.substr(0, language.find(';'));
        language.erase(0, language.find_first_not_of(' '));
        language.erase(language.find_last_not_of(' ') + 1);
        if (!language.empty()) {
            languages.push_back(language);
        }
        start = end + 1;
    }
    std::vector<const char*> list;
    for (const auto& language : languages) {
        list.push_back(language.c_str());
    }
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(webkit_web_view_get_context(view_), list.data());
}

void WebKitPage::loadHTML(const std::string& html, const std::optional<std::string>& baseURL)
{
    webkit_web_view_load_html(view_, html.c_str(), baseURL ? baseURL->c_str() : nullptr);
}

namespace {

// Two frames of the page drawn from now (a change made now is on the screen then), or half a
// second where the page draws no frames.
constexpr const char* kTwoFrames =
    "const twoFrames = () => Promise.race([new Promise(settle => requestAnimationFrame(() => "
    "requestAnimationFrame(settle))), new Promise(settle => setTimeout(settle, 500))]);";

// Settles once the page has handled the next `inputs` pointer, key or wheel inputs and what their
// default action set off (a link's navigation is asked for by then) and has drawn what came of it
// (two frames on), or after two seconds in which the page was free to run its timers (a page busy
// handling the keys one by one, its handlers taking seconds, uses none of them).
std::string watchInput(std::size_t inputs)
{
    return "((inputs) => {" + std::string(R"(
window.twoFrames = () => Promise.race([new Promise(settle => requestAnimationFrame(() => requestAnimationFrame(settle))),
                                      new Promise(settle => setTimeout(settle, 500))]);
window.vorlixInputHandled = new Promise(settle => {
  const stop = new AbortController();
  let ended = false;
  const end = () => { if (ended) return; ended = true; stop.abort(); settle(); };
  let left = inputs;
  const done = () => { if (--left == 0) setTimeout(() => twoFrames().then(end), 0); };
  for (const type of ['mouseup', 'keyup', 'wheel']) addEventListener(type, done, {capture: true, passive: true, signal: stop.signal});
  let free = 0, last = performance.now();
  const tick = () => {
    const now = performance.now();
    free += Math.min(now - last, 100);
    last = now;
    if (free >= 2000) end(); else if (!ended) setTimeout(tick, 50);
  };
  setTimeout(tick, 50);
});
})") + "(" + std::to_string(inputs) + ");";
}

// The keys that type the text: each character's (a letter, a digit, a mark, a Chinese character
// alike), a line's end as Return.
std::vector<guint> keysOf(const std::string& text)
{
    std::vector<guint> keys;
    for (const char* at = text.c_str(); *at; at = g_utf8_next_char(at)) {
        const gunichar character = g_utf8_get_char_validated(at, -1);
        if (character == static_cast<gunichar>(-1) || character == static_cast<gunichar>(-2)) {
            break; // not UTF-8: typed up to there
        }
        keys.push_back(character == '\n' ? GDK_KEY_Return : gdk_unicode_to_keyval(character));
    }
    return keys;
}

} // namespace

void WebKitPage::evaluate(const std::string& script, ScriptResult result)
{
    evaluateIn(script, nullptr, std::move(result));
}

void WebKitPage::input(const std::function<void()>& send, std::function<void()> handled, std::size_t inputs)
{
    evaluateIn(watchInput(inputs), kOwnWorld, [](auto, auto) {});
    send();
    afterOwn("await window.vorlixInputHandled; return 0;", std::move(handled));
}

void WebKitPage::type(const std::string& text, std::function<void()> handled)
{
    // Each character a key pressed and released, in order, as a person types: the page's key
    // listeners hear it and its focused field takes it; with no field focused, a space scrolls
    // the page down a screen, as the space bar does. WebKit hands the page its keys in the order
    // they came, each after the one before it has been handled, however busy the page is.
    const std::vector<guint> keys = keysOf(text);
    if (keys.empty()) {
        handled();
        return;
    }
    input([this, keys] {
        for (const guint keyval : keys) {
            sendKeyval(keyval, false, false);
        }
    }, std::move(handled), keys.size());
}

void WebKitPage::drawSoon()
{
    afterOwn(std::string(kTwoFrames) + "await twoFrames(); return 0;", [] {});
}

void WebKitPage::afterOwn(const std::string& body, std::function<void()> handled, GVariant* arguments)
{
    struct Pending {
        WebKitPage* page;
        std::weak_ptr<bool> alive; // the page, until it goes
        std::shared_ptr<ScriptResult> handled;
        std::uint64_t id;
    };
    auto* pending = new Pending{this, alive_, nullptr, 0};
    pending->handled = std::make_shared<ScriptResult>([handled = std::move(handled)](auto, auto) { handled(); });
    pending->id = watch(pending->handled);
    const std::string& wait = body;
    webkit_web_view_call_async_javascript_function(
        view_, wait.c_str(), static_cast<gssize>(wait.size()), arguments, kOwnWorld, nullptr, nullptr,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            answered(pending->alive, pending->page, pending->id);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), outcome, &error);
            if (value) {
                g_object_unref(value);
            }
            g_clear_error(&error);
            if (!pending->alive.expired() && *pending->handled) {
                pending->page->snapshot(); // a picture of what came of it
            }
            give(*pending->handled, std::nullopt, std::nullopt);
        },
        pending);
}

void WebKitPage::give(ScriptResult& result, std::optional<std::string> json, std::optional<std::string> error)
{
    if (auto answer = std::exchange(result, nullptr)) {
        answer(std::move(json), std::move(error));
    }
}

void WebKitPage::leaveDocument()
{
    for (auto& [id, waiting] : std::exchange(waiting_, {})) {
        give(*waiting.result, std::nullopt, std::string(kDocumentLeft));
    }
}

std::uint64_t WebKitPage::watch(const std::shared_ptr<ScriptResult>& result)
{
    const std::uint64_t id = ++lastScript_;
    // Only a document shown answers: one still to come (its web process starting, on a loaded
    // machine, in seconds) has nothing to hang yet.
    if (!hasDocument_) {
        return id;
    }
    waiting_[id] = {pageTime(), result};
    if (!watchSource_) {
        watchSource_ = g_timeout_add_seconds(
            1,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<WebKitPage*>(data);
                if (self->waiting_.empty()) {
                    self->watchSource_ = 0;
                    return G_SOURCE_REMOVE;
                }
                self->checkUnanswered();
                return G_SOURCE_CONTINUE;
            },
            this);
    }
    return id;
}

std::chrono::steady_clock::time_point WebKitPage::now() const
{
    return std::chrono::steady_clock::now() + passedForTesting_;
}

std::chrono::steady_clock::time_point WebKitPage::pageTime() const
{
    // A page whose alert is up waits in the web process until the person answers: the app's
    // scripts sent it meanwhile wait as long, and it is no page that hangs.
    return (dialogs_.empty() ? now() : panelSince_) - panelTime_;
}

void WebKitPage::checkUnanswered()
{
    if (waiting_.empty()) {
        return;
    }
    const auto oldest = waiting_.begin()->second.sent; // ids grow with time
    if (pageTime() - oldest >= std::chrono::seconds(kUnresponsiveSeconds)) {
        // The page's process answers nothing: its script never ends, say. Ended, the page holds
        // nobody up; whoever shows it is told why.
        waiting_.clear();
        endedUnresponsive_ = true;
        webkit_web_view_terminate_web_process(view_);
    }
}

void WebKitPage::passTimeForTesting(std::chrono::seconds by)
{
    passedForTesting_ += by;
    checkUnanswered();
}

void WebKitPage::answered(const std::weak_ptr<bool>& alive, WebKitPage* page, std::uint64_t id)
{
    if (!alive.expired()) {
        page->waiting_.erase(id);
    }
}

namespace {

// A script's value as JSON text (nothing for undefined), or its error's text.
std::pair<std::optional<std::string>, std::optional<std::string>> outcomeOf(JSCValue* value, GError* error)
{
    if (!value) {
        return {std::nullopt, std::string(error ? error->message : "the script failed")};
    }
    std::optional<std::string> json;
    if (!jsc_value_is_undefined(value)) {
        char* written = jsc_value_to_json(value, 0);
        json = written ? std::string(written) : std::string("null");
        g_free(written);
    }
    return {json, std::nullopt};
}

} // namespace

struct WebKitPage::PendingScript {
    std::shared_ptr<ScriptResult> answer; // given once: by WebKit, or as the document is left
    WebKitPage* page;
    std::weak_ptr<bool> alive; // the page, until it goes
    std::uint64_t id;
};

WebKitPage::PendingScript* WebKitPage::pendingScript(ScriptResult result)
{
    auto* pending = new PendingScript{std::make_shared<ScriptResult>(std::move(result)), this, alive_, 0};
    pending->id = watch(pending->answer);
    return pending;
}

void WebKitPage::evaluateIn(const std::string& script, const char* world, ScriptResult result)
{
    auto* pending = pendingScript(std::move(result));
    webkit_web_view_evaluate_javascript(
        view_, script.c_str(), static_cast<gssize>(script.size()), world, nullptr, nullptr,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
            answered(pending->alive, pending->page, pending->id);
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), outcome, &error);
            auto [json, failure] = outcomeOf(value, error);
            give(*pending->answer, std::move(json), std::move(failure));
            g_clear_error(&error);
            g_clear_object(&value);
        },
        pending);
}

void WebKitPage::evaluateOwn(const std::string& expression, ScriptResult result)
{
    // As the body of a function of the app's world: the way the app's other scripts of that
    // world run (afterOwn), which leaves the page's own navigations as they are.
    const std::string body = "return (" + expression + ");";
    auto* pending = pendingScript(std::move(result));
    webkit_web_view_call_async_javascript_function(
        view_, body.c_str(), static_cast<gssize>(body.size()), nullptr, kOwnWorld, nullptr, nullptr,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<PendingScript> pending(static_cast<PendingScript*>(data));
            answered(pending->alive, pending->page, pending->id);
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), outcome, &error);
            auto [json, failure] = outcomeOf(value, error);
            give(*pending->answer, std::move(json), std::move(failure));
            g_clear_error(&error);
            g_clear_object(&value);
        },
        pending);
}

void WebKitPage::goBack()
{
    webkit_web_view_go_back(view_);
}

void WebKitPage::goForward()
{
    webkit_web_view_go_forward(view_);
}

void WebKitPage::reload()
{
    webkit_web_view_reload(view_);
}

void WebKitPage::stop()
{
    webkit_web_view_stop_loading(view_);
}

void WebKitPage::setUserAgent(const std::optional<std::string>& userAgent)
{
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_user_agent(settings, userAgent ? userAgent->c_str() : nullptr);
}

void WebKitPage::setHandlers(const std::vector<std::string>& names)
{
    if (names == handlers_) {
        return;
    }
    // WebKit's handlers make the names known to the page; its messages come through the
    // extension, with the document that sent them (userMessage), never WebKit's own signal.
    for (const auto& name : handlers_) {
        webkit_user_content_manager_unregister_script_message_handler(content_, name.c_str());
    }
    handlers_.clear();
    for (const auto& name : names) {
        if (name == kPlaceHandler || !webkit_user_content_manager_register_script_message_handler(content_, name.c_str())) {
            continue;
        }
        handlers_.push_back(name);
    }
}

void WebKitPage::reply(std::uint64_t reply, const std::string& script)
{
    auto found = messages_.find(reply);
    if (found == messages_.end()) {
        return;
    }
    answer(static_cast<WebKitUserMessage*>(found->second), script);
    g_object_unref(found->second);
    messages_.erase(found);
}

void WebKitPage::decide(std::uint64_t decision, bool allow)
{
    auto found = decisions_.find(decision);
    if (found == decisions_.end()) {
        return;
    }
    auto* policy = WEBKIT_POLICY_DECISION(found->second);
    if (allow) {
        webkit_policy_decision_use(policy);
    } else {
        webkit_policy_decision_ignore(policy);
    }
    g_object_unref(found->second);
    decisions_.erase(found);
}

void WebKitPage::answerDialog(std::uint64_t id, bool confirmed, const std::optional<std::string>& answer)
{
    auto found = dialogs_.find(id);
    if (found == dialogs_.end()) {
        return;
    }
    auto* dialog = static_cast<WebKitScriptDialog*>(found->second);
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, confirmed);
        break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
        // No text: the prompt is cancelled (its script gets null).
        if (answer) {
            webkit_script_dialog_prompt_set_text(dialog, answer->c_str());
        }
        break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
        break;
    }
    panelClosed(found);
}

void WebKitPage::panelClosed(std::map<std::uint64_t, void*>::iterator dialog)
{
    webkit_script_dialog_close(static_cast<WebKitScriptDialog*>(dialog->second));
    webkit_script_dialog_unref(static_cast<WebKitScriptDialog*>(dialog->second));
    dialogs_.erase(dialog);
    if (dialogs_.empty()) {
        panelTime_ += now() - panelSince_;
    }
}

void WebKitPage::resize(int width, int height, double scale)
{
    scale_ = scale;
    webkit_web_view_set_zoom_level(view_, scale_);
    setSize(width, height);
    drawSoon(); // a picture at the new size, though WebKit drew nothing new
}

void WebKitPage::setSize(int width, int height)
{
    // An offscreen window takes the size its child asks for.
    const int pixelWidth = std::max(1, int(std::lround(width * scale_)));
    const int pixelHeight = std::max(1, int(std::lround(height * scale_)));
    gtk_widget_set_size_request(GTK_WIDGET(view_), pixelWidth, pixelHeight);
    gtk_window_resize(GTK_WINDOW(window_), pixelWidth, pixelHeight);
}

void WebKitPage::askOnceExtensionReady(const Navigation& asked)
{
    if (extensionReady_) {
        events_.navigation(asked);
        return;
    }
    held_.push_back(asked);
    if (extensionWithheld(documentAsking())) {
        extensionNeverCame();
        return;
    }
    if (!extensionWait_) {
        askExtension(); // again, where an earlier ask was never answered
        extensionWait_ = g_timeout_add_seconds(
            kExtensionWaitSeconds,
            [](gpointer data) -> gboolean {
                auto* self = static_cast<WebKitPage*>(data);
                self->extensionWait_ = 0;
                self->extensionNeverCame();
                return G_SOURCE_REMOVE;
            },
            this);
    }
}

void WebKitPage::extensionArrived()
{
    extensionReady_ = true;
    if (extensionWait_) {
        g_source_remove(extensionWait_);
        extensionWait_ = 0;
    }
    for (const auto& asked : std::exchange(held_, {})) {
        events_.navigation(asked);
    }
}

void WebKitPage::extensionNeverCame()
{
    // Without the extension a page would reach local addresses: nothing is loaded.
    const auto refused = std::exchange(held_, {});
    for (const auto& asked : refused) {
        decide(asked.decision, false);
    }
    events_.extensionMissing(refused);
}

void WebKitPage::heardExtension(GVariant* token, std::uint64_t document)
{
    if (!extensionWithheld(document) && token && g_variant_is_of_type(token, G_VARIANT_TYPE_STRING) &&
        WebKitLoop::shared().extensionToken() == g_variant_get_string(token, nullptr)) {
        extensionArrived();
    }
}

void WebKitPage::askExtension()
{
    struct Ask {
        std::weak_ptr<bool> alive;
        WebKitPage* page;
        std::uint64_t number;
        std::uint64_t document;
    };
    webkit_web_view_send_message_to_page(
        view_, webkit_user_message_new(extension_handshake::kAsk, nullptr), nullptr,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<Ask> ask(static_cast<Ask*>(data));
            GError* error = nullptr;
            WebKitUserMessage* reply = webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), outcome, &error);
            g_clear_error(&error); // no extension there, or a page gone: no word
            if (reply && !ask->alive.expired() && ask->number == ask->page->extensionAsks_ &&
                g_strcmp0(webkit_user_message_get_name(reply), extension_handshake::kReady) == 0) {
                ask->page->heardExtension(webkit_user_message_get_parameters(reply), ask->document);
            }
            g_clear_object(&reply);
        },
        new Ask{alive_, this, ++extensionAsks_, documentAsking()});
}

void WebKitPage::withholdExtensionForTesting(bool withheld)
{
    extensionWithheldForTesting_ = withheld;
    withheldFromForTesting_ = documents_ + 1;
}

WebKitPage::Entry WebKitPage::committedEntry()
{
    // WebKit moves its list's current item before the document commits: to the entry it adds for
    // a new document, or to the one gone back or forward to.
    WebKitBackForwardListItem* item = webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view_));
    Entry entry;
    entry.kind = item && item == addedItem_ ? Entry::Kind::added
                 : item && item != shownItem_ ? Entry::Kind::returned
                                               : Entry::Kind::kept;
    addedItem_ = nullptr;
    shownItem_ = item;
    if (item) {
        // The item's number, given the first time it is seen: an item WebKit makes anew (at an
        // address another had) has none yet.
        static GQuark quark = g_quark_from_static_string("vorlix-history-entry");
        static std::atomic<std::uint64_t> last{0};
        auto* id = static_cast<std::uint64_t*>(g_object_get_qdata(G_OBJECT(item), quark));
        if (!id) {
            id = new std::uint64_t(++last);
            g_object_set_qdata_full(G_OBJECT(item), quark, id, [](gpointer data) { delete static_cast<std::uint64_t*>(data); });
        }
        entry.id = *id;
    }
    return entry;
}

void WebKitPage::publishState()
{
    State state;
    if (const char* title = webkit_web_view_get_title(view_); title && *title) {
        state.title = title;
    }
    state.url = text(webkit_web_view_get_uri(view_));
    state.loading = webkit_web_view_is_loading(view_);
    state.progress = webkit_web_view_get_estimated_load_progress(view_);
    state.canGoBack = webkit_web_view_can_go_back(view_);
    state.canGoForward = webkit_web_view_can_go_forward(view_);
    events_.state(state);
}

// ---- drawing ----

void WebKitPage::frameDamaged()
{
    if (drawPending_) {
        return;
    }
    drawPending_ = true;
    // Damage comes in bursts while a page draws: one picture a burst, at the next idle moment.
    drawSource_ = g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) {
            auto* self = static_cast<WebKitPage*>(data);
            self->drawSource_ = 0;
            self->drawPending_ = false;
            self->drawFrame();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

void WebKitPage::drawFrame()
{
    GtkAllocation size;
    gtk_widget_get_allocation(window_, &size);
    if (cairo_surface_t* surface = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_))) {
        emitFrame(surface, size.width, size.height, false);
    }
}

void WebKitPage::drawFirstScreen()
{
    if (firstScreenSource_) {
        g_source_remove(firstScreenSource_);
    }
    firstScreenSource_ = g_timeout_add_seconds(
        kFirstScreenSeconds,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<WebKitPage*>(data);
            self->firstScreenSource_ = 0;
            if (webkit_web_view_is_loading(self->view_)) {
                self->snapshot(); // what it shows so far, drawn whatever WebKit holds back while it loads
            }
            return G_SOURCE_REMOVE;
        },
        this);
}

void WebKitPage::snapshot(bool holdForTesting)
{
    // WebKit draws the page as it is now for a snapshot: what the window's surface may not show
    // yet (its update from the web process still on its way).
    struct Asked {
        std::weak_ptr<bool> alive;
        std::uint64_t document;
        bool held;
    };
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* outcome, gpointer data) {
            std::unique_ptr<Asked> asked(static_cast<Asked*>(data));
            GError* error = nullptr;
            std::shared_ptr<cairo_surface_t> picture(
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), outcome, &error), [](cairo_surface_t* made) {
                    if (made) {
                        cairo_surface_destroy(made);
                    }
                });
            g_clear_error(&error);
            auto* self = static_cast<WebKitPage*>(g_object_get_data(source, "vorlix-web-page"));
            if (asked->alive.expired() || !self) {
                return;
            }
            if (asked->held) {
                self->heldPictures_.push_back([self, picture, document = asked->document] {
                    self->snapshotCame(picture.get(), document);
                });
                return;
            }
            self->snapshotCame(picture.get(), asked->document);
        },
        new Asked{alive_, documents_, holdForTesting});
}

void WebKitPage::snapshotCame(cairo_surface_t* surface, std::uint64_t document)
{
    // A picture of a document since left is no picture of the page: the web process left
    // answers when it may (after the next one's page has come, on a loaded machine), and a
    // finished load or an input would take it for the page's.
    if (document != documents_) {
        return;
    }
    GtkAllocation size;
    gtk_widget_get_allocation(window_, &size);
    if (surface) {
        emitFrame(surface, size.width, size.height, true);
    } else if (cairo_surface_t* window = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_))) {
        emitFrame(window, size.width, size.height, true); // no snapshot: the window's surface as it is
    }
}

void WebKitPage::askAPictureGivenAfterTheNextLoadForTesting()
{
    snapshot(true);
}

void WebKitPage::emitFrame(cairo_surface_t* surface, int width, int height, bool settled)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    auto frame = std::make_shared<Frame>();
    frame->width = width;
    frame->height = height;
    frame->scale = scale_;
    frame->settled = settled;
    frame->pixels.assign(std::size_t(width) * std::size_t(height), 0xFFFFFFFFu); // white where nothing is drawn
    cairo_surface_t* copy = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame->pixels.data()),
                                                                CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    cairo_surface_destroy(copy);
    events_.drawn(std::move(frame));
}

// ---- input ----

namespace {

GdkDevice* pointer(GtkWidget* widget)
{
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

GdkDevice* keyboard(GtkWidget* widget)
{
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    return seat ? gdk_seat_get_keyboard(seat) : nullptr;
}

// An event of the app's for `window` (its time left as "now").
GdkEvent* newEvent(GdkEventType type, GdkWindow* window)
{
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(window));
    event->any.send_event = TRUE;
    return event;
}

void send(GtkWidget* widget, GdkEvent* event, GdkDevice* device)
{
    if (device) {
        gdk_event_set_device(event, device);
    }
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

} // namespace

void WebKitPage::click(double x, double y, std::function<void()> handled)
{
    input([this, x, y] { sendClick(x, y); }, std::move(handled));
}

void WebKitPage::scroll(double x, double y, double dx, double dy, std::function<void()> handled)
{
    input([this, x, y, dx, dy] { sendScroll(x, y, dx, dy); }, std::move(handled));
}

void WebKitPage::key(const std::string& name, bool shift, std::function<void()> handled, bool control)
{
    input([this, name, shift, control] { sendKey(name, shift, control); }, std::move(handled));
}

void WebKitPage::sendClick(double x, double y)
{
    GtkWidget* widget = GTK_WIDGET(view_);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) {
        return;
    }
    const double px = x * scale_;
    const double py = y * scale_;
    GdkEvent* motion = newEvent(GDK_MOTION_NOTIFY, window);
    motion->motion.x = px;
    motion->motion.y = py;
    send(widget, motion, pointer(widget));
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* button = newEvent(type, window);
        button->button.x = px;
        button->button.y = py;
        button->button.button = 1;
        button->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
        send(widget, button, pointer(widget));
    }
}

void WebKitPage::sendScroll(double x, double y, double dx, double dy)
{
    GtkWidget* widget = GTK_WIDGET(view_);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!window) {
        return;
    }
    GdkEvent* event = newEvent(GDK_SCROLL, window);
    event->scroll.x = x * scale_;
    event->scroll.y = y * scale_;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    // WebKit scrolls a smooth step of 1 by its line step: the points given, in steps of lines.
    event->scroll.delta_x = dx / 40.0;
    event->scroll.delta_y = dy / 40.0;
    send(widget, event, pointer(widget));
}

void WebKitPage::focus()
{
    // An offscreen window is never made active by a window manager: the page is told it has the
    // keyboard, as a browser's page has once its window has.
    GtkWidget* widget = GTK_WIDGET(view_);
    GdkWindow* window = gtk_widget_get_window(window_);
    if (!window) {
        return;
    }
    GdkEvent* event = newEvent(GDK_FOCUS_CHANGE, window);
    event->focus_change.in = TRUE;
    if (GdkDevice* device = keyboard(widget)) {
        gdk_event_set_device(event, device);
    }
    gtk_widget_send_focus_change(widget, event);
    gdk_event_free(event);
}

void WebKitPage::sendKey(const std::string& name, bool shift, bool control)
{
    sendKeyval(gdk_keyval_from_name(name.c_str()), shift, control);
}

void WebKitPage::sendKeyval(unsigned keyval, bool shift, bool control)
{
    GtkWidget* widget = GTK_WIDGET(view_);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!gtk_widget_has_focus(widget)) {
        focus();
    }
    if (!window || keyval == GDK_KEY_VoidSymbol) {
        return;
    }
    guint16 code = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gtk_widget_get_display(widget)), keyval, &keys,
                                          &count) &&
        count > 0) {
        code = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = newEvent(type, window);
        event->key.keyval = keyval;
        event->key.hardware_keycode = code;
        event->key.state = (shift ? GDK_SHIFT_MASK : 0) | (control ? GDK_CONTROL_MASK : 0);
        send(widget, event, keyboard(widget));
    }
}

void WebKitPage::keepNoPagesLeftForTesting()
{
    webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(view_), FALSE);
}
