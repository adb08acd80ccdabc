// The app's extension of WebKit's web processes: a page from a public address reaches no local
// address (this machine, its networks) by anything it asks for itself: a picture, a style sheet,
// a script or a script's request, a frame, or a redirect of any of them or of the page. The app
// refuses a held page's links and forms to local addresses before they are asked (its
// navigation policy); here every request is judged as it goes out:
// - a request of the page's own document (its address is the page's): the navigation the app
//   allowed, let through;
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
// goes out.
#include "platform/net/LocalAddress.hpp"
#include "platform/webextension/AppLoadMark.hpp"
#include "platform/webextension/BridgeMessages.hpp"
#include "platform/webextension/ExtensionReady.hpp"
#include "platform/webextension/GestureFrames.hpp"
#include "platform/webextension/RequestJudge.hpp"

#include <webkit2/webkit-web-extension.h>

#include <string>

namespace {

// The world the extension reads a document's origin in: the page's scripts cannot reach it, so
// they cannot replace what it reads (`self.origin` of the page's own world can be).
WebKitScriptWorld* judgeWorld()
{
    static WebKitScriptWorld* world = webkit_script_world_new_with_name("vorlix-judge");
    return world;
}

// The origin of the document now in the page's top frame, or "null" when it cannot be read.
std::string documentOrigin(WebKitWebPage* page)
{
    // Deprecated for pages whose frames run in several processes; WebKitGTK's pages run in one.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!frame) {
        return "null";
    }
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, judgeWorld());
    JSCValue* value = jsc_context_evaluate(context, "self.origin", -1);
    std::string origin = "null";
    if (value && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        origin = text;
        g_free(text);
    }
    if (value) {
        g_object_unref(value);
    }
    g_object_unref(context);
    return origin;
}

gboolean sendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse* redirectedFrom, gpointer)
{
    // The mark of the app's own load is for the app alone: no server sees it.
    if (SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(request)) {
        soup_message_headers_remove(fields, app_load::kHeader);
    }
    const char* target = webkit_uri_request_get_uri(request);
    const char* address = webkit_web_page_get_uri(page);
    return refused(PageRequest{target ? target : "", redirectedFrom ? webkit_uri_response_get_uri(redirectedFrom) : nullptr,
                               address ? address : "", [page] { return documentOrigin(page); }});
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

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               const GVariant* userData)
{
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowCleared), nullptr);
    announceReadyOnEveryPage(extension, userData); // last: each page's rules are set before it says so
}
