#include "platform/webextension/GestureFrames.hpp"

#include <webkit2/webkit-web-extension.h>

namespace gesture_frames {

namespace {

// The world the gestures are heard in: the page's scripts cannot reach its listeners, and its
// listeners, added as the window is made, come before every listener of the page's.
WebKitScriptWorld* watchWorld()
{
    static WebKitScriptWorld* world = webkit_script_world_new_with_name("vorlix-gestures");
    return world;
}

// Calls `tell(true)` on each of the person's gestures in this window, and, in the top frame,
// `tell(false)` when the window loses the focus (to a frame inside it, say). Only trusted
// events count: a page's script makes none.
constexpr const char* kListen = R"((tell, top) => {
  const gesture = (event) => { if (event.isTrusted) tell(true); };
  for (const type of ['pointerdown', 'mousedown', 'touchstart', 'keydown', 'pointerup', 'mouseup', 'touchend',
                      'keyup', 'click', 'auxclick', 'dblclick', 'contextmenu']) {
    addEventListener(type, gesture, {capture: true, passive: true});
  }
  if (top) addEventListener('blur', (event) => { if (event.isTrusted && event.target === window) tell(false); }, true);
  return 0;
})";

struct Watcher {
    GWeakRef page;
    bool top = false;
};

void dropWatcher(gpointer data)
{
    auto* watcher = static_cast<Watcher*>(data);
    g_weak_ref_clear(&watcher->page);
    delete watcher;
}

// When the page's latest gesture in a frame inside it was (monotonic microseconds), or 0.
gint64* frameGestureTime(WebKitWebPage* page)
{
    constexpr const char* key = "vorlix-frame-gesture";
    auto* time = static_cast<gint64*>(g_object_get_data(G_OBJECT(page), key));
    if (!time) {
        time = g_new0(gint64, 1);
        g_object_set_data_full(G_OBJECT(page), key, time, g_free);
    }
    return time;
}

void told(gboolean gesture, gpointer data)
{
    auto* watcher = static_cast<Watcher*>(data);
    auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&watcher->page));
    if (!page) {
        return;
    }
    gint64* frameGesture = frameGestureTime(page);
    const gint64 now = g_get_monotonic_time();
    if (gesture && !watcher->top) {
        *frameGesture = now;
    }
    const bool recentFrameGesture = *frameGesture && now - *frameGesture < gint64(kFrameGestureSpan * G_USEC_PER_SEC);
    const bool top = gesture && watcher->top && !recentFrameGesture;
    webkit_web_page_send_message_to_view(page, webkit_user_message_new(kMessage, g_variant_new_boolean(top)), nullptr,
                                         nullptr, nullptr);
    g_object_unref(page);
}

} // namespace

void watch(WebKitWebPage* page, WebKitFrame* frame)
{
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, watchWorld());
    auto* watcher = new Watcher;
    g_weak_ref_init(&watcher->page, page);
    watcher->top = webkit_frame_is_main_frame(frame);
    JSCValue* tell = jsc_value_new_function(context, nullptr, G_CALLBACK(told), watcher, dropWatcher, G_TYPE_NONE, 1,
                                            G_TYPE_BOOLEAN);
    JSCValue* listen = jsc_context_evaluate(context, kListen, -1);
    JSCValue* top = jsc_value_new_boolean(context, watcher->top);
    if (listen && jsc_value_is_function(listen)) {
        JSCValue* done = jsc_value_function_call(listen, JSC_TYPE_VALUE, tell, JSC_TYPE_VALUE, top, G_TYPE_NONE);
        g_clear_object(&done);
    }
    jsc_context_clear_exception(context);
    g_clear_object(&top);
    g_clear_object(&listen);
    g_object_unref(tell);
    g_object_unref(context);
}

} // namespace gesture_frames
