// A page from a public address reaches no local address, and WebKit's web processes are
// confined: namespaces of their own, a seccomp filter, no sight of the app's data folder, what
// the environment says. Where the sandbox cannot run, no page is loaded and the web view is
// told why.
#include "platform/net/HTTPTypes.hpp"
#include "platform/web/webkit/WebKitLoop.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using WebKitConfinementTest = WebKitTest;

// The processes below this one whose program is WebKit's web process.
std::vector<int> webProcesses()
{
    std::vector<int> found;
    const int self = ::getpid();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string program;
        std::getline(cmdline, program, '\0');
        if (program.find("WebKitWebProcess") == std::string::npos) {
            continue;
        }
        // Ours: this process is among its ancestors.
        for (int pid = std::stoi(name); pid > 1;) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            std::string line;
            int parent = 0;
            while (std::getline(status, line)) {
                if (line.rfind("PPid:", 0) == 0) {
                    parent = std::stoi(line.substr(5));
                }
            }
            if (parent == self) {
                found.push_back(std::stoi(name));
                break;
            }
            pid = parent;
        }
    }
    return found;
}

std::string statusField(int pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            std::string value = line.substr(field.size() + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            return value;
        }
    }
    return {};
}

std::string nameSpace(int pid, const std::string& kind)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/" + kind, error).string();
}

// What a public page asks of a loopback address: a picture, one a public address redirects there,
// a frame, a script's request, a link and a form. The page has loaded once its pictures and frame
// have settled.
TEST_F(WebKitConfinementTest, APublicPagesPictureFrameScriptLinkAndFormToALoopbackAddressAreRefused)
{
    web().answer("http://public.test/moved.png",
                 WebProxy::Answer{302, "text/html", "", {{"Location", "http://127.0.0.1:18080/moved.png"}}});
    web().answer("http://public.test/probe.html",
                 "<img id=pic src='http://127.0.0.1:18080/secret.png'>"
                 "<img id=moved src='http://public.test/moved.png'>"
                 "<iframe src='http://127.0.0.1:18080/frame.html'></iframe>"
                 "<a id=link href='http://127.0.0.1:18080/admin' style='font-size:40px'>admin</a>"
                 "<form id=form method=post action='http://127.0.0.1:18080/form'><input name=q value=x></form>"
                 "<script>fetch('http://127.0.0.1:18080/data').catch(() => {});</script>");
    // The proxy's record holds what the program's earlier tests asked too.
    const auto localBefore = web().requestsTo("http://127.0.0.1").size();
    // The frame's refusal is quiet: the page itself finishes, and nothing failed.
    webView->load(URLRequest(*URL::fromString("http://public.test/probe.html")));
    ASSERT_TRUE(waitUntil([&] { return navigations->finished == 1; })) << ::testing::PrintToString(navigations->asked);
    EXPECT_TRUE(navigations->failures.empty()) << navigations->failures.front().localizedDescription();
    EXPECT_FALSE(web().requestsTo("http://public.test/moved.png").empty()) << "the redirected picture was asked";
    const auto link = centreOf("#link");
    ASSERT_TRUE(link);
    const auto failedBefore = navigations->failures.size();
    engine->tap(*link);
    ASSERT_TRUE(waitUntil([&] { return navigations->failures.size() > failedBefore; }))
        << ::testing::PrintToString(navigations->asked);
    EXPECT_EQ(navigations->failures.back().code, NSURLErrorBadURL);
    ASSERT_TRUE(evaluate("document.getElementById('form').submit(), true"));
    ASSERT_TRUE(waitUntil([&] { return navigations->failures.size() > failedBefore + 1; }))
        << ::testing::PrintToString(navigations->asked);
    EXPECT_EQ(navigations->failures.back().code, NSURLErrorBadURL);
    // The page's pictures settled (refused), and nothing of them, the frame, the script, the
    // link or the form reached the local address.
    EXPECT_TRUE(waitFor("document.getElementById('pic').complete && document.getElementById('moved').complete"));
    EXPECT_EQ(web().requestsTo("http://127.0.0.1").size(), localBefore) << web().requestsTo("http://127.0.0.1").back().url;
    // The app's own local page still loads its pictures from its own address.
    web().answer("http://127.0.0.1:18080/own.html", "<img id=pic src='/own.png'>");
    ASSERT_TRUE(open("http://127.0.0.1:18080/own.html"));
    EXPECT_TRUE(waitUntil([] { return !web().requestsTo("http://127.0.0.1:18080/own.png").empty(); }));
}

// Only a document the app loaded itself is the app's: a page of the internet that moves itself
// to a document without a host ("about:blank", a "blob:" address) is still the page it was, its
// address and its holding.
TEST_F(WebKitConfinementTest, APageThatMovesItselfToADocumentWithoutAHostStaysThePageItWas)
{
    web().answer("http://public.test/mover.html", "<title>mover</title>");
    for (const std::string move : {"location.href = 'about:blank'",
                                   "location.href = URL.createObjectURL(new Blob(['<title>blob</title>'], "
                                   "{type: 'text/html'}))"}) {
        ASSERT_TRUE(open("http://public.test/mover.html"));
        ASSERT_TRUE(webView->shownPage() && webView->shownPage()->held);
        const int finished = navigations->finished;
        ASSERT_TRUE(evaluate(move + ", true")) << move;
        ASSERT_TRUE(waitUntil([&] { return navigations->finished > finished; })) << move;
        ASSERT_TRUE(webView->url() && webView->url()->scheme() != "http") << move;
        const auto shown = webView->shownPage();
        ASSERT_TRUE(shown && shown->address) << move;
        EXPECT_EQ(shown->address->host(), "public.test") << move;
        EXPECT_TRUE(shown->held) << move;
    }
    // The app's own "about:blank" is the app's.
    ASSERT_TRUE(open("about:blank"));
    ASSERT_TRUE(webView->shownPage());
    EXPECT_FALSE(webView->shownPage()->address);
    EXPECT_FALSE(webView->shownPage()->held);
}

// Whose page is shown is kept with its history entry: a page come back to is the page it was when
// first shown, whatever page the person left for it. Back from a page of the internet to a
// document without a host of the app's own is the app's again (and Forward is the internet's);
// back from another page to a document without a host that a page of the internet moved to is
// still that page's, however the page left was judged.
TEST_F(WebKitConfinementTest, APageComeBackToIsJudgedAsItWasWhenFirstShown)
{
    web().answer("http://public.test/away.html", "<title>away</title>");
    web().answer("http://public.test/mover.html", "<title>mover</title>");
    web().answer("http://app.test/own.html", "<title>own</title>");
    const auto expectShown = [&](const std::optional<std::string>& host, bool held, const std::string& step) {
        const auto shown = webView->shownPage();
        ASSERT_TRUE(shown) << step;
        EXPECT_EQ(shown->address ? shown->address->host() : std::nullopt, host) << step;
        EXPECT_EQ(shown->held, held) << step;
    };
    const auto step = [&](const std::function<void()>& go, const std::string& name) {
        const int finished = navigations->finished;
        go();
        ASSERT_TRUE(waitUntil([&] { return navigations->finished > finished; })) << name;
    };
    // WebKit keeps an HTML text of the app's out of history: a person's Back from the page of the
    // internet it led to leaves the screen, with nothing to judge.
    webView->loadHTMLString("<title>text</title>", std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return navigations->finished == 1; }));
    expectShown(std::nullopt, false, "the app's HTML text");
    step([&] { evaluate("location.href = 'http://public.test/away.html'"); }, "away");
    expectShown("public.test", true, "away");
    EXPECT_FALSE(webView->canGoBack());

    // The app's own document without a host, which WebKit keeps in history: the app loads it
    // after its own page.
    ASSERT_TRUE(open("http://app.test/own.html"));
    step([&] { webView->load(URLRequest(*URL::fromString("about:blank"))); }, "the app's blank");
    expectShown(std::nullopt, false, "the app's blank");
    step([&] { evaluate("location.href = 'http://public.test/away.html'"); }, "away from the app's blank");
    expectShown("public.test", true, "away from the app's blank");
    step([&] { webView->goBack(); }, "back to the app's blank");
    expectShown(std::nullopt, false, "back to the app's blank");
    step([&] { webView->goForward(); }, "forward to away");
    expectShown("public.test", true, "forward to away");

    // A page of the internet that moved itself to a document without a host, and went on from
    // there to another site.
    ASSERT_TRUE(open("http://public.test/mover.html"));
    step([&] { evaluate("location.href = 'about:blank'"); }, "the mover's blank");
    expectShown("public.test", true, "the mover's blank");
    step([&] { evaluate("location.href = 'http://app.test/own.html'"); }, "on to the app's site");
    expectShown("app.test", true, "on to the app's site");
    step([&] { webView->goBack(); }, "back to the mover's blank");
    expectShown("public.test", true, "back to the mover's blank");
}

// A page come back to whose load now ends at another address (its server redirects it
// elsewhere) is judged by where it ends, not as the page first shown there: the app's own local
// page, come back to as a public page, is that public page's, held.
TEST_F(WebKitConfinementTest, APageComeBackToThatNowEndsElsewhereIsJudgedByWhereItEnds)
{
    engine->keepNoPagesLeftForTesting(); // WebKit's cache would show the page first shown again
    const std::string own = "http://127.0.0.1:18090/own.html";
    web().answer(own, WebProxy::Answer{200, "text/html", "<title>own</title>", {{"Cache-Control", "no-store"}}});
    web().answer("http://public.test/next.html", "<title>next</title>");
    web().answer("http://public.test/elsewhere.html", "<title>elsewhere</title>");
    ASSERT_TRUE(open(own));
    ASSERT_TRUE(webView->shownPage());
    EXPECT_FALSE(webView->shownPage()->held);
    ASSERT_TRUE(open("http://public.test/next.html"));
    web().answer(own, WebProxy::Answer{302, "text/html", "", {{"Location", "http://public.test/elsewhere.html"}}});
    const int finished = navigations->finished;
    webView->goBack();
    ASSERT_TRUE(waitUntil([&] { return navigations->finished > finished; }));
    EXPECT_EQ(web().requestsTo(own).size(), 2u);
    const auto shown = webView->shownPage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->address ? shown->address->absoluteString() : "", "http://public.test/elsewhere.html");
    EXPECT_TRUE(shown->held);
}

TEST_F(WebKitConfinementTest, WebProcessesRunInNamespacesOfTheirOwnUnderAFilterWithoutTheDataFolder)
{
    std::filesystem::create_directories(home());
    std::ofstream(home() / "secret.txt") << "the app's";
    web().answer("http://public.test/confined.html", "<p>confined</p>");
    ASSERT_TRUE(open("http://public.test/confined.html"));
    const auto processes = webProcesses();
    ASSERT_FALSE(processes.empty());
    const int self = ::getpid();
    for (const int pid : processes) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(statusField(pid, "Seccomp"), "2");
        EXPECT_EQ(statusField(pid, "NoNewPrivs"), "1");
        for (const std::string kind : {"mnt", "net", "pid", "uts"}) {
            EXPECT_NE(nameSpace(pid, kind), nameSpace(self, kind)) << kind;
        }
        std::error_code error;
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("/proc/" + std::to_string(pid) + "/root") /
                                                 home().relative_path() / "secret.txt",
                                             error));
    }
}

// The web processes of this process are confined as WebKit's sandbox confines them.
bool webProcessesConfined()
{
    const auto processes = webProcesses();
    const int self = ::getpid();
    return !processes.empty() && std::all_of(processes.begin(), processes.end(), [&](int pid) {
        return statusField(pid, "Seccomp") == "2" && nameSpace(pid, "mnt") != nameSpace(self, "mnt") &&
               nameSpace(pid, "net") != nameSpace(self, "net") && nameSpace(pid, "pid") != nameSpace(self, "pid");
    });
}

// Each switch of the environment that would weaken WebKit's sandbox is cleared as WebKit starts,
// and said on standard error: the page still loads in a confined web process. In a process of
// its own: WebKit reads them as it starts.
TEST(WebKitSandboxSwitches, AreClearedAndThePageRunsInTheSandboxAllTheSame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
            ::setenv("WEBKIT_FORCE_SANDBOX", "0", 1);
            ::setenv("WEBKIT_ENABLE_DEBUG_PERMISSIONS_IN_SANDBOX", "1", 1);
            ::setenv("SNAP", "/snap/vorlix/1", 1);
            ::setenv("SNAP_NAME", "vorlix", 1);
            ::setenv("SNAP_REVISION", "1", 1);
            WebKitTest::web().answer("http://public.test/switches.html", "<p>in the sandbox</p>");
            auto engine = std::make_shared<WebKitEngine>();
            auto view = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, engine);
            auto navigations = std::make_shared<NavigationRecorder>();
            view->setNavigationDelegate(navigations);
            view->load(URLRequest(*URL::fromString("http://public.test/switches.html")));
            RunLoop::main().runUntil([&] { return navigations->finished > 0 || !navigations->failures.empty(); },
                                     kRealTimeBound);
            const bool cleared = !std::getenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS") && !std::getenv("SNAP");
            std::exit(navigations->finished == 1 && cleared && webProcessesConfined() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS is not followed.*"
        "WEBKIT_ENABLE_DEBUG_PERMISSIONS_IN_SANDBOX is not followed.*SNAP is not followed");
}

// In a process of its own: the sandbox is judged once, when WebKit's thread starts.
TEST(WebKitWithoutSandbox, NoPageIsLoadedAndTheWebViewIsToldWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WebKitLoop::setBubblewrapForTesting("/nonexistent/bwrap");
            WebKitTest::web();
            auto engine = std::make_shared<WebKitEngine>();
            auto view = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, engine);
            auto navigations = std::make_shared<NavigationRecorder>();
            view->setNavigationDelegate(navigations);
            view->load(URLRequest(*URL::fromString("http://public.test/confined.html")));
            RunLoop::main().runUntil([&] { return !navigations->failures.empty(); }, kRealTimeBound);
            const bool told = navigations->failures.size() == 1 &&
                              navigations->failures[0].description.find("bubblewrap") != std::string::npos;
            std::exit(told && WebKitTest::web().requests().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
