/*
 * Replaces GDK's event source on the default main context with one that reads the Wayland socket
 * itself. On each turn of the loop, prepare announces a read and flushes requests, check performs
 * or cancels that read, and dispatch runs the Wayland handlers and passes the resulting GDK events
 * to GTK. The flags in Source carry the state between these steps: reading marks an announced read
 * still to be settled, and lost leads to the callback and the removal of the source.
 */
#include "platform/web/webkit/DisplayEvents.hpp"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>

namespace {

// GLib allocates this as raw zeroed memory and runs no constructors, hence the plain fields and
// the pointer to the function. The GSource must stay first, because the callbacks cast its address
// to Source.
struct Source {
    GSource source;
    GPollFD poll;
    wl_display* wayland;
    GdkDisplay* display;
    bool reading;
    bool lost;
    std::function<void()>* told;
};

// GDK's source of the display's events, by the name GDK gives it; nullptr when not found.
GSource* gdksSource()
{
    // Sources are numbered from 1 as they are made; GDK made its own as it opened the display.
    constexpr guint kLastLookedAt = 100000;
    for (guint id = 1; id <= kLastLookedAt; ++id) {
        GSource* source = g_main_context_find_source_by_id(nullptr, id);
        const char* name = source ? g_source_get_name(source) : nullptr;
        // Compares the first 24 characters only, so whatever GDK adds after them does not matter.
        if (name && std::strncmp(name, "GDK Wayland Event source", 24) == 0) {
            return source;
        }
    }
    return nullptr;
}

// Peeking returns a copy, which is freed here; the event itself stays queued.
bool hasGdkEvent(GdkDisplay* display)
{
    GdkEvent* event = gdk_display_peek_event(display);
    if (event) {
        gdk_event_free(event);
    }
    return event != nullptr;
}

gboolean prepare(GSource* base, gint* timeout)
{
    auto* source = reinterpret_cast<Source*>(base);
    *timeout = -1;
    if (source->lost) {
        return TRUE; // dispatched once more, to tell it
    }
    if (hasGdkEvent(source->display)) {
        return TRUE;
    }
    // A read announced on an earlier turn still stands if its check has not run. Announcing it
    // again would leave one announcement unsettled, and libwayland's readers wait for each other.
    if (source->reading) {
        return FALSE;
    }
    if (wl_display_prepare_read(source->wayland) != 0) {
        return TRUE; // events already read wait to be dispatched
    }
    source->reading = true;
    // EAGAIN means the socket is full for now, not gone; the unsent requests stay buffered for a
    // later flush.
    if (wl_display_flush(source->wayland) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(source->wayland);
        source->reading = false;
        source->lost = true;
        return TRUE;
    }
    return FALSE;
}

// Settles the announced read exactly once, by reading when there is input and by cancelling
// otherwise.
gboolean check(GSource* base)
{
    auto* source = reinterpret_cast<Source*>(base);
    if (source->reading) {
        source->reading = false;
        if (source->poll.revents & G_IO_IN) {
            if (wl_display_read_events(source->wayland) < 0) {
                source->lost = true;
            }
        } else {
            wl_display_cancel_read(source->wayland);
        }
    }
    if (source->poll.revents & (G_IO_ERR | G_IO_HUP)) {
        source->lost = true;
    }
    return source->lost || source->poll.revents != 0 || hasGdkEvent(source->display);
}

gboolean dispatch(GSource* base, GSourceFunc, gpointer)
{
    auto* source = reinterpret_cast<Source*>(base);
    if (!source->lost && wl_display_dispatch_pending(source->wayland) < 0) {
        source->lost = true;
    }
    source->poll.revents = 0;
    if (source->lost) {
        // Nothing more is read from a connection that is gone: GDK, asked to, would end the process.
        (*source->told)();
        // Removing the source keeps later turns from telling the loss again.
        return G_SOURCE_REMOVE;
    }
    // What the dispatch queued for GTK, handed on as GDK's source does.
    while (GdkEvent* event = gdk_display_get_event(source->display)) {
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    return G_SOURCE_CONTINUE;
}

// Settles a read still announced when the source goes, then frees the callback takeOver allocated.
void finalize(GSource* base)
{
    auto* source = reinterpret_cast<Source*>(base);
    if (source->reading) {
        wl_display_cancel_read(source->wayland);
    }
    delete source->told;
}

GSourceFuncs functions = {prepare, check, dispatch, finalize, nullptr, nullptr};

} // namespace

namespace display_events {

bool takeOver(std::function<void()> lost)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_WAYLAND_DISPLAY(display)) {
        return false;
    }
    GSource* gdks = gdksSource();
    if (!gdks) {
        return false;
    }
    wl_display* wayland = gdk_wayland_display_get_wl_display(display);
    // Done only after the checks that can fail, so a false result leaves GDK's source running.
    g_source_destroy(gdks);
    GSource* made = g_source_new(&functions, sizeof(Source));
    auto* source = reinterpret_cast<Source*>(made);
    source->poll = GPollFD{wl_display_get_fd(wayland), static_cast<gushort>(G_IO_IN | G_IO_ERR | G_IO_HUP), 0};
    source->wayland = wayland;
    source->display = display;
    source->reading = false;
    source->lost = false;
    source->told = new std::function<void()>(std::move(lost));
    g_source_set_name(made, "the app's display events");
    g_source_add_poll(made, &source->poll);
    g_source_set_priority(made, GDK_PRIORITY_EVENTS);
    // An event handler may run a nested loop, which would get no display events if this source
    // were blocked during its own dispatch.
    g_source_set_can_recurse(made, TRUE);
    g_source_attach(made, nullptr);
    // The context holds its own reference from the attach, so the source lives on until it is
    // removed.
    g_source_unref(made);
    return true;
}

} // namespace display_events
