#include "platform/webextension/FrameOrigins.hpp"

#include "platform/net/AddressReach.hpp"

#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <optional>

namespace frame_origins {

namespace {

constexpr const char* kOtherOriginFramed = "vorlix-other-origin-framed";

// The origins of every frame inside the top window, one a line: a frame of another origin than
// the top document's cannot be read from it (an empty line), nor are the frames inside it (it
// is not local: they need not be).
constexpr const char* kFramedOrigins = R"((() => {
  const origins = [];
  const walk = (outer) => {
    for (let at = 0; at < outer.frames.length; ++at) {
      const inner = outer.frames[at];
      let origin = '';
      try { origin = String(inner.origin); } catch (e) {}
      origins.push(origin);
      if (origin) walk(inner);
    }
  };
  walk(self);
  return origins.join('\n');
})())";

WebKitScriptWorld* judgeWorld()
{
    static WebKitScriptWorld* world = webkit_script_world_new_with_name("vorlix-judge");
    return world;
}

// The script's value in the frame's document, in the judge's world, or nothing when it is no text.
std::optional<std::string> evaluate(WebKitFrame* frame, const char* script)
{
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, judgeWorld());
    JSCValue* value = jsc_context_evaluate(context, script, -1);
    std::optional<std::string> text;
    if (value && jsc_value_is_string(value)) {
        char* read = jsc_value_to_string(value);
        text = read;
        g_free(read);
    }
    if (value) {
        g_object_unref(value);
    }
    jsc_context_clear_exception(context);
    g_object_unref(context);
    return text;
}

WebKitFrame* topFrame(WebKitWebPage* page)
{
    // Deprecated for pages whose frames run in several processes; WebKitGTK's pages run in one.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return webkit_web_page_get_main_frame(page);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

bool localOrigin(const std::string& origin)
{
    return AddressReach::of(origin).local();
}

} // namespace

std::string topDocument(WebKitWebPage* page)
{
    WebKitFrame* frame = topFrame(page);
    return frame ? evaluate(frame, "self.origin").value_or("null") : "null";
}

void windowCleared(WebKitWebPage* page, WebKitFrame* frame)
{
    if (!webkit_frame_is_main_frame(frame) && !localOrigin(evaluate(frame, "self.origin").value_or("null"))) {
        g_object_set_data(G_OBJECT(page), kOtherOriginFramed, GINT_TO_POINTER(1));
    }
}

bool otherOriginFramed(WebKitWebPage* page)
{
    if (g_object_get_data(G_OBJECT(page), kOtherOriginFramed)) {
        return true;
    }
    WebKitFrame* frame = topFrame(page);
    const std::optional<std::string> origins = frame ? evaluate(frame, kFramedOrigins) : std::nullopt;
    if (!origins) {
        return true; // what cannot be read is not known to be local
    }
    std::size_t at = 0;
    while (at <= origins->size() && !origins->empty()) {
        const std::size_t end = std::min(origins->find('\n', at), origins->size());
        if (!localOrigin(origins->substr(at, end - at))) {
            g_object_set_data(G_OBJECT(page), kOtherOriginFramed, GINT_TO_POINTER(1));
            return true;
        }
        at = end + 1;
    }
    return false;
}

} // namespace frame_origins
