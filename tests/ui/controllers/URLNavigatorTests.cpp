/*
 * Exercises matching links to registered patterns, splitting a query into values, and choosing the
 * navigation stack that receives the screen. The fixture's factories log their calls into a shared
 * list, so a test can tell a factory that ran without making a screen from a link that matched
 * nothing. Tests that push register their routes first, put a root controller in the window, then
 * compare the returned screen, the stack sizes, the call list or the navigator's own open log.
 */
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controllers/URLNavigator.hpp"
#include "tests/ui/controllers/ScreenFixture.hpp"

#include <any>
#include <string>
#include <vector>

namespace {

// Scheme and host belong to the registered pattern, so a link with the same path under another
// scheme does not match.
const std::string kBase = "zimbrook://vip.route";

class URLNavigatorTest : public ControllerTest {
protected:
    // Registers `path` with a factory that makes a screen named after the path and writes what
    // it was given into `calls`.
    void route(const std::string& path, bool makesScreen = true)
    {
        // The factory captures the fixture by bare pointer. That holds as long as it is run only
        // through the navigator, which is a member of the same fixture.
        navigator.register_(kBase + path, [this, path, makesScreen](const std::string& url, const URLNavigator::Values& values,
                                                                   const std::any& context) -> std::shared_ptr<UIViewController> {
            // The suffixes appear only when there is something to report, so an entry equal to the
            // bare link proves that both the path values and the context were empty.
            calls.push_back(url + (values.empty() ? "" : " +values") + (context.has_value() ? " +context" : ""));
            return makesScreen ? screen(path) : nullptr;
        });
    }
    static std::string nameOf(const std::shared_ptr<UIViewController>& screen)
    {
        // The cast gives null both for a null screen and for one that is not a RecordingScreen, so
        // either reads as "-".
        auto recording = std::dynamic_pointer_cast<RecordingScreen>(screen);
        return recording ? recording->name() : "-";
    }

    URLNavigator navigator;
    std::vector<std::string> calls;
};

TEST_F(URLNavigatorTest, ALinkPushesTheScreenOfItsPatternOnTheStackOnTop)
{
    route("/zimbrook/service");
    route("/zimbrook/card/detail");
    auto nav = showNavigation(screen("Home"));

    const std::string link = kBase + "/zimbrook/card/detail?cardId=42#top";
    auto pushed = navigator.push(link);
    EXPECT_EQ(nameOf(pushed), "/zimbrook/card/detail");
    EXPECT_EQ(nav->topViewController(), pushed); // on the stack at once, animated
    drain();
    EXPECT_EQ(calls, (Lines{link})); // the link as given, no path values, no context

    // The string is wrapped in a std::any, which makes has_value() true and adds "+context" to the
    // entry.
    navigator.push(kBase + "/zimbrook/service", std::string("from a test"));
    EXPECT_EQ(calls.back(), kBase + "/zimbrook/service +context");
    // Patterns come back in order of registration, not of use: the service route is first although
    // the card route was opened first.
    EXPECT_EQ(navigator.patterns(), (Lines{kBase + "/zimbrook/service", kBase + "/zimbrook/card/detail"}));
    // Asserted rather than expected, because the next lines index into the log.
    ASSERT_EQ(navigator.openLog().size(), 2u);
    EXPECT_EQ(navigator.openLog()[0].pattern, kBase + "/zimbrook/card/detail");
    EXPECT_TRUE(navigator.openLog()[0].pushed);
}

TEST_F(URLNavigatorTest, OnlyTheWholeLinkBeforeItsQueryMatchesCaseSensitively)
{
    route("/zimbrook/card/apply");
    route("/zimbrook/web/"); // registered with a trailing slash
    auto nav = showNavigation(screen("Home"));
    struct Case {
        std::string link;
        std::string opens;
    };
    // The query and fragment are cut off before matching, and a trailing slash counts on neither
    // side: "/zimbrook/web?url=..." opens the route registered as "/zimbrook/web/", and the
    // slashes and second "?" inside its query do not matter.
    const std::vector<Case> cases = {
        {kBase + "/zimbrook/card/apply", "/zimbrook/card/apply"},
        {kBase + "/zimbrook/card/apply/", "/zimbrook/card/apply"},
        {kBase + "/zimbrook/card/apply?x=1&y", "/zimbrook/card/apply"},
        {kBase + "/zimbrook/card/apply#frag", "/zimbrook/card/apply"},
        {kBase + "/zimbrook/web?url=https://h.example/p?a=1", "/zimbrook/web/"},
        {kBase + "/zimbrook/card/apply/confirm", "-"}, // longer path
        {kBase + "/zimbrook/card/app", "-"},           // a prefix
        {kBase + "/Zimbrook/card/apply", "-"},         // another case
        {"ZIMBROOK://vip.route/zimbrook/card/apply", "-"},
        {"vorlix://vip.route/zimbrook/card/apply", "-"},
        {"", "-"},
    };
    SystemLogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(nameOf(navigator.viewController(c.link)), c.opens);
        EXPECT_EQ(nameOf(navigator.push(c.link)), c.opens);
    }
    EXPECT_TRUE(log.lines().empty()); // no match is silent
    // Home plus the five cases that match. Only push() adds to the stack; the viewController()
    // calls build a screen and leave the stack alone.
    EXPECT_EQ(nav->viewControllers().size(), 1u + 5u);
}

TEST_F(URLNavigatorTest, TheQueryIsReadOnceDecodedWithTheLastValueOfARepeatedName)
{
    struct Case {
        std::string link;
        URLNavigator::Values expected;
    };
    // Items split at "&" and then at their first "=". In "x?a=1&&b=&c&=d" the empty item between
    // the two "&" is dropped, "c" gets an empty value and "d" an empty name. Decoding runs once,
    // so "%2541" becomes "%41" and not "A"; "+" stays a plus and broken escapes stay as written.
    // The fragment is cut first, so "x#a=1?b=2" has no query.
    const std::vector<Case> cases = {
        {kBase + "/zimbrook/main?tab=Me", {{"tab", "Me"}}},
        {kBase + "/zimbrook/main", {}},
        {kBase + "/zimbrook/main?", {}},
        {"x?a=1&&b=&c&=d", {{"a", "1"}, {"b", ""}, {"c", ""}, {"", "d"}}},
        {"x?a=1&a=2", {{"a", "2"}}},
        {"x?e=a%2Bb%40c.com&p=a+b&twice=%2541", {{"e", "a+b@c.com"}, {"p", "a+b"}, {"twice", "%41"}}},
        {"x?broken=%zz&half=%4", {{"broken", "%zz"}, {"half", "%4"}}},
        {"x?name=%E4%B8%AD&raw=中文", {{"name", "中"}, {"raw", "中文"}}},
        {"x?a=1#b=2", {{"a", "1"}}},
        {"x#a=1?b=2", {}},
        // A web link whose own query was not encoded: its first item stays in "url", the rest
        // look like keys of the route link (the factory gets the whole link to recover it).
        {kBase + "/zimbrook/web?url=https://h.example/process/?cardId=5&type=A",
         {{"url", "https://h.example/process/?cardId=5"}, {"type", "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // A static call that consults no registered pattern, which is why a bare "x" will do as
        // the link.
        EXPECT_EQ(URLNavigator::queryParameters(c.link), c.expected);
    }
}

TEST_F(URLNavigatorTest, AFactoryWithoutAScreenOrNoStackOnTopPushesNothing)
{
    route("/zimbrook/main", false); // performs its action itself
    route("/zimbrook/service");
    auto nav = showNavigation(screen("Home"));
    EXPECT_EQ(navigator.push(kBase + "/zimbrook/main?tab=Card"), nullptr);
    EXPECT_EQ(calls, (Lines{kBase + "/zimbrook/main?tab=Card"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The open is logged even though the factory returned no screen; only the pushed flag tells
    // the two apart.
    EXPECT_FALSE(navigator.openLog().back().pushed);

    window->setRootViewController(screen("Bare")); // no navigation stack anywhere
    drain();
    SystemLogCapture log;
    EXPECT_EQ(navigator.push(kBase + "/zimbrook/service"), nullptr);
    // Unlike a link that matches nothing, a matched route with no stack to go to writes one line
    // to the system log.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(navigator.openLog().back().pattern, kBase + "/zimbrook/service");
    EXPECT_FALSE(navigator.openLog().back().pushed);
}

TEST_F(URLNavigatorTest, TheStackOnTopIsFoundThroughTabsAndPresentedScreens)
{
    route("/zimbrook/service");
    auto cardNav = make<UINavigationController>(screen("Card"));
    auto walletNav = make<UINavigationController>(screen("Wallet"));
    auto tabs = make<UITabBarController>();
    tabs->setViewControllers({cardNav, walletNav});
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    drain();

    navigator.push(kBase + "/zimbrook/service");
    // The selected tab's stack gets the screen: index 1 is the wallet.
    EXPECT_EQ(walletNav->viewControllers().size(), 2u);
    EXPECT_EQ(cardNav->viewControllers().size(), 1u);
    drain();

    auto sheetNav = make<UINavigationController>(screen("Sheet"));
    walletNav->topViewController()->present(sheetNav, false);
    drain();
    // The sheet is presented over the tabs, so its stack now takes precedence over the wallet's.
    navigator.push(kBase + "/zimbrook/service");
    EXPECT_EQ(sheetNav->viewControllers().size(), 2u);

    auto given = make<UINavigationController>(screen("Given"));
    // An explicit stack wins over the search, even with the sheet still presented. The empty
    // braces pass no context.
    navigator.push(kBase + "/zimbrook/service", {}, given);
    EXPECT_EQ(given->viewControllers().size(), 2u);
    EXPECT_EQ(walletNav->viewControllers().size(), 2u);
}

TEST_F(URLNavigatorTest, RegisteringAPatternAgainReplacesItsFactory)
{
    route("/zimbrook/service");
    SystemLogCapture log;
    // The trailing slash is ignored here too, so this is the same pattern as the one above: the
    // count stays 1 and the replacement is logged once.
    navigator.register_(kBase + "/zimbrook/service/",
                        [](const std::string&, const URLNavigator::Values&, const std::any&) { return nullptr; });
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(navigator.patterns().size(), 1u);
    // The null comes from the new factory; the old one would have returned a screen.
    EXPECT_EQ(navigator.viewController(kBase + "/zimbrook/service"), nullptr);
}

} // namespace
