// WebKit starts its pages only where they are kept apart from the app, and where they cannot be
// the app goes on and says why: the start check's trial of bubblewrap counts nothing it could not
// follow as a success; a bubblewrap that refuses WebKit's start alone, at the first page or a
// later one, does not end the app; a web process whose extension never says it is in place shows
// no page, and one whose word comes late fails only the load that waited for it. Each start of
// WebKit is in a process of its own: the check runs once, as WebKit's thread starts.
#include "platform/web/webkit/WebKitLoop.hpp"
#include "platform/web/webkit/WebKitPageView.hpp"
#include "platform/web/webkit/WebKitSandbox.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::filesystem::path scratchFolder()
{
    return std::filesystem::temp_directory_path() / ("vorlix-webkit-start-" + std::to_string(::getpid()));
}

std::filesystem::path scratch(const std::string& name)
{
    std::filesystem::create_directories(scratchFolder());
    return scratchFolder() / name;
}

// The process's scratch files go with it.
[[noreturn]] void exitWith(bool passed)
{
    std::error_code error;
    std::filesystem::remove_all(scratchFolder(), error);
    std::exit(passed ? 0 : 1);
}

// A program of a shell script's lines.
std::string script(const std::string& name, const std::string& lines)
{
    const auto path = scratch(name);
    std::ofstream(path) << "#!/bin/sh\n" << lines << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

TEST(WebKitStartCheck, ATrialThatFailsOrCannotBeFollowedIsNoSuccess)
{
    EXPECT_EQ(webkit_sandbox::problem("/bin/true"), std::nullopt);
    EXPECT_TRUE(webkit_sandbox::problem("/bin/false"));
    EXPECT_TRUE(webkit_sandbox::problem("/nonexistent/bwrap"));
    // Where the process lets its children go unwaited for (SIGCHLD ignored), a trial's end
    // cannot be learnt: a failing bubblewrap is not taken for one that works.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGCHLD, SIG_IGN);
            exitWith(webkit_sandbox::problem("/bin/false").has_value());
        },
        ::testing::ExitedWithCode(0), "");
}

// The web view of a process's first page, its navigations recorded, loading `address`; waits
// until it finished or failed.
struct FirstPage {
    std::shared_ptr<WebKitEngine> engine = std::make_shared<WebKitEngine>();
    std::shared_ptr<WKWebView> view = make<WKWebView>(CGRect{0, 0, 375, 667}, nullptr, engine);
    std::shared_ptr<NavigationRecorder> navigations = std::make_shared<NavigationRecorder>();

    explicit FirstPage(const std::string& address)
    {
        view->setNavigationDelegate(navigations);
        view->pageView()->setUnavailableNotice("the app's notice");
        view->load(URLRequest(*URL::fromString(address)));
        RunLoop::main().runUntil([&] { return navigations->finished > 0 || !navigations->failures.empty(); },
                                 kRealTimeBound);
    }

    // No page, and the notice in its place.
    bool refused() const
    {
        bool notice = false;
        for (const auto& view : view->pageView()->subviews()) {
            const auto label = std::dynamic_pointer_cast<UILabel>(view);
            notice = notice || (label && label->text() == "the app's notice");
        }
        return navigations->finished == 0 && navigations->failures.size() == 1 && notice &&
               WebKitEngine::unavailable();
    }
};

// Where /usr/bin/bwrap (the one WebKit runs) is, in a mount namespace of this process's own, a
// bubblewrap that runs the start check's trial and refuses WebKit's start of a web process
// (which it is given its arguments in a file for), once the file `from` is there when one is
// named: false where no such namespace can be made.
bool refuseWebKitsStartOnly(const std::string& from = {})
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t user = ::geteuid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return false;
        }
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << user << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    const auto real = scratch("real-bwrap");
    std::filesystem::copy_file(webkit_sandbox::kBubblewrap, real, std::filesystem::copy_options::overwrite_existing);
    const std::string refusing = from.empty() ? "true" : "[ -e " + from + " ]";
    const auto fake = script("bwrap", "for a in \"$@\"; do [ \"$a\" = --args ] && " + refusing + " && exit 1; done\nexec " +
                                          real.string() + " \"$@\"");
    return ::mount(fake.c_str(), webkit_sandbox::kBubblewrap, nullptr, MS_BIND, nullptr) == 0;
}

TEST(WebKitStart, ABubblewrapThatRefusesWebKitsStartOnlyLeavesTheAppRunningAndShowsTheNotice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!refuseWebKitsStartOnly()) {
                std::fprintf(stderr, "no mount namespace here: not tried\n");
                exitWith(true);
            }
            FirstPage page("http://public.test/refused.html");
            exitWith(page.refused() && WebKitTest::web().requests().empty());
        },
        ::testing::ExitedWithCode(0), "");
}

// A bubblewrap that passes the start check and refuses a later start (the system's namespaces used
// up, say), after a page was shown: WebKit would end the app (SIGTRAP, "readPIDFromPeer"); the
// app goes on, the next page fails with the reason and the notice shows, and the app ends when
// asked.
TEST(WebKitStart, ABubblewrapThatRefusesALaterStartLeavesTheAppRunningAndShowsTheNotice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto refuseFrom = scratch("refuse-from-now-on");
            if (!refuseWebKitsStartOnly(refuseFrom.string())) {
                std::fprintf(stderr, "no mount namespace here: not tried\n");
                exitWith(true);
            }
            WebKitTest::web().answer("http://public.test/first.html", "<p>first</p>");
            WebKitTest::web().answer("http://public.test/second.html", "<p>second</p>");
            FirstPage first("http://public.test/first.html");
            const bool shown = first.navigations->finished == 1;
            std::ofstream(refuseFrom) << "refused\n";
            FirstPage second("http://public.test/second.html"); // a web process of its own
            WebKitLoop::endProcesses();
            exitWith(shown && second.refused());
        },
        ::testing::ExitedWithCode(0), "could not start a web process");
}

TEST(WebKitStart, AnExtensionThatNeverSaysItIsInPlaceMeansNoPage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto empty = scratch("no-extensions");
            std::filesystem::create_directories(empty);
            WebKitLoop::setExtensionFolderForTesting(empty.string());
            WebKitTest::web().answer("http://public.test/unguarded.html", "<p>no extension</p>");
            FirstPage page("http://public.test/unguarded.html");
            const bool said = page.navigations->failures.size() == 1 &&
                              page.navigations->failures[0].description.find("extension") != std::string::npos;
            exitWith(page.navigations->finished == 0 && said && WebKitTest::web().requests().empty());
        },
        ::testing::ExitedWithCode(0), "");
}

using WebKitStartTest = WebKitTest;

// The extension's word is asked of each document's web process (one swapped in for another site
// included), and what a document asks before its word came waits for it: a navigation whose wait
// runs out fails alone, and the next asks again. Before, the word was heard once per view, and a
// wait that ran out refused every page until the app started again.
TEST_F(WebKitStartTest, TheExtensionsWordIsAskedOfEachDocumentAndALateOneFailsThatLoadAlone)
{
    web().answer("http://public.test/first.html", "<p>First</p>");
    web().answer("http://public.test/second.html", "<p>Second</p>");
    web().answer("http://public.test/third.html", "<p>Third</p>");
    const auto failedSayingWhy = [&] {
        return navigations->failures.size() == 1 &&
               navigations->failures[0].description.find("extension") != std::string::npos;
    };

    engine->withholdExtensionForTesting(true); // a web process slow to start: no word in time
    EXPECT_FALSE(open("http://public.test/first.html"));
    EXPECT_TRUE(failedSayingWhy());
    EXPECT_FALSE(WebKitEngine::unavailable()) << "pages are not refused for good";
    engine->withholdExtensionForTesting(false);
    EXPECT_TRUE(open("http://public.test/first.html")) << "the next load asks again";

    // The second page's document gives no word: what it asks waits, and fails.
    engine->withholdExtensionForTesting(true);
    EXPECT_TRUE(open("http://public.test/second.html"));
    navigations->failures.clear();
    EXPECT_FALSE(open("http://public.test/third.html"));
    EXPECT_TRUE(failedSayingWhy());
    EXPECT_EQ(evaluate("document.querySelector('p').textContent"), Json("Second"));
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; })) << WebKitEngine::busyDescription();
    engine->withholdExtensionForTesting(false);
}

} // namespace
