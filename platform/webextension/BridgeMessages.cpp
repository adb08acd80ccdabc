#include "platform/webextension/BridgeMessages.hpp"

#include <webkit2/webkit-web-extension.h>

#include <memory>

namespace bridge_messages {

namespace {

// Puts the extension's handlers in place of WebKit's in the top frame's window, before any
// script of the page runs: each names a handler WebKit has (registered by the app) and posts
// through `post`, which the page's scripts cannot reach. What a page changes of its own window
// later (Object.freeze, Proxy) changes only what it sends as itself: whose document it is, is
// read by `post`, never told by the page.
constexpr const char* kInstall = R"((post, own) => {
  const namespace_ = window.webkit;
  const original = namespace_ && namespace_.messageHandlers;
  if (!original) return 0;
  const known = (name) => typeof name === 'string' && original[name] !== undefined && original[name] !== null;
  const handlers = new Proxy(Object.create(null), {
    get(target, name) {
      if (!known(name)) return undefined;
      if (name === own) return original[name];
      return Object.freeze({postMessage(body) { post(name, body); }});
    },
    has(target, name) { return known(name); },
    set() { return false; },
    defineProperty() { return false; },
    deleteProperty() { return false; },
  });
  for (const holder of [Object.getPrototypeOf(namespace_), namespace_]) {
    try { Object.defineProperty(holder, 'messageHandlers', {value: handlers, writable: false, configurable: false}); } catch (e) {}
  }
  return 0;
})";

// The page and top frame a window's `post` belongs to (held weakly: a document may outlive them).
struct Poster {
    GWeakRef page;
    GWeakRef frame;
};

// A message on its way to the app: the document that sent it and its frame, for the reply.
struct Pending {
    // The document's context, held until the answer (a context's wrapper is made afresh once let
    // go, and could not be told from another document's then).
    JSCContext* sender = nullptr;
    GWeakRef frame;
};

void dropPoster(gpointer data)
{
    auto* poster = static_cast<Poster*>(data);
    g_weak_ref_clear(&poster->page);
    g_weak_ref_clear(&poster->frame);
    delete poster;
}

// Whether `context` is the document of the top frame now.
bool isTopDocument(GWeakRef* top, JSCContext* context)
{
    auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(top));
    JSCContext* now = frame ? webkit_frame_get_js_context(frame) : nullptr;
    const bool same = context && now == context;
    g_clear_object(&now);
    g_clear_object(&frame);
    return same;
}

// The address of the document whose context this is (location.href: unforgeable, and a global
// lexical declaration cannot shadow it); nullptr when it cannot be read.
char* documentAddress(JSCContext* context)
{
    JSCValue* href = jsc_context_evaluate(context, "location.href", -1);
    char* address = href && jsc_value_is_string(href) ? jsc_value_to_string(href) : nullptr;
    g_clear_object(&href);
    jsc_context_clear_exception(context);
    return address;
}

void replied(GObject* source, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
    JSCContext* sender = pending->sender;
    GVariant* parameters = reply ? webkit_user_message_get_parameters(reply) : nullptr;
    if (sender && parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(kReply)) &&
        isTopDocument(&pending->frame, sender)) {
        const char* script = nullptr;
        g_variant_get(parameters, "(&s)", &script);
        if (script && *script) {
            JSCValue* value = jsc_context_evaluate(sender, script, -1);
            g_clear_object(&value);
            jsc_context_clear_exception(sender);
        }
    }
    g_clear_object(&pending->sender);
    g_clear_object(&reply);
    g_weak_ref_clear(&pending->frame);
}

// A script of the top frame's document posted `body` to the handler `name`.
void posted(JSCValue* name, JSCValue* body, gpointer data)
{
    auto* poster = static_cast<Poster*>(data);
    auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&poster->page));
    JSCContext* sender = jsc_context_get_current();
    // A document the top frame has left (one still running as another is shown) posts nothing.
    auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&poster->frame));
    if (!page || !frame || !isTopDocument(&poster->frame, sender) || !jsc_value_is_string(name)) {
        g_clear_object(&page);
        g_clear_object(&frame);
        return;
    }
    char* handler = jsc_value_to_string(name);
    char* json = jsc_value_is_undefined(body) ? nullptr : jsc_value_to_json(body, 0);
    jsc_context_clear_exception(sender); // a body JSON cannot write goes as null
    // The sending document's own address: the frame's is already the next document's while a
    // history navigation commits, and this one still runs (its location cannot be redefined).
    char* address = documentAddress(sender);
    WebKitUserMessage* message =
        webkit_user_message_new(kMessage, g_variant_new(kParameters, handler, json ? json : "null", address ? address : ""));
    auto* pending = new Pending;
    pending->sender = JSC_CONTEXT(g_object_ref(sender));
    g_weak_ref_init(&pending->frame, frame);
    webkit_web_page_send_message_to_view(page, message, nullptr, replied, pending);
    g_free(address);
    g_free(json);
    g_free(handler);
    g_object_unref(frame);
    g_object_unref(page);
}

} // namespace

void topWindowCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame)
{
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    auto* poster = new Poster;
    g_weak_ref_init(&poster->page, page);
    g_weak_ref_init(&poster->frame, frame);
    JSCValue* post = jsc_value_new_function(context, nullptr, G_CALLBACK(posted), poster, dropPoster, G_TYPE_NONE, 2,
                                            JSC_TYPE_VALUE, JSC_TYPE_VALUE);
    JSCValue* install = jsc_context_evaluate(context, kInstall, -1);
    JSCValue* own = jsc_value_new_string(context, kOwnHandler);
    if (install && jsc_value_is_function(install)) {
        JSCValue* done = jsc_value_function_call(install, JSC_TYPE_VALUE, post, JSC_TYPE_VALUE, own, G_TYPE_NONE);
        g_clear_object(&done);
    }
    jsc_context_clear_exception(context);
    g_clear_object(&own);
    g_clear_object(&install);
    g_object_unref(post);
    g_object_unref(context);
}

} // namespace bridge_messages
