#pragma once
// The thread WebKitGTK runs on, one for the process: GTK and every WebKit object live there and
// are touched nowhere else. It starts with the first web view that needs it and ends with the
// process. What it learns it hands to the main thread (DispatchQueue::main()), as the network
// client does.
//
// It draws on the process's display (DISPLAY or WAYLAND_DISPLAY, the desktop's in the window);
// where there is none, or the one named is not there (which it says), it starts a
// PrivateWaylandDisplay of its own, which no other program can take from it, and makes it the
// process's Wayland display, which WebKit's own processes inherit, with a PrivateSessionBus. The
// app outlives both: their events and their end are read by the loop (DisplayEvents.hpp, GIO's
// connection to the bus told not to end the process), and either is started again on its socket
// when it ends. A web process that cannot start, whenever (WebKit would end the process), holds
// WebKit's thread for good instead, and no page is shown from then on. Its one web context keeps WebKit's data (cookies, caches, local storage) in the data
// folder's "web" folder, kept across runs as a browser keeps them; a data folder that cannot be
// written gets an ephemeral context (all of it in memory). The web
// processes run in WebKit's sandbox (bubblewrap namespaces and a seccomp filter): where it
// cannot run (WebKitSandbox.hpp), no page from the web is loaded and unavailable() says why.
// Every web process loads the app's web process extension (vorlix-web-extension), which keeps a
// page from a public address off local addresses (its requests, frames and redirects), and
// says it is in place as each page is made, with the loop's token; a view loads no page before
// (WebKitPage.hpp). The environment's switches that would weaken the sandbox are cleared as
// the loop starts (WebKitSandboxSwitches.hpp). Every request goes through the app's
// ResolvingProxy, which judges the address a name resolves to and connects to that address
// only: a local one only for the app's own pages' origins, and only for a request the extension
// let go, which carries the loop's token (OwnOriginMark.hpp).
#include "platform/net/ResolvingProxy.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitAuthenticationRequest WebKitAuthenticationRequest;

class WebKitLoop {
public:
    // The loop, started on first use (on the main thread: it may set the display).
    static WebKitLoop& shared();

    // Runs `work` on WebKit's thread, later (never inside the call). Thread-safe.
    void post(std::function<void()> work);
    // Runs `work` on WebKit's thread and waits for it (bounded); false when it did not run.
    bool run(const std::function<void()>& work);

    // Why no web page can be shown here (no display, no sandbox, no extension), or nothing.
    std::optional<std::string> unavailable() const;
    // Whether WebKit's thread runs (it may, though pages are refused since).
    bool running() const { return !unavailable_; }
    // Main thread: from now on no page is shown, for `why` (a web process that could not be
    // started in its sandbox); the listener set with onPagesRefused is told, once.
    void refusePages(const std::string& why);
    // Main thread: `listener` is told when pages are refused (the engines tell their views).
    static void onPagesRefused(std::function<void()> listener);
    // The token the app's web process extension answers with (ExtensionHandshake.hpp), and
    // marks the requests it lets go to local addresses with (OwnOriginMark.hpp).
    const std::string& extensionToken() const { return extensionToken_; }
    // WebKit's thread only: the one web context (nullptr when unavailable()).
    WebKitWebContext* context() const { return context_; }
    // Whether WebKit's data is kept in memory only (the data folder cannot be written).
    bool ephemeral() const { return ephemeral_; }

    // WebKit's thread: a web view's "authenticate" handler, for every view. WebKit's network
    // session sends no credentials to the app's proxy until it asks (407), and then asks the view:
    // the app's proxy's challenge is answered with them (kept for the session: every request
    // after carries them), a repeated one refused; any other challenge is left to WebKit. A
    // gboolean: whether it was handled.
    static int answerProxyChallenge(WebKitWebView* view, WebKitAuthenticationRequest* request, void* unused);

    // The app loads a page of its own from this local origin (host as written, port): its
    // requests, whoever makes them, may reach it (ResolvingProxy::allowOwnOrigin). Thread-safe.
    void allowOwnOrigin(const std::string& host, int port);

    // Ends WebKit's processes (its web and network processes) and waits for them, a few seconds
    // at most (then kills what is left), so that none writes in the data folder once the app has
    // ended. Nothing when the loop never started. The app calls it as it ends. The number of
    // processes that did not end when asked and were killed.
    static std::size_t endProcesses();

    // The memory a web process may use, in MB: past it WebKit ends the process and the page is
    // told it used too much memory (a script that makes a million nodes or allocates gigabytes).
    static constexpr unsigned kWebProcessMemoryMB = 1024;

    // Tests, before the loop first starts: where the sandbox's bubblewrap is looked for (a path
    // that does not exist: as on a machine without it); WebKit's data kept in memory (a test's
    // data folder goes with the test, the loop's context stays); every request sent through the
    // HTTP proxy at `proxy` (a test's stand-in for the internet), once the app's proxy has judged
    // it, names resolved by `resolver` (none: every name resolves to the public 1.2.3.4).
    static void setBubblewrapForTesting(std::string path);
    // Tests, before the loop first starts: the folder WebKit loads web process extensions from
    // (an empty one: as where the app's extension is missing).
    static void setExtensionFolderForTesting(std::string folder);
    static void keepDataInMemoryForTesting();
    static void setProxyForTesting(std::string proxy, ResolvingProxy::Resolver resolver = nullptr);

    WebKitLoop(const WebKitLoop&) = delete;
    WebKitLoop& operator=(const WebKitLoop&) = delete;

private:
    WebKitLoop();
    ~WebKitLoop();
    void start();
    // The session bus of the app's own display, with its settings portal (the process's
    // DBUS_SESSION_BUS_ADDRESS, for WebKit's processes).
    void startSessionBus();
    // GIO's connection of the process to the app's session bus, kept so that the bus's end does
    // not end the process.
    void keepSessionBusConnection();
    // The settings portal on the app's session bus, told when the bus ends.
    void servePortal();
    // WebKit's thread: the app's display, or its session bus, ended under the app (killed, say):
    // it is started again in its folder, on its socket, for the processes started from now on.
    void displayLost();
    void busLost();

    std::optional<std::string> unavailable_; // found as the loop started: its thread never ran
    std::optional<std::string> refused_;     // found later: the thread runs, no page is shown
    std::string extensionToken_;
    WebKitWebContext* context_ = nullptr;
    bool ephemeral_ = false;
    struct Thread;
    Thread* thread_ = nullptr;
};
