#include "platform/web/webkit/WebKitLoop.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/PrivateFolder.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/PrivateSessionBus.hpp"
#include "platform/foundation/PrivateWaylandDisplay.hpp"
#include "platform/foundation/ServerProcess.hpp"
#include "platform/web/webkit/DisplayEvents.hpp"
#include "platform/web/webkit/SettingsPortal.hpp"
#include "platform/web/webkit/WebKitSandbox.hpp"
#include "platform/web/webkit/WebKitSandboxSwitches.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace {

bool& inMemory()
{
    static bool memory = false;
    return memory;
}

std::string& proxyAddress()
{
    static std::string proxy;
    return proxy;
}

ResolvingProxy::Resolver& resolver()
{
    static ResolvingProxy::Resolver names = ResolvingProxy::systemResolver;
    return names;
}

std::string& bubblewrapPath()
{
    static std::string path = webkit_sandbox::kBubblewrap;
    return path;
}

std::optional<std::filesystem::path>& extensionFolderForTesting()
{
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// The folder of the program: the build puts WebKit's helpers of the app's beside it.
std::filesystem::path programFolder()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

// The folder of the app's web process extension.
std::filesystem::path extensionFolder()
{
    return extensionFolderForTesting() ? *extensionFolderForTesting() : programFolder() / "web-extensions";
}

// This process's token for the extension's handshake: random, so that only an extension this
// process started can answer it.
std::string newToken()
{
    char* made = g_uuid_string_random();
    std::string token = made;
    g_free(made);
    return token;
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether the Wayland display `name` (WAYLAND_DISPLAY: a socket's name in XDG_RUNTIME_DIR, or
// its path) takes clients.
bool waylandDisplayIsThere(const std::string& name)
{
    return server_process::accepts(name.front() == '/' ? name : variable("XDG_RUNTIME_DIR") + "/" + name);
}

// Whether the X display `name` (DISPLAY) takes clients: a local one (":N", "unix:N", with or
// without ".S") on its socket, by path or by its abstract name; one on another host is taken to be.
bool xDisplayIsThere(const std::string& name)
{
    const auto colon = name.rfind(':');
    const std::string host = colon == std::string::npos ? name : name.substr(0, colon);
    if (colon == std::string::npos || (!host.empty() && host != "unix")) {
        return colon != std::string::npos;
    }
    const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return server_process::accepts(socket) || server_process::accepts(socket, true);
}

// Whether the process was given a display (DISPLAY or WAYLAND_DISPLAY). One named that is not
// there is said, and forgotten: the pages are drawn on a display of the app's own.
bool hasDisplay()
{
    const std::string x11 = variable("DISPLAY");
    const std::string wayland = variable("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty()) {
        return false;
    }
    if ((!wayland.empty() && waylandDisplayIsThere(wayland)) || (!x11.empty() && xDisplayIsThere(x11))) {
        return true;
    }
    const std::string named = (wayland.empty() ? "" : "WAYLAND_DISPLAY=" + wayland) +
                              (wayland.empty() || x11.empty() ? "" : ", ") + (x11.empty() ? "" : "DISPLAY=" + x11);
    NSLog("web pages: the display the app was given (%@) is not there: they are drawn on a display of the app's own",
          named);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    return false;
}

// The app's own display has no seat (no keyboard or pointer: the app sends its pages its own
// events, which name no device), yet GTK and WebKit ask for the seat's keyboard at every page and
// for the device of each event, and GDK says it has none: noise a person would read as a fault.
void quietWithoutSeat(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data)
{
    if (message && (std::strstr(message, "GDK_IS_SEAT") || std::strstr(message, "GDK_IS_DEVICE"))) {
        return;
    }
    g_log_default_handler(domain, level, message, data);
}

std::function<void()>& refusedListener()
{
    static std::function<void()> listener;
    return listener;
}

std::thread::id& webKitThread()
{
    static std::thread::id thread;
    return thread;
}

// Whether `message` is WebKit's end of the process for a helper that died as it started: a web
// process ("readPIDFromPeer") or the sandbox's bus proxy.
bool helperNotStarted(const gchar* message)
{
    return message && (std::strstr(message, "readPIDFromPeer") || std::strstr(message, "launch dbus-proxy"));
}

// GLib's handler of the messages of every domain that has none of its own. WebKit ends the process
// (g_error) when a web process it starts, or the bus proxy of its sandbox, dies as it starts (a
// bubblewrap that refuses it, the system's namespaces used up), and GLib aborts once such a
// handler returns: on WebKit's thread this one never returns for those. The thread stays there
// for good, the app's own screens go on, and no page is shown from then on (the refusal, on the
// main thread, with the notice).
void webProcessNotStarted(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data)
{
    if (!(level & G_LOG_LEVEL_ERROR) || !helperNotStarted(message) || std::this_thread::get_id() != webKitThread()) {
        g_log_default_handler(domain, level, message, data);
        return;
    }
    DispatchQueue::main().async([] {
        WebKitLoop::shared().refusePages("WebKit could not start a web process in its sandbox, so web pages cannot be kept "
                                         "apart from the app");
    });
    for (;;) {
        ::pause();
    }
}

gboolean runPosted(gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void dropPosted(gpointer data)
{
    delete static_cast<std::function<void()>*>(data);
}

// A context of the data manager's (taken): each web process held to WebKitLoop::kWebProcessMemoryMB,
// its caches let go from a third of it and the process ended at it (the page then says so, as a
// page that used too much memory), the use looked at every second.
WebKitWebContext* contextOf(WebKitWebsiteDataManager* manager)
{
    WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, WebKitLoop::kWebProcessMemoryMB);
    webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
    webkit_memory_pressure_settings_set_poll_interval(memory, 1.0);
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager,
                                                    "memory-pressure-settings", memory, nullptr));
    webkit_memory_pressure_settings_free(memory);
    g_object_unref(manager);
    return context;
}

// The context of the data folder's "web" folder, or an ephemeral one where it cannot be written.
WebKitWebContext* makeContext(bool& ephemeral)
{
    const auto folder = appDataFolder() / "web";
    if (inMemory()) {
        ephemeral = true;
        return contextOf(webkit_website_data_manager_new_ephemeral());
    }
    // The data folder is made as the app starts: one that is gone is not made again here for
    // WebKit's data alone (its files would be left where nothing removes them).
    if (std::error_code gone; !std::filesystem::is_directory(appDataFolder(), gone)) {
        NSLog("web pages: WebKit's data is kept in memory only: the data folder %@ is not there",
              appDataFolder().string());
        ephemeral = true;
        return contextOf(webkit_website_data_manager_new_ephemeral());
    }
    if (const auto problem = folderWriteProblem(folder)) {
        NSLog("web pages: WebKit's data is kept in memory only: %@", *problem);
        ephemeral = true;
        return contextOf(webkit_website_data_manager_new_ephemeral());
    }
    // Its cookies, storage and cache are this user's alone, also in a folder an older build left open.
    makeFolderPrivate(folder);
    const std::string data = (folder / "data").string();
    const std::string cache = (folder / "cache").string();
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager);
    const std::string jar = (folder / "cookies.sqlite").string();
    webkit_cookie_manager_set_persistent_storage(cookies, jar.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return contextOf(manager);
}

bool& started()
{
    static bool loop = false;
    return loop;
}

struct Process {
    pid_t pid;
    pid_t parent;
    std::string program;
};

// The processes the process sees, with their parents and programs.
std::vector<Process> processes()
{
    std::vector<Process> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream status(entry.path() / "status");
        std::string line;
        pid_t parent = 0;
        while (std::getline(status, line)) {
            if (line.rfind("PPid:", 0) == 0) {
                parent = static_cast<pid_t>(std::stol(line.substr(5)));
                break;
            }
        }
        std::ifstream command(entry.path() / "cmdline");
        std::string program;
        std::getline(command, program, '\0');
        found.push_back({static_cast<pid_t>(std::stol(name)), parent, program});
    }
    return found;
}

// This process's children that are WebKit's (its network process, and the bubblewrap that holds
// a web process or its bus's proxy), and below them the processes they started (the web process
// in the bubblewrap's own process namespace), children first.
std::vector<pid_t> webKitProcesses(std::size_t& children)
{
    const auto all = processes();
    std::vector<pid_t> found;
    const pid_t self = ::getpid();
    for (const auto& process : all) {
        if (process.parent == self &&
            (process.program.find("WebKit") != std::string::npos || process.program.find("bwrap") != std::string::npos)) {
            found.push_back(process.pid);
        }
    }
    children = found.size();
    for (std::size_t at = 0; at < found.size(); ++at) {
        for (const auto& process : all) {
            if (process.parent == found[at]) {
                found.push_back(process.pid);
            }
        }
    }
    return found;
}

} // namespace

struct WebKitLoop::Thread {
    std::thread thread;
    std::unique_ptr<PrivateWaylandDisplay> display;
    std::unique_ptr<PrivateSessionBus> bus;
    GDBusConnection* busConnection = nullptr; // GIO's connection to the bus
    std::unique_ptr<ResolvingProxy> proxy;
};

void WebKitLoop::setBubblewrapForTesting(std::string path)
{
    bubblewrapPath() = std::move(path);
}

void WebKitLoop::setExtensionFolderForTesting(std::string folder)
{
    extensionFolderForTesting() = std::move(folder);
}

void WebKitLoop::keepDataInMemoryForTesting()
{
    inMemory() = true;
}

void WebKitLoop::setProxyForTesting(std::string proxy, ResolvingProxy::Resolver names)
{
    proxyAddress() = std::move(proxy);
    resolver() = names ? std::move(names) : [](const std::string&) { return std::vector<std::string>{"1.2.3.4"}; };
}

void WebKitLoop::allowOwnOrigin(const std::string& host, int port)
{
    if (thread_->proxy) {
        thread_->proxy->allowOwnOrigin(host, port);
    }
}

int WebKitLoop::answerProxyChallenge(WebKitWebView*, WebKitAuthenticationRequest* request, void*)
{
    const ResolvingProxy* proxy = shared().thread_->proxy.get();
    if (!proxy || !webkit_authentication_request_is_for_proxy(request)) {
        return FALSE;
    }
    if (static_cast<int>(webkit_authentication_request_get_port(request)) != proxy->port() ||
        webkit_authentication_request_is_retry(request)) {
        webkit_authentication_request_cancel(request);
        return TRUE;
    }
    WebKitCredential* credential =
        webkit_credential_new(ResolvingProxy::kUser, proxy->password().c_str(), WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
    webkit_authentication_request_authenticate(request, credential);
    webkit_credential_free(credential);
    return TRUE;
}

std::size_t WebKitLoop::endProcesses()
{
    if (!started()) {
        return 0;
    }
    // Every one of them is asked to end, what the children started too: a web process in a
    // bubblewrap's process namespace outlives the bubblewrap that started it (it ends only as the
    // app's end of its socket closes), and one left running as the app's display ends says on
    // standard error that it lost its display.
    std::size_t children = 0;
    const auto ours = webKitProcesses(children);
    for (const pid_t process : ours) {
        ::kill(process, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Ended: gone, or a zombie that has written its last (GLib reaps it on WebKit's thread).
    const auto running = [](pid_t child) {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("State:", 0) == 0) {
                return line.find('Z') == std::string::npos && line.find('X') == std::string::npos;
            }
        }
        return false;
    };
    const auto waitFor = [&](pid_t child, std::chrono::steady_clock::time_point until) {
        while (running(child) && std::chrono::steady_clock::now() < until) {
            ::poll(nullptr, 0, 10); // a process ends in real time
        }
    };
    for (const pid_t child : ours) {
        waitFor(child, deadline);
    }
    // One that did not end when asked (a page's script that never yields, a process stopped) is
    // ended: the app's end waits for no page.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::size_t killed = 0;
    for (const pid_t child : ours) {
        if (running(child)) {
            ::kill(child, SIGKILL);
            ++killed;
            waitFor(child, until);
        }
    }
    return killed;
}

WebKitLoop& WebKitLoop::shared()
{
    // Never destroyed: WebKit's thread runs until the process ends, and its objects with it.
    static WebKitLoop* loop = [] {
        started() = true;
        auto* made = new WebKitLoop();
        made->start();
        return made;
    }();
    return *loop;
}

WebKitLoop::WebKitLoop() : extensionToken_(newToken()), thread_(new Thread) {}

std::optional<std::string> WebKitLoop::unavailable() const
{
    return unavailable_ ? unavailable_ : refused_;
}

void WebKitLoop::refusePages(const std::string& why)
{
    if (!unavailable()) {
        refused_ = why;
        NSLog("web pages: %@", why);
        if (refusedListener()) {
            refusedListener()();
        }
    }
}

void WebKitLoop::onPagesRefused(std::function<void()> listener)
{
    refusedListener() = std::move(listener);
}

WebKitLoop::~WebKitLoop()
{
    delete thread_;
}

void WebKitLoop::start()
{
    // Before anything of WebKit's reads the environment.
    webkit_sandbox::clearWeakeningSwitches();
    if (!hasDisplay()) {
        std::string whyNot;
        thread_->display = PrivateWaylandDisplay::start(whyNot);
        if (!thread_->display) {
            unavailable_ = "web pages cannot be drawn: " + whyNot;
            NSLog("%@", *unavailable_);
            return;
        }
        // WebKit's own processes take the display from the environment (its sandbox lets a web
        // process reach the socket named there, and nothing else of the folder).
        ::setenv("XDG_RUNTIME_DIR", thread_->display->runtimeFolder().c_str(), 1);
        ::setenv("WAYLAND_DISPLAY", PrivateWaylandDisplay::socketName(), 1);
        ::setenv("GDK_BACKEND", "wayland", 1);
        startSessionBus();
        g_log_set_handler("Gdk", G_LOG_LEVEL_CRITICAL, quietWithoutSeat, nullptr);
    }
    // No desktop session to talk to: no accessibility bus, for GTK nor for WebKit's web
    // processes (an empty address is none; unset, each would look for one and say it found none).
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
    const auto problem = webkit_sandbox::problem(bubblewrapPath());
    if (problem) {
        unavailable_ = *problem;
        NSLog("web pages: %@", *unavailable_);
        return;
    }
    thread_->proxy = std::make_unique<ResolvingProxy>(extensionToken_, resolver(), proxyAddress());
    const std::string proxy = thread_->proxy->address();
    if (proxy.empty()) {
        unavailable_ = "web pages cannot be judged: the app's proxy cannot listen on 127.0.0.1";
        NSLog("web pages: %@", *unavailable_);
        return;
    }
    std::mutex mutex;
    std::condition_variable ready;
    bool started = false;
    bool initialised = false;
    thread_->thread = std::thread([&] {
        webKitThread() = std::this_thread::get_id();
        g_log_set_default_handler(webProcessNotStarted, nullptr);
        const bool gtk = gtk_init_check(nullptr, nullptr);
        WebKitWebContext* context = nullptr;
        if (gtk && thread_->display && !display_events::takeOver([this] { displayLost(); })) {
            NSLog("web pages: GDK's events of the app's display are GDK's: the app ends with its display");
        }
        if (gtk) {
            context = makeContext(ephemeral_);
            webkit_web_context_set_sandbox_enabled(context, TRUE);
            webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
            const std::string extensions = extensionFolder().string();
            webkit_web_context_set_web_extensions_directory(context, extensions.c_str());
            webkit_web_context_set_web_extensions_initialization_user_data(
                context, g_variant_new_string(extensionToken_.c_str()));
            webkit_cookie_manager_set_accept_policy(webkit_web_context_get_cookie_manager(context),
                                                    WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
            // Every request through the app's proxy, local hosts too (no host is passed by). Its
            // credentials are not written in its address: libsoup, answering the proxy's 407 from
            // an address's user, sends the request again to the proxy's own address; a view asked
            // for them gives them (answerProxyChallenge).
            const char* none[] = {nullptr};
            WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), none);
            webkit_website_data_manager_set_network_proxy_settings(
                webkit_web_context_get_website_data_manager(context), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
            webkit_network_proxy_settings_free(settings);
        }
        GMainLoop* main = g_main_loop_new(nullptr, FALSE);
        {
            std::lock_guard lock(mutex);
            context_ = context;
            initialised = gtk;
            started = true;
        }
        ready.notify_all();
        if (gtk) {
            g_main_loop_run(main);
        }
    });
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return started; });
    if (!initialised) {
        unavailable_ = "web pages cannot be drawn: GTK does not start on this display";
        NSLog("%@", *unavailable_);
    }
    thread_->thread.detach();
}

void WebKitLoop::startSessionBus()
{
    // GTK in a web process (marked by WebKit's sandbox as a sandboxed app's) asks the session
    // bus's settings portal for the desktop's settings as it starts, and says on standard error
    // when there is no bus or no portal. The app's own display has a bus of its own, in the
    // display's folder, whose portal holds no settings: never a bus of the user's, which WebKit
    // would otherwise hand its web processes (there is no desktop session to ask here).
    std::string whyNot;
    thread_->bus = PrivateSessionBus::start(thread_->display->runtimeFolder(), whyNot);
    if (!thread_->bus) {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        NSLog("web pages: no session bus of the app's own: %@", whyNot);
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", thread_->bus->address().c_str(), 1);
    keepSessionBusConnection();
    servePortal();
}

void WebKitLoop::keepSessionBusConnection()
{
    // GIO's one connection of the process to its session bus (g_bus_get, which GTK and WebKit use)
    // ends the process (SIGTERM) when the bus goes, unless told otherwise: the app's bus is a
    // helper the app starts again. A connection to a bus that ended is given up, so the next
    // g_bus_get connects to the bus started anew.
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (connection) {
        g_dbus_connection_set_exit_on_close(connection, FALSE);
    }
    if (thread_->busConnection) {
        g_object_unref(thread_->busConnection);
    }
    thread_->busConnection = connection;
}

void WebKitLoop::servePortal()
{
    std::string whyNot;
    if (!settings_portal::serve(thread_->bus->address(), whyNot, [this] { busLost(); })) {
        NSLog("web pages: no settings portal on the app's own session bus: %@", whyNot);
    }
}

void WebKitLoop::displayLost()
{
    // The pages drawing on it lost it too (WebKit tells their views, which load them again): the
    // ones started from now on find a compositor on the same socket.
    std::string whyNot;
    if (thread_->display->restart(whyNot)) {
        NSLog("web pages: the app's display ended; it was started again");
    } else {
        NSLog("web pages: the app's display ended and cannot be started again: %@", whyNot);
    }
}

void WebKitLoop::busLost()
{
    std::string whyNot;
    if (thread_->bus->restart(whyNot)) {
        NSLog("web pages: the app's session bus ended; it was started again");
        keepSessionBusConnection();
        servePortal();
    } else {
        NSLog("web pages: the app's session bus ended and cannot be started again: %@", whyNot);
    }
}

void WebKitLoop::post(std::function<void()> work)
{
    if (unavailable_) {
        return;
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(work)), dropPosted);
}

bool WebKitLoop::run(const std::function<void()>& work)
{
    if (unavailable_) {
        return false;
    }
    auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto ran = std::make_shared<bool>(false);
    post([work, done, ran] {
        work();
        std::lock_guard lock(done->first);
        *ran = true;
        done->second.notify_all();
    });
    std::unique_lock lock(done->first);
    return done->second.wait_for(lock, std::chrono::seconds(60), [&] { return *ran; });
}
