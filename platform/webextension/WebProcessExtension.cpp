// The app's extension of WebKit's web processes: a page from a public address reaches no local
// address (this machine, its networks) by anything it asks for itself: a picture, a style sheet,
// a script or a script's request, a frame, or a redirect of any of them or of the page. The app
// refuses a held page's links and forms to local addresses before they are asked (its
// navigation policy); here every request is judged as it goes out:
// - a request of the page's own document (its address is the page's): the navigation the app
//   allowed, let through;
// - a redirect from a public address to a local one: refused;
// - anything else the page asks for: refused when the page is at a public address and the
//   request goes to a local one.
// Local is judged on the host as written (platform/net/LocalAddress.hpp): a web process has no
// network of its own to resolve names with. Only the page's top frame may post to the app's
// script message handlers, and its messages go with the address of the document that sent them
// (BridgeMessages.hpp).
#include "platform/net/LocalAddress.hpp"
#include "platform/webextension/BridgeMessages.hpp"

#include <webkit2/webkit-web-extension.h>

#include <string>

namespace {

// The host of an address when it has one (http, https, ws, wss…), else empty.
std::string hostOf(const char* address)
{
    if (!address) {
        return {};
    }
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
    if (!uri) {
        return {};
    }
    const char* host = g_uri_get_host(uri);
    std::string found = host ? host : "";
    g_uri_unref(uri);
    return found;
}

bool local(const std::string& host)
{
    return !host.empty() && isLocalHost(host);
}

bool publicHost(const std::string& host)
{
    return !host.empty() && !isLocalHost(host);
}

gboolean sendRequest(WebKitWebPage* page, WebKitURIRequest* request, WebKitURIResponse* redirectedFrom, gpointer)
{
    const char* target = webkit_uri_request_get_uri(request);
    const std::string host = hostOf(target);
    if (!local(host)) {
        return FALSE;
    }
    if (redirectedFrom) {
        return publicHost(hostOf(webkit_uri_response_get_uri(redirectedFrom)));
    }
    const char* document = webkit_web_page_get_uri(page);
    if (document && target && std::string(document) == target) {
        return FALSE; // the page itself, as the app allowed it
    }
    return publicHost(hostOf(document));
}

constexpr const char* kNoHandlers = R"((() => {
  const namespace_ = window.webkit;
  if (!namespace_) return 0;
  for (const holder of [Object.getPrototypeOf(namespace_), namespace_]) {
    try { Object.defineProperty(holder, 'messageHandlers', {value: undefined, writable: false, configurable: false}); } catch (e) {}
  }
  return 0;
})())";

// A frame inside the page gets no script message handlers: the app hears a message as the
// page's, and could not tell one of a frame (another site's, inside the app's own page) from it.
void windowCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer)
{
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

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension)
{
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(windowCleared), nullptr);
}
