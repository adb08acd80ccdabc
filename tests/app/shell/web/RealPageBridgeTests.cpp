// The page bridge for a real page, in WebKit: the app's own page, served by the peer, posts with
// its own script and hears the reply through the callback it names, and hears of a sign-in.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/app/support/RealPages.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

class RealPageBridgeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        stack = make<BaseNavigationViewController>(make<BaseViewController>());
        window->setRootViewController(stack);
        drain();
    }
    void TearDown() override
    {
        stack.reset();
        browser.reset();
        ScreenTest::TearDown();
    }

    // Opens the app's own page, served with this HTML, in the in-app browser.
    void openOwnPage(const std::string& html)
    {
        server.script("GET", "/mobile_web/activity.html", Answer::raw(200, html));
        Router::router(server.baseURL() + "/mobile_web/activity.html");
        drain();
        browser = std::dynamic_pointer_cast<WebViewController>(stack->topViewController());
        ASSERT_TRUE(browser);
    }
    // The script's value in the page, once it is the text expected (bounded).
    bool pageSays(const std::string& script, const std::string& expected)
    {
        return waitFor([&] {
                        bool answered = false;
            std::optional<Json> value;
            browser->webview()->evaluateJavaScript(script, [&](std::optional<Json> result, std::optional<NSError>) {
                answered = true;
                value = result;
            });
            waitFor([&] { return answered; });
            return value && value->asString() && *value->asString() == expected;
        });
    }

    RealPages real;
    std::shared_ptr<BaseNavigationViewController> stack;
    std::shared_ptr<WebViewController> browser;
};

TEST_F(RealPageBridgeTest, APagesOwnPostGetsItsCallbackAndItHearsOfASignIn)
{
    openOwnPage("<p id=name>?</p><p id=who>nobody</p><script>"
                "function named(value) { document.getElementById('name').textContent = value; }"
                "function onLoginChanged(token) { document.getElementById('who').textContent = token ? 'signed in' : 'out'; }"
                "window.webkit.messageHandlers.getAppName.postMessage({callback: 'named'});"
                "</script>");
    EXPECT_TRUE(pageSays("document.getElementById('name').textContent", "Vorlix"));
    signInAs("ann@example.com");
    EXPECT_TRUE(pageSays("document.getElementById('who').textContent", "signed in"));
}

} // namespace
