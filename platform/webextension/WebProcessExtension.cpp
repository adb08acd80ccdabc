// The app's extension of WebKit's web processes: a page from a public address reaches no local
// address (this machine, its networks) by anything it asks for itself: a picture, a style sheet,
// a script or a script's request, a frame, or a redirect of any of them or of the page. The app
// refuses a held page's links and forms to local addresses before they are asked (its
// navigation policy); here every request is judged as it goes out:
// - a request of the page's own document (a navigation of the top frame to the page's address):
//   the navigation the app allowed, let through;
// - a redirect from a public address to a local one: refused;
// - anything else the page asks for: refused when the document that asks is not of a local
//   origin and the request goes to a local host, or to an address that cannot be read
//   (RequestJudge.hpp).
// Local is judged on the host as written (platform/net/LocalAddress.hpp): a web process has no
// network of its own to resolve names with; the app's proxy judges the address a name resolves
// to (platform/net/ResolvingProxy.hpp), and the roads that never pass here (WebSockets,
// workers' requests). Only the page's top frame may post to the app's script message handlers,
// and its messages go with the address of the document that sent them (BridgeMessages.hpp). The
// app hears in which frame each of the person's gestures is (GestureFrames.hpp). The mark the app
// sets on its own loads' requests (AppLoadMark.hpp) is taken off every request here, before it
// goes out; a plain http request let go to a local host gets the mark the app's proxy lets reach
// an origin of the app's own pages (OwnOriginMark.hpp), and no other request carries it. The
// process writes nothing on the app's standard output and error.
#include "platform/net/AddressReach.hpp"
#include "platform/net/OwnOriginMark.hpp"
#include "platform/webextension/AppLoadMark.hpp"
#include "platform/webextension/BridgeMessages.hpp"
#include "platform/webextension/ExtensionReady.hpp"
#include "platform/webextension/FrameOrigins.hpp"
#include "platform/webextension/GestureFrames.hpp"
#include "platform/webextension/RequestJudge.hpp"

#include <webkit2/webkit-web-extension.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace {

// Whether the address is a plain http one: what the app's proxy reads as it passes.
bool plainHTTP(const char* address)
{
    return address && g_ascii_strncasecmp(address, "http:", 5) == 0;
}

// A field of the request ("" when it has none).
std::string_view field(SoupMessageHeaders* fields, const char* name)
{
    const char* value = soup_message_headers_get_one(fields, name);
    return value ? value : "";
}

gboolean sendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse* redirectedFrom, gpointer)
{
    // The mark of the app's own load is for the app alone: no server sees it; nor does any see
    // the mark for the app's proxy, but on what is let go to a local host below (a redirect keeps
    // the request's fields, so one it carried is taken off here too).
    SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(request);
    if (fields) {
        soup_message_headers_remove(fields, app_load::kHeader);
        soup_message_headers_remove(fields, own_origin_mark::kHeader);
    }
    // No user name or password written into an address is sent (nor could the app's proxy judge
    // an address that carries one): the request goes to the same place without them.
    const char* written = webkit_uri_request_get_uri(request);
    const std::string target = AddressReach::withoutUserInfo(written ? written : "");
    if (written && target != written) {
        webkit_uri_request_set_uri(request, target.c_str());
    }
    const char* address = webkit_web_page_get_uri(page);
    PageRequest asked{target, redirectedFrom ? webkit_uri_response_get_uri(redirectedFrom) : nullptr,
                      AddressReach::withoutUserInfo(address ? address : ""),
                      [page] { return frame_origins::topDocument(page); }};
    asked.referrer = fields ? soup_message_headers_get_one(fields, "Referer") : nullptr;
    asked.otherOriginFramed = [page] { return frame_origins::otherOriginFramed(page); };
    // WebKit marks every request a page makes with its Sec-Fetch-Mode; an HTML text the app loads
    // is asked for with none.
    const std::string_view mode = fields ? field(fields, "Sec-Fetch-Mode") : "";
    asked.topNavigation = mode.empty() || (mode == "navigate" && field(fields, "Sec-Fetch-Dest") == "document");
    if (refused(asked)) {
        return TRUE;
    }
    if (fields && plainHTTP(target.c_str()) && AddressReach::of(asked.target).local()) {
        soup_message_headers_replace(fields, own_origin_mark::kHeader, appToken().c_str());
    }
    return FALSE;
}

constexpr const char* kNoHandlers = R"((() => {
  const namespace_ = window.webkit;
  if (!namespace_) return 0;
  for (const holder of [Object.getPrototypeOf(namespace_), namespace_]) {
    try { Object.defineProperty(holder, 'messageHandlers', {value: undefined, writable: false, configurable: false}); } catch (e) {}
  }
  return 0;
})())";

// A frame's window is made for a new document (before any script of the page's runs in it): its
// gestures are watched. A frame inside the page gets no script message handlers: the app hears a
// message as the page's, and could not tell one of a frame (another site's, inside the app's own
// page) from it.
void windowCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer)
{
    gesture_frames::watch(page, frame);
    frame_origins::windowCleared(page, frame);
    if (webkit_frame_is_main_frame(frame)) {
        bridge_messages::topWindowCleared(world, page, frame);
        return;
    }
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    // `webkit` itself cannot be taken away; the way to the handlers, in the frame's own realm,
    // can (and the frame's scripts cannot put it back).
    JSCValue* done = jsc_context_evaluate(context, kNoHandlers, -1);
    g_object_unref(done);
    g_object_unref(context);
}

void pageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    g_signal_connect(page, "send-request", G_CALLBACK(sendRequest), nullptr);
}

// The web process was given the app's standard output and error, which are the app's report: what
// WebKit, GTK or GLib would write there from a page's process (a display it lost, say) goes
// nowhere instead.
void writeNothingOnTheAppsLines()
{
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) {
        return;
    }
    ::dup2(nowhere, STDOUT_FILENO);
    ::dup2(nowhere, STDERR_FILENO);
    ::close(nowhere);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* userData)
{
    writeNothingOnTheAppsLines();
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowCleared), nullptr);
    announceReadyOnEveryPage(extension, userData); // last: each page's rules are set before it says so
}
