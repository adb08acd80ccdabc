// The route table and the link router, driven through the launched app.
#include "app/account/UserManager.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/login/RegisterViewController.hpp"
#include "app/profile/ProfileViewController.hpp"
#include "app/profile/ServiceViewController.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/shell/router/CommonTabType.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/shell/ShellTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Drives links through the launched app and judges them by what they leave behind: a screen on the
// visible stack, a line in the log, or a new root.
class RouterTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base goes first, since its restart() resets the process state and could undo a
        // monitor setting made earlier.
        ShellTest::SetUp();
        NetworkReachabilityManager::setAbsentForTesting(true);
    }

    // The welcome page's stack (signed out) or the selected tab's stack (signed in).
    std::shared_ptr<UINavigationController> topStack() const
    {
        // Looked up afresh on each call, so after a tab change it answers with another stack. It
        // is null without a window, so callers that use the result directly must have launched the
        // app.
        auto root = rootScreen();
        if (auto tabBar = std::dynamic_pointer_cast<UITabBarController>(root)) {
            return std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController());
        }
        return std::dynamic_pointer_cast<UINavigationController>(root);
    }

    // Opens the link and returns the screen it pushed, or null if the visible stack did not grow.
    // With one screen before and two after, the second is returned. A link that swaps the root for
    // another single-screen stack therefore also gives null. Needs a launched app.
    std::shared_ptr<UIViewController> routed(const std::string& link)
    {
        auto before = topStack()->viewControllers().size();
        Router::router(link);
        drain();
        auto stack = topStack()->viewControllers();
        return stack.size() > before ? stack.back() : nullptr;
    }

    // Counts the log lines that match, in full, an info line holding just this JSON map. The
    // expected line is made with the app's own formatter, so the test does not depend on its
    // layout. Callers compare the counts before and after a link.
    std::size_t mainLogLines(const std::string& map) const
    {
        auto messages = appLog.messages();
        auto line = Common::logLine(LogLevel::info, Json::Array{Json::parse(map).value_or(Json())});
        return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), line));
    }
};

TEST_F(RouterTest, TheRouteTableAndItsRegistration)
{
    // Matched to the enum by position, so a new route must be added here at the same place as in
    // RouterType.
    const std::pair<RouterType, std::string> expected[] = {
        {RouterType::web, "/zimbrook/web"},
        {RouterType::main, "/zimbrook/main"},
        {RouterType::success, "/zimbrook/common/success"},
        {RouterType::apply, "/zimbrook/card/apply"},
        {RouterType::confirm, "/zimbrook/card/apply/confirm"},
        {RouterType::fee, "/zimbrook/card/apply/free"},
        {RouterType::detail, "/zimbrook/card/detail"},
        {RouterType::deposit, "/zimbrook/card/deposit"},
        {RouterType::withdraw, "/zimbrook/card/withdraw"},
        {RouterType::limit, "/zimbrook/card/dailylimit"},
        {RouterType::limit_action, "/zimbrook/card/dailylimit/action"},
        {RouterType::cvv, "/zimbrook/card/cvv"},
        {RouterType::flow, "/zimbrook/card/flow"},
        {RouterType::lock, "/zimbrook/card/update/lock"},
        {RouterType::suspend, "/zimbrook/card/update/suspend"},
        {RouterType::cancel, "/zimbrook/card/cancel"},
        {RouterType::pin, "/zimbrook/card/update/pin"},
        {RouterType::phone, "/zimbrook/card/update/phone"},
        {RouterType::login, "/zimbrook/login/psw"},
        {RouterType::register_, "/zimbrook/login/sign"},
        {RouterType::service, "/zimbrook/service"},
        {RouterType::sign, "/zimbrook/card/sign"},
        {RouterType::active, "/zimbrook/card/active"},
        {RouterType::spending, "/zimbrook/card/spending"},
    };
    auto cases = allCases<RouterType>();
    // Fatal, because the loop indexes expected with the positions of cases.
    ASSERT_EQ(cases.size(), std::size(expected));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i], expected[i].first) << i;
        EXPECT_EQ(routerLink(cases[i]), "zimbrook://vip.route" + expected[i].second) << i;
    }

    // Called twice on purpose: the second call must leave the table as it is, with sixteen
    // patterns and not thirty-two. The test does not launch the app, so these calls alone fill the
    // table.
    ROUTER();
    ROUTER();
    // The sixteen routes with a handler, in table order, each once.
    std::vector<std::string> registered;
    // Written out by hand so that a route gaining or losing its handler fails the test. The eight
    // left out are success, apply, confirm, fee, limit, limit_action, flow and spending.
    for (auto type : {RouterType::web, RouterType::main, RouterType::detail, RouterType::deposit, RouterType::withdraw,
                      RouterType::cvv, RouterType::lock, RouterType::suspend, RouterType::cancel, RouterType::pin,
                      RouterType::phone, RouterType::login, RouterType::register_, RouterType::service, RouterType::sign,
                      RouterType::active}) {
        registered.push_back(routerLink(type));
    }
    EXPECT_EQ(navigator().patterns(), registered);
}

TEST_F(RouterTest, LinksOpenTheBrowserTheServicePageOrNothing)
{
    // Signed out, so the links push onto the welcome page's stack.
    launch();
    struct Case {
        std::string link;
        std::optional<std::string> browserAddress; // a browser for this address; else see `service`
        bool service = false;
    };
    const Case cases[] = {
        {"https://h/p?a=1&b=2", "https://h/p?a=1&b=2"},
        {"http://h", "http://h"},
        // The address's own query, escapes, "+" and fragment reach the browser as written.
        {"https://h/mobile_web/process/?cardId=5&type=X", "https://h/mobile_web/process/?cardId=5&type=X"},
        {"https://h/p?q=a+b%20c&r=#top", "https://h/p?q=a+b%20c&r=#top"},
        // A web route link: "vorlix" in its query is left alone.
        {"zimbrook://vip.route/zimbrook/web?url=https%3A%2F%2Fpay.vorlix.example%2Fx", "https://pay.vorlix.example/x"},
        {"vorlix://vip.route/vorlix/web?url=https://pay.vorlix.example/x?a=1&b=2",
         "https://pay.vorlix.example/x?a=1&b=2"},
        {"vorlix://vip.route/vorlix/service", std::nullopt, true},
        {"zimbrook://vip.route/zimbrook/service?from=push", std::nullopt, true},
        {"HTTP://h", std::nullopt},
        {"zimbrook://vip.route/zimbrook/web", std::nullopt},
        {"zimbrook://vip.route/zimbrook/web?url=", std::nullopt},
        {"zimbrook://vip.route/zimbrook/web?url=%zz", std::nullopt},
        // Only web addresses with a host open the browser.
        {"zimbrook://vip.route/zimbrook/web?url=file%3A%2F%2F%2Fetc%2Fpasswd", std::nullopt},
        {"zimbrook://vip.route/zimbrook/web?url=javascript:alert(1)", std::nullopt},
        {"zimbrook://vip.route/zimbrook/web?url=ftp://h/x", std::nullopt},
        {"zimbrook://vip.route/zimbrook/web?url=http://", std::nullopt},
        {"http://", std::nullopt},
        {"https:///etc/passwd", std::nullopt},
        {"httpfoo", std::nullopt},
        {"zimbrook://vip.route/zimbrook/common/success", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/apply", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/apply/confirm", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/apply/free", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/apply/free?categoryId=3", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/dailylimit", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/dailylimit/action", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/flow", std::nullopt},
        {"zimbrook://vip.route/zimbrook/card/spending", std::nullopt},
    };
    for (const auto& c : cases) {
        auto pushed = routed(c.link);
        // Holds for every case: the link is remembered as it was given, even when it opens nothing
        // or is respelled for the table.
        EXPECT_EQ(Router::lastRoutedUrlForTesting(), c.link);
        if (c.browserAddress) {
            auto browser = std::dynamic_pointer_cast<WebViewController>(pushed);
            // Stops the test on a wrong or missing screen, since the next line reads its address.
            ASSERT_TRUE(browser) << c.link;
            EXPECT_EQ(browser->url().absoluteString(), *c.browserAddress) << c.link;
        } else if (c.service) {
            EXPECT_TRUE(std::dynamic_pointer_cast<ServiceViewController>(pushed)) << c.link;
        } else {
            EXPECT_FALSE(pushed) << c.link;
        }
        // Back to the root page, so that each link starts from the same one-screen stack and
        // pushed pages do not pile up.
        topStack()->popToRootViewController(false);
        drain();
    }
}

TEST_F(RouterTest, ARouteWithAnExtraTextGetsItAsItsQuery)
{
    launch();
    // The text is joined to the route link with a "?". Without a text no "?" is added, as the
    // second call shows.
    Router::router(RouterType::service, "from=push");
    EXPECT_EQ(navigator().openLog().back().url, "zimbrook://vip.route/zimbrook/service?from=push");
    Router::router(RouterType::service, std::nullopt);
    EXPECT_EQ(navigator().openLog().back().url, "zimbrook://vip.route/zimbrook/service");
    // A plain web address is wrapped in the web route, unescaped, with its own "?" kept inside the
    // url value.
    Router::router("https://h/p?a=1");
    EXPECT_EQ(navigator().openLog().back().url, "zimbrook://vip.route/zimbrook/web?url=https://h/p?a=1");
}

// Each case starts on the wallet tab with an extra page on top, so a change of tab and a popped
// stack can both be seen. The log line shows that the handler ran even where nothing on screen
// changes.
TEST_F(RouterTest, TheMainRouteSelectsATabAndPopsTheStackThatWasShowing)
{
    signIn();
    launch();
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
    ASSERT_TRUE(tabBar);
    drain();

    struct Case {
        // Appended to the main link as it stands; loggedMap is the parameter map the handler
        // should log for it, and selects the index of the tab it should choose, empty for no
        // change.
        std::string query;
        std::string loggedMap;
        std::optional<std::size_t> selects;
    };
    // Tab names are matched by case: "Me" selects tab 3 and "me" nothing. An empty value is still
    // logged as a parameter, while a link without a query logs an empty map.
    const Case cases[] = {
        {"?tab=Card", R"({"tab":"Card"})", 0},   {"?tab=Wallet", R"({"tab":"Wallet"})", 1},
        {"?tab=Invite", R"({"tab":"Invite"})", 2}, {"?tab=Me", R"({"tab":"Me"})", 3},
        {"?tab=me", R"({"tab":"me"})", std::nullopt}, {"?tab=", R"({"tab":""})", std::nullopt},
        {"", "{}", std::nullopt},
    };
    for (const auto& c : cases) {
        tabBar->setSelectedIndex(1);
        drain();
        // Kept in a variable because topStack() follows the selected tab and would return another
        // stack once the link has switched.
        auto wallet = topStack();
        wallet->pushViewController(make<ServiceViewController>(), false);
        drain();
        // Taken before the link, so that the check is for exactly one new line.
        auto logged = mainLogLines(c.loggedMap);

        Router::router("vorlix://vip.route/vorlix/main" + c.query);
        drain();
        EXPECT_EQ(mainLogLines(c.loggedMap), logged + 1) << c.query;
        // Without a chosen tab the selection has to stay on the wallet, index 1.
        EXPECT_EQ(tabBar->selectedIndex(), c.selects.value_or(1)) << c.query;
        // The wallet stack, which was showing, is popped when a tab was chosen; nothing is pushed.
        EXPECT_EQ(wallet->viewControllers().size(), c.selects ? 1u : 2u) << c.query;
        EXPECT_EQ(topStack()->viewControllers().size(), c.selects ? 1u : 2u) << c.query;
        // In the cases that choose no tab the extra page is still there; it must go before the
        // next pass pushes its own.
        wallet->popToRootViewController(false);
        drain();
    }
}

TEST_F(RouterTest, TheMainRouteOutsideATabBarChangesNothing)
{
    // Signed out, so the root is the welcome page's navigation and there is no tab bar to select
    // in.
    launch();
    auto root = rootScreen();
    Router::router("zimbrook://vip.route/zimbrook/main?tab=Me");
    drain();
    // Compares pointers: the root must be the very same object, not just a screen of the same
    // kind.
    EXPECT_EQ(rootScreen(), root);
    EXPECT_EQ(topStack()->viewControllers().size(), 1u);
}

TEST_F(RouterTest, SignInAndSignUpRoutesSignOutAndReplaceTheRoot)
{
    // One link in each spelling. Each route signs the user out, so every pass has to sign in and
    // launch again.
    for (auto link : {"zimbrook://vip.route/zimbrook/login/psw", "vorlix://vip.route/vorlix/login/sign"}) {
        signIn();
        launch();
        Router::router(link);
        drain();
        EXPECT_FALSE(UserManager::isLogin()) << link;
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(rootScreen());
        ASSERT_TRUE(navigation) << link;
        // A single screen shows that the route replaced the root; a push would have left two.
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
        auto screen = navigation->viewControllers()[0];
        // The end of the link tells which screen to expect: "psw" the sign-in page, otherwise
        // sign-up.
        if (std::string(link).ends_with("psw")) {
            EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(screen)) << link;
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<RegisterViewController>(screen)) << link;
        }
    }
}

// There is no launch(), hence no window whose root could be replaced. The route must still sign
// the user out, and must not make a window of its own.
TEST_F(RouterTest, WithoutAKeyWindowTheSignInRouteOnlySignsOut)
{
    signIn();
    Router::router(routerLink(RouterType::login));
    drain();
    EXPECT_FALSE(UserManager::isLogin());
    EXPECT_FALSE(UIApplication::shared().keyWindow());
}

// docs/links.md lists every route link in the order of the route table, and says "nothing"
// exactly for the routes without a handler.
TEST_F(RouterTest, TheLinksDocumentMatchesTheRouteTable)
{
    // Built from the source folder, so the test does not depend on the directory it is run from.
    std::ifstream file(std::filesystem::path(VORLIX_SOURCE_DIR) / "docs" / "links.md");
    ASSERT_TRUE(file) << "docs/links.md";
    std::vector<std::pair<std::string, std::string>> rows; // link, what it opens
    for (std::string line; std::getline(file, line);) {
        // Only rows whose first cell starts with a route link count; headings, separators and
        // prose are passed over.
        if (!line.starts_with("| `zimbrook://")) {
            continue;
        }
        // Position 3 is just past the opening "| `", so this finds the closing backquote of the
        // link.
        const auto linkEnd = line.find('`', 3);
        const auto lastCell = line.rfind('|', line.size() - 2);
        ASSERT_NE(linkEnd, std::string::npos) << line;
        std::string opens = line.substr(lastCell + 1, line.size() - 1 - lastCell - 1);
        // Trims the blanks on both sides. An all-blank cell comes out empty: npos erases
        // everything here, and npos + 1 wraps to 0 on the next line.
        opens.erase(0, opens.find_first_not_of(' '));
        opens.erase(opens.find_last_not_of(' ') + 1);
        rows.emplace_back(line.substr(3, linkEnd - 3), opens);
    }
    ROUTER();
    const auto registered = navigator().patterns();
    const auto types = allCases<RouterType>();
    // Guards the loop below, which uses one index for both lists.
    ASSERT_EQ(rows.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(rows[i].first);
        EXPECT_EQ(rows[i].first, routerLink(types[i]));
        const bool handled = std::find(registered.begin(), registered.end(), routerLink(types[i])) != registered.end();
        // Checks both directions: a route without a handler must say "nothing", and a route with
        // one must say something else.
        EXPECT_EQ(rows[i].second == "nothing", !handled) << rows[i].second;
    }
}
} // namespace
