// vorlix-webkit-trial: WebKit's start of a web process in its sandbox, tried in a process of
// its own before the app starts WebKit (platform/web/webkit/WebKitSandbox.hpp). Where WebKit
// cannot start one, it aborts the process that asked: this one, not the app. It takes the
// app's environment (its display, its settings of WebKit) and loads a small page in a
// sandboxed web process; exit status 0 once the page has loaded, else not 0 (or a signal).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>

namespace {

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_FINISHED) {
        std::_Exit(0); // nothing of WebKit's needs ending: its processes end with this one
    }
}

void terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer)
{
    std::_Exit(3);
}

} // namespace

int main()
{
    if (!gtk_init_check(nullptr, nullptr)) {
        return 2;
    }
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    GtkWidget* window = gtk_offscreen_window_new();
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), nullptr);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(terminated), nullptr);
    webkit_web_view_load_html(view, "<p>trial</p>", nullptr);
    gtk_main();
    return 1;
}
