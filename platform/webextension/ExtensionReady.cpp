/*
 * Keeps the app's token in one process-wide string and sends it to the view unasked as a page is
 * made, then again as the reply to each ask.
 */
#include "platform/webextension/ExtensionReady.hpp"

#include "platform/webextension/ExtensionHandshake.hpp"

#include <string>

namespace {

std::string& givenToken()
{
    static std::string given;
    return given;
}

WebKitUserMessage* ready()
{
    return webkit_user_message_new(extension_handshake::kReady, g_variant_new_string(givenToken().c_str()));
}

gboolean asked(WebKitWebPage*, WebKitUserMessage* message, gpointer)
{
    // FALSE leaves a message of another name to the signal's other handlers.
    if (g_strcmp0(webkit_user_message_get_name(message), extension_handshake::kAsk) != 0) {
        return FALSE;
    }
    webkit_user_message_send_reply(message, ready());
    return TRUE;
}

void pageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    // Connected before the announcement, so an ask that follows it finds its handler.
    g_signal_connect(page, "user-message-received", G_CALLBACK(asked), nullptr);
    webkit_web_page_send_message_to_view(page, ready(), nullptr, nullptr, nullptr);
}

} // namespace

void announceReadyOnEveryPage(WebKitWebExtension* extension, const GVariant* userData)
{
    auto* data = const_cast<GVariant*>(userData);
    // Without a string the token stays empty, and pages still announce themselves.
    if (data && g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) {
        givenToken() = g_variant_get_string(data, nullptr);
    }
    g_signal_connect(extension, "page-created", G_CALLBACK(pageCreated), nullptr);
}

const std::string& appToken()
{
    return givenToken();
}
