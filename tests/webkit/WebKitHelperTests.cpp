// The app outlives the helpers of its own display: its compositor and its session bus killed
// under a page, the next page loads (on a compositor and a bus started anew), a page's process
// says nothing on the app's lines, and the app ends when asked, with status 0 and none of
// WebKit's processes left to kill. A display named that is not there is told. Each case runs in
// a process of its own: its helpers are its alone.
#include "platform/foundation/PrivateWaylandDisplay.hpp"
#include "platform/web/webkit/WebKitLoop.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// This process's child running `program` (its name as /proc shows it), or 0.
pid_t child(const std::string& program)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream status(entry.path() / "status");
        std::string line;
        std::string name;
        pid_t parent = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0) {
                name = line.substr(line.find_first_not_of(" \t", 5));
            } else if (line.rfind("PPid:", 0) == 0) {
                parent = static_cast<pid_t>(std::stol(line.substr(5)));
            }
        }
        if (parent == ::getpid() && name == program) {
            return static_cast<pid_t>(std::stol(pid));
        }
    }
    return 0;
}

// An engine whose WebKit keeps its data in memory: these tests have no data folder of their
// own (the environment's may name one a test before removed).
std::shared_ptr<WebKitEngine> engineKeepingNoData()
{
    WebKitLoop::keepDataInMemoryForTesting();
    return std::make_shared<WebKitEngine>();
}

// A web view on WebKit's engine, its navigations recorded.
struct Browser {
    std::shared_ptr<WebKitEngine> engine = engineKeepingNoData();
    std::shared_ptr<WKWebView> view = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, engine);
    std::shared_ptr<NavigationRecorder> navigations = std::make_shared<NavigationRecorder>();

    Browser() { view->setNavigationDelegate(navigations); }

    // Loads `address` and waits until it finished (false: it failed, or never came).
    bool load(const std::string& address)
    {
        const int before = navigations->finished;
        const std::size_t failed = navigations->failures.size();
        view->load(URLRequest(*URL::fromString(address)));
        RunLoop::main().runUntil(
            [&] { return navigations->finished > before || navigations->failures.size() > failed; }, kRealTimeBound);
        for (std::size_t at = failed; at < navigations->failures.size(); ++at) {
            std::fprintf(stderr, "failed: %s\n", navigations->failures[at].description.c_str());
        }
        return navigations->finished > before;
    }
};

// Whether the program was given a display (the desktop's): not one the loop made, in this process
// or in the death test's parent, whose environment a death test's process inherits.
bool givenADisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland && std::string(wayland) != PrivateWaylandDisplay::socketName());
}

// The display a parent's loop made is the parent's: this process's loop makes its own.
void forgetTheParentsDisplay()
{
    if (!givenADisplay()) {
        ::unsetenv("WAYLAND_DISPLAY");
    }
}

// Kills the child running `program` and waits until another has taken its place.
bool killAndAwaitAnother(const std::string& program)
{
    const pid_t killed = child(program);
    if (killed == 0 || ::kill(killed, SIGKILL) != 0) {
        return false;
    }
    return RunLoop::main().runUntil(
        [&] {
            const pid_t now = child(program);
            return now != 0 && now != killed;
        },
        kRealTimeBound);
}

// Kills the child running `program` under the browser's page, and waits until another has taken
// its place and the page's web process, which lost it too, has ended: WebKit drops a load asked of
// a web process as it ends (the view is told only that the process ended), so the next page is
// asked of the next process. (The bus's end ends the page's process some 0.1 s later: a load
// asked at once was lost in the g++ build, and the test waited out its bound.)
bool killUnderThePage(Browser& browser, const std::string& program)
{
    const std::size_t ended = browser.navigations->ended.size();
    return killAndAwaitAnother(program) &&
           RunLoop::main().runUntil([&] { return browser.navigations->ended.size() > ended; }, kRealTimeBound);
}

TEST(WebKitHelpers, TheAppOutlivesItsDisplayAndItsBusAndEndsWhenAsked)
{
    if (givenADisplay()) {
        GTEST_SKIP() << "the app draws on the display it was given, not one of its own";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            forgetTheParentsDisplay();
            // What the app and its processes write on standard error, read at the end.
            const auto said = std::filesystem::temp_directory_path() / ("vorlix-helpers-" + std::to_string(::getpid()));
            const int lines = ::dup(STDERR_FILENO);
            const int file = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(file, STDERR_FILENO);
            WebKitTest::web().answer("http://public.test/before.html", "<p>before</p>");
            WebKitTest::web().answer("http://public.test/no-display.html", "<p>a display again</p>");
            WebKitTest::web().answer("http://public.test/no-bus.html", "<p>a bus again</p>");
            Browser browser;
            const bool passed = browser.load("http://public.test/before.html") && killUnderThePage(browser, "weston") &&
                                browser.load("http://public.test/no-display.html") &&
                                killUnderThePage(browser, "dbus-daemon") && browser.load("http://public.test/no-bus.html");
            WebKitLoop::endProcesses();
            std::stringstream read;
            read << std::ifstream(said).rdbuf();
            const std::string text = read.str();
            std::filesystem::remove(said);
            ::dup2(lines, STDERR_FILENO);
            std::fprintf(stderr, "%s", text.c_str());
            // The page's process lost its display too, and said nothing of it on the app's lines.
            const bool quiet = text.find("Error reading events") == std::string::npos;
            std::exit(passed && quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "display ended; it was started again.*session bus ended; it was started again");
}

// The app's end asks every process of WebKit's to end, the web process inside its bubblewrap too,
// and none has to be killed (before, the web process and the bus's proxy outlived their
// bubblewraps until they were killed 5 s later: every run of the app ended 5 s late).
TEST(WebKitHelpers, TheAppsEndKillsNoProcessThatWouldHaveEndedWhenAsked)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            forgetTheParentsDisplay();
            WebKitTest::web().answer("http://public.test/short.html", "<p>short</p>");
            Browser browser;
            const bool loaded = browser.load("http://public.test/short.html");
            const std::size_t killed = WebKitLoop::endProcesses();
            std::fprintf(stderr, "killed %zu\n", killed);
            std::exit(loaded && killed == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A display named in the environment that is not there: the app says so, and draws its pages on
// a display of its own (before, no page loaded and the notice blamed the sandbox).
TEST(WebKitHelpers, ADisplayNamedThatIsNotThereIsToldAndThePageLoads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "no-such-display"}};
    for (const auto& [variable, value] : cases) {
        EXPECT_EXIT(
            {
                ::unsetenv("DISPLAY");
                ::unsetenv("WAYLAND_DISPLAY");
                ::setenv(variable, value, 1);
                WebKitTest::web().answer("http://public.test/given.html", "<p>drawn</p>");
                Browser browser;
                const bool loaded = browser.load("http://public.test/given.html");
                WebKitLoop::endProcesses();
                std::exit(loaded ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), std::string("the display the app was given \\(") + variable + "=" + value + "\\) is not there")
            << variable;
    }
}

} // namespace
