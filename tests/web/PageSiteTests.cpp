// One page process a site: a browser screen that goes from one site to another lays the next
// page out in a fresh process, keeps its process for a page of the same site, and never lays the
// app's own page out in a process that laid out a page from outside.
#include "platform/foundation/RunLoop.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/PageSite.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class PageSiteTest : public PlatformTest {};

TEST_F(PageSiteTest, ASiteIsTheSchemeAndTheRegistrableDomainInLowerCaseAndWhetherThePageIsHeld)
{
    const auto site = [](const char* address, bool held) { return pageSite(URL::fromString(address), held); };
    EXPECT_EQ(site("https://news.Example.co.uk/a", true), "held https://example.co.uk");
    EXPECT_EQ(site("https://example.co.uk/b", true), site("https://a.b.example.co.uk/c?d", true));
    EXPECT_NE(site("https://example.co.uk/", true), site("http://example.co.uk/", true)) << "another scheme";
    EXPECT_NE(site("https://example.co.uk/", true), site("https://example.org.uk/", true));
    EXPECT_NE(site("https://example.co.uk/", true), site("https://example.co.uk/", false)) << "held or not";
    EXPECT_EQ(site("http://127.0.0.1:8080/a", false), "http://127.0.0.1");
    EXPECT_NE(site("http://127.0.0.1/", false), site("http://127.0.0.2/", false));
    EXPECT_EQ(pageSite(std::nullopt, false), "the app's own");
    EXPECT_NE(pageSite(std::nullopt, false), site("https://example.co.uk/", false));
}

TEST_F(PageSiteTest, ANavigationToAnotherSiteTakesAFreshProcessAndTheAppsOwnPageNeverOneThatServedAnOutsidePage)
{
    ScriptedWebEngine::setFetchesPages(true);
    auto web = make<WKWebView>(CGRect{0, 0, 320, 480});
    // Shows a page and gives the id of the process that laid it out.
    const auto show = [&](const std::string& words, const std::optional<URL>& address) {
        web->loadHTMLString("<p>" + words + "</p>", address);
        pid_t pid = 0;
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                web->layoutIfNeeded();
                const auto& runs = web->pageView()->textRuns();
                const bool shown = !runs.empty() && runs.front()->text() == words;
                const auto& process = web->pageView()->process();
                pid = shown && process ? process->pid() : 0;
                return pid > 0 && PageProcess::requestsInFlight() == 0;
            },
            kRealTimeBound))
            << words;
        return pid;
    };
    std::map<pid_t, std::string> served; // the site each process laid a page out for
    const auto expectOnly = [&](pid_t pid, const std::string& site) {
        const auto [first, fresh] = served.emplace(pid, site);
        EXPECT_EQ(first->second, site) << "a page of " << site << " in a process that served " << first->second;
        return fresh;
    };

    const pid_t news = show("News", URL::fromString("https://news.example.co.uk/today.html"));
    expectOnly(news, "example.co.uk");
    EXPECT_EQ(show("Sport", URL::fromString("https://sport.example.co.uk/")), news) << "the same site";
    EXPECT_TRUE(expectOnly(show("Shop", URL::fromString("https://shop.example.org/")), "example.org"));
    expectOnly(show("Progress", std::nullopt), "the app's own");
    expectOnly(show("News again", URL::fromString("https://news.example.co.uk/today.html")), "example.co.uk");
    expectOnly(show("Local", URL::fromString("http://127.0.0.1:8080/")), "127.0.0.1");
    expectOnly(show("Progress again", std::nullopt), "the app's own");
    ScriptedWebEngine::setFetchesPages(false);
}

} // namespace
