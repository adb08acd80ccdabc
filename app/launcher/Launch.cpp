#include "app/launcher/Launch.hpp"

#include "app/launcher/IdleWait.hpp"
#include "app/launcher/JourneyLaunch.hpp"
#include "app/launcher/LaunchOptions.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/launcher/ScreenText.hpp"
#include "app/launcher/WindowTitle.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/http/RequestLog.hpp"
#include "devserver/operator/OperatorInput.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/ClassName.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/PrivateFolder.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/ScreenHost.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitEngine.hpp"
#include "platform/web/webkit/WebKitLoop.hpp"
#include "protocol/Secrets.hpp"
#include "tmlutil/UUIDManager.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Real time the app gets to settle after each step before vorlix goes on regardless: it goes on
// the moment the app is idle, so the bound only matters on a machine so loaded that a request
// over loopback takes many seconds.
constexpr TimeInterval kIdleSeconds = 60;

void settle(const char* after)
{
    if (!waitUntilIdle(kIdleSeconds)) {
        std::fprintf(stderr, "vorlix: the app was still busy %g s after %s; going on\n", kIdleSeconds, after);
    }
}

bool configured(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// What the top screen of the key window shows, on standard output.
void printTopScreen()
{
    const auto window = UIApplication::shared().keyWindow();
    if (!window) {
        std::fprintf(stderr, "vorlix: the app shows no window\n");
        return;
    }
    window->layoutIfNeeded();
    if (const auto screen = topScreen(*window)) {
        std::printf("%s\n%s\n", className(*screen).c_str(), navigationTitle(*screen).c_str());
    }
    for (const auto& text : visibleTexts(*window)) {
        std::printf("%s\n", text.c_str());
    }
}

// Whether the snapshot was written.
bool writeSnapshot(const std::string& path)
{
    const auto window = UIApplication::shared().keyWindow();
    if (!window) {
        std::fprintf(stderr, "vorlix: no window to draw; %s not written\n", path.c_str());
        return false;
    }
    // A page whose painting never came would be a white page in the picture, not the page.
    if (const auto unpainted = WebKitEngine::unpainted()) {
        std::fprintf(stderr, "vorlix: %zu web page(s) on screen not painted within %lld s; %s not written\n", unpainted,
                     static_cast<long long>(WebKitEngine::kLongestWait.count()), path.c_str());
        return false;
    }
    const auto image = graphics::renderView(*window);
    if (!image || !graphics::writePNG(*image, path)) {
        std::fprintf(stderr, "vorlix: cannot write the snapshot to %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int launchApp(int argc, char** argv)
{
    // Whatever the app, its peer and WebKit's processes (which inherit the mask) write is this
    // user's alone: files 0600, folders 0700, unless a writer asks for a mode of its own.
    ::umask(077);
    // A key the server or the other copies would not share makes every request, or every
    // receive code, unreadable: refuse to start.
    if (auto problem = secretsConfigurationError()) {
        std::fprintf(stderr, "vorlix: %s\n", problem->c_str());
        return 2;
    }
    auto parsed = parseLaunchOptions(argc, argv);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "vorlix: %s\n%s", error->c_str(), launchUsage());
        return 2;
    }
    const auto& options = std::get<LaunchOptions>(parsed);
    if (options.help) {
        std::printf("%s", launchUsage());
        return 0;
    }
    if (options.window) {
        if (!configured("DISPLAY") && !configured("WAYLAND_DISPLAY")) {
            std::fprintf(stderr, "vorlix: --window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set\n");
            return 1;
        }
        if (!screenHost()) {
            std::fprintf(stderr, "vorlix: --window: this build has no desktop window\n");
            return 1;
        }
    }
    const auto journey = readJourneyFile(options);
    if (const auto* problem = std::get_if<std::string>(&journey)) {
        std::fprintf(stderr, "vorlix: %s\n", problem->c_str());
        return 2;
    }
    // Standard output is the result (the identifier, then the screen); the log goes beside it.
    ConsoleLogger::shared().setWritesToStandardError(true);
    // The data folder holds the peer's accounts and sign-ins: it is this user's alone, or not used.
    const auto privacy = makeFolderPrivate(appDataFolder());
    if (privacy.refusal) {
        std::fprintf(stderr, "vorlix: the data folder %s cannot be used: %s\n", appDataFolder().c_str(),
                     privacy.refusal->c_str());
        return 1;
    }
    if (privacy.tightened) {
        std::fprintf(stderr, "vorlix: the data folder %s %s\n", appDataFolder().c_str(), privacy.tightened->c_str());
    }
    if (auto problem = folderWriteProblem(appDataFolder())) {
        std::fprintf(stderr,
                     "vorlix: warning: the data folder cannot be written (%s): this run shows what is stored there, "
                     "but keeps no change\n",
                     problem->c_str());
    }
    std::printf("install identifier: %s\n", UUIDManager::UUID().c_str());
    std::fflush(stdout);

    // The addresses are read once, at their first use: set them before the app starts.
    std::unique_ptr<DevServer> localServer;
    std::unique_ptr<devserver::OperatorInput> operatorInput;
    if (options.server) {
        ::setenv("VORLIX_API_URL", options.server->c_str(), 1);
        ::setenv("VORLIX_WEB_URL", options.server->c_str(), 1);
    } else if (configured("VORLIX_API_URL") || configured("VORLIX_WEB_URL")) {
        if (options.operatorCommands) {
            std::fprintf(stderr, "vorlix: --operator needs the local server, and VORLIX_API_URL or VORLIX_WEB_URL is set\n");
            return 2;
        }
    } else {
        std::string whyNot;
        localServer = startLocalServer(0, options.peerPort ? LocalServerPort::whole : LocalServerPort::pagesOnly, &whyNot);
        if (!localServer) {
            std::fprintf(stderr, "vorlix: the local server cannot start (%s)\n", whyNot.c_str());
            return 1;
        }
        ::setenv("VORLIX_API_URL", localServer->baseURL().c_str(), 1);
        ::setenv("VORLIX_WEB_URL", localServer->baseURL().c_str(), 1);
        if (const auto line = localServer->appLinePath()) {
            std::fprintf(stderr, "local server at %s (the app's own line: %s; %s)\n", localServer->baseURL().c_str(),
                         line->c_str(),
                         options.peerPort ? "its TCP port is open to every local client"
                                          : "no TCP port: the port is its name only, its pages reach the browser on a "
                                            "line of their own; --peer-port opens one");
        } else {
            std::fprintf(stderr, "local server at %s\n", localServer->baseURL().c_str());
        }
        // No mail or SMS leaves this machine: the person at the app reads the codes here (the
        // peer sends codes to e-mail addresses and to phone numbers, which have no "@").
        localServer->sandbox().onCodeSent([](const std::string& address, const std::string& code) {
            const char* kind = address.find('@') == std::string::npos ? "SMS" : "e-mail";
            // The address came in a request: its control characters are escaped for the terminal.
            std::fprintf(stderr, "%s code for %s: %s\n", kind, devserver::escapedForLog(address).c_str(), code.c_str());
        });
        // The peer on this machine is the network: the start tasks run without one.
        NetworkReachabilityManager::setFixedStatus(NetworkReachabilityStatus::reachableEthernetOrWiFi);
        if (options.operatorCommands) {
            operatorInput = std::make_unique<devserver::OperatorInput>(
                STDIN_FILENO, [&server = *localServer](const std::string& line) { return server.sandbox().operatorCommand(line); },
                [](const std::string& answer) {
                    std::printf("%s\n", answer.c_str());
                    std::fflush(stdout);
                });
        }
    }

    // Web pages are WebKit's here: they load, run their scripts and draw as in a browser.
    WKWebView::setEngineMaker([] { return std::make_shared<WebKitEngine>(); });
    // What other apps open (a telephone or mail link) is the desktop's to say, and to open.
    SystemOpener::askTheDesktop();
    AppDelegate::setCurrent(make<AppDelegate>());
    UIApplication::shared().launch();
    UIApplication::shared().becomeActive();
    settle("launch");
    for (const auto& link : options.openUrls) {
        const auto before = ScreenLook::now();
        Router::router(link);
        settle(link.c_str());
        // The router ignores a link it cannot open, as the phone does; a person at the
        // terminal is told, so that a typo does not pass for a route that works.
        if (ScreenLook::now() == before) {
            std::fprintf(stderr, "vorlix: the link opened nothing: %s\n", link.c_str());
        }
    }

    // A journey plays its steps (in the window with --window); else in a window the person
    // takes over until they close it. What either leaves is printed.
    const int journeyStatus =
        options.journey ? runJourney(std::get<std::vector<JourneyLine>>(journey), options, localServer.get()) : 0;
    const int shown =
        options.window && !options.journey ? screenHost()->run(UIApplication::shared().keyWindow(), windowTitle()) : 0;
    // Headless, the operator has the app until the end of the input; in a window, until it closes.
    if (operatorInput && !options.window) {
        operatorInput->waitForEnd();
    }
    operatorInput.reset();
    // A journey that failed has waited its bounds already: its end waits for nothing more.
    if (shown == 0 && journeyStatus == 0) {
        settle("the window");
    }

    printTopScreen();
    std::fflush(stdout);
    const bool written = shown == 0 && (!options.snapshot || writeSnapshot(*options.snapshot));
    // Nothing of WebKit's writes in the data folder once the app has ended.
    WebKitLoop::endProcesses();

    if (localServer) {
        stopLocalServer(*localServer);
        for (const auto& request : localServer->received()) {
            std::fprintf(stderr, "local server received: %s %s\n", request.method.c_str(), request.path.c_str());
        }
    }
    return written && journeyStatus == 0 ? 0 : 1;
}
