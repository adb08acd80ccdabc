/*
 * Stands in for the desktop portal on a session bus, answering settings queries with "nothing
 * set". serve connects, installs the message filter, claims the portal's name and keeps the
 * connection in portal(). From then on answerCalls receives each incoming call and sends what
 * answerTo builds, without a registered D-Bus object. When the bus closes, the caller's callback
 * runs, and serve can be called again for a new bus.
 */
#include "platform/web/webkit/SettingsPortal.hpp"

#include <gio/gio.h>

#include <cstring>

namespace {

constexpr const char* kName = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr guint32 kVersion = 1;

// Accepts null because a D-Bus call may leave out its interface, and GDBus then returns null for
// it.
bool is(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

// The answer to the method call `call`: no settings, the interface's version, or an error.
GDBusMessage* answerTo(GDBusMessage* call)
{
    const char* path = g_dbus_message_get_path(call);
    const char* interface = g_dbus_message_get_interface(call);
    const char* member = g_dbus_message_get_member(call);
    // Borrowed from the message, and null when the call has no arguments, so the branches that
    // unpack it test it and its type first.
    GVariant* arguments = g_dbus_message_get_body(call);
    const bool settings = is(path, kPath) && is(interface, kSettings);
    const bool properties = is(path, kPath) && is(interface, kProperties);
    GDBusMessage* reply = nullptr;
    if (settings && is(member, "ReadAll")) {
        reply = g_dbus_message_new_method_reply(call);
        // An empty array has no element to take its type from, so the type is given. The new
        // variants are floating, and the message takes them over.
        g_dbus_message_set_body(reply, g_variant_new("(@a{sa{sv}})", g_variant_new_array(G_VARIANT_TYPE("{sa{sv}}"), nullptr, 0)));
    } else if (settings && (is(member, "Read") || is(member, "ReadOne"))) {
        reply = g_dbus_message_new_method_error(call, "org.freedesktop.portal.Error.NotFound", "No such setting");
    } else if (properties && is(member, "GetAll") && arguments && g_variant_is_of_type(arguments, G_VARIANT_TYPE("(s)"))) {
        const char* of = nullptr;
        // The & borrows the string from the arguments, so it is valid only while the call is alive
        // and is not freed.
        g_variant_get(arguments, "(&s)", &of);
        GVariantBuilder values;
        g_variant_builder_init(&values, G_VARIANT_TYPE("a{sv}"));
        // Asking for another interface's properties gets an empty dictionary, not an error.
        if (is(of, kSettings)) {
            g_variant_builder_add(&values, "{sv}", "version", g_variant_new_uint32(kVersion));
        }
        reply = g_dbus_message_new_method_reply(call);
        g_dbus_message_set_body(reply, g_variant_new("(a{sv})", &values));
    } else if (properties && is(member, "Get") && arguments && g_variant_is_of_type(arguments, G_VARIANT_TYPE("(ss)"))) {
        const char* of = nullptr;
        const char* name = nullptr;
        g_variant_get(arguments, "(&s&s)", &of, &name);
        if (is(of, kSettings) && is(name, "version")) {
            reply = g_dbus_message_new_method_reply(call);
            g_dbus_message_set_body(reply, g_variant_new("(v)", g_variant_new_uint32(kVersion)));
        } else {
            reply = g_dbus_message_new_method_error(call, "org.freedesktop.DBus.Error.InvalidArgs", "No such property");
        }
    } else {
        // Also the answer to another path, a missing interface, or a Get or GetAll whose arguments
        // have the wrong types.
        reply = g_dbus_message_new_method_error(call, "org.freedesktop.DBus.Error.UnknownMethod", "No such method");
    }
    return reply;
}

// Every method call that comes is answered here, on GDBus's thread; the rest goes on.
GDBusMessage* answerCalls(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, gpointer)
{
    // Returning the message hands it on to GDBus. Replies must pass this way, or serve's own
    // RequestName call would never see its answer.
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return message;
    }
    // A caller that asked for no reply gets none, but its call is still consumed below.
    if (!(g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED)) {
        GDBusMessage* reply = answerTo(message);
        g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
        g_object_unref(reply);
    }
    // The filter owns the message it is given, so one it swallows must be released here; returning
    // null ends its handling.
    g_object_unref(message);
    return nullptr;
}

// The portal's connection: kept until the process ends, or the bus does.
GDBusConnection*& portal()
{
    static GDBusConnection* connection = nullptr;
    return connection;
}

void busEnded(GDBusConnection*, gboolean, GError*, gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
}

// GLib calls this when the signal's closure goes away, which frees the function serve allocated.
void dropEnded(gpointer data, GClosure*)
{
    delete static_cast<std::function<void()>*>(data);
}

} // namespace

namespace settings_portal {

// Blocks while it connects and claims the name. On failure whyNot is set, the connection is
// dropped and ended is not called. The stored connection has no lock, so calls must not overlap.
bool serve(const std::string& busAddress, std::string& whyNot, std::function<void()> ended)
{
    GError* error = nullptr;
    // As a message bus client, GDBus says Hello while connecting and gets the unique name that
    // later calls need.
    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(busAddress.c_str(), flags, nullptr, nullptr, &error);
    if (!connection) {
        whyNot = std::string("cannot reach the session bus: ") + error->message;
        g_error_free(error);
        return false;
    }
    // Installed before the name is claimed, so a call that arrives as soon as the name is owned
    // already finds its answer.
    g_dbus_connection_add_filter(connection, answerCalls, nullptr, nullptr);
    // Without this flag a taken name would put the connection in the bus's queue of waiting
    // owners; with it the request simply fails.
    constexpr guint32 kDoNotQueue = 4;
    GVariant* owned = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", kName, kDoNotQueue),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    // Stays 0 when the call itself fails, so one test below covers both a failed call and a name
    // owned by another.
    guint32 result = 0;
    if (owned) {
        g_variant_get(owned, "(u)", &result);
        g_variant_unref(owned);
    }
    constexpr guint32 kPrimaryOwner = 1;
    if (result != kPrimaryOwner) {
        // error is set only when the call failed; a refused name comes as a normal reply with
        // another result code.
        whyNot = error ? std::string("cannot own the portal's name: ") + error->message : "the portal's name is taken";
        if (error) {
            g_error_free(error);
        }
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        return false;
    }
    if (ended) {
        // GDBus emits "closed" in the main context that was the thread's default when the
        // connection was made, so ended runs there and needs that context's loop to be running.
        g_signal_connect_data(connection, "closed", G_CALLBACK(busEnded), new std::function<void()>(std::move(ended)),
                              dropEnded, GConnectFlags{});
    }
    if (portal()) {
        g_object_unref(portal()); // of a bus that ended
    }
    // Takes over the reference from the connect call, which keeps the connection, its filter and
    // the name alive after serve returns.
    portal() = connection;
    return true;
}

} // namespace settings_portal
