// The in-app browser, with the scripted engine playing the page: title, progress, hand-offs to
// the system, back, user agent, requests, the sign-in notice, panels, certificates, closing and
// release; and on WebKit, a real page's title and the cover of one that cannot load.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/web/CommonBridge.hpp"
#include "app/shell/web/PageTitleView.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/net/HTTPTypes.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UIProgressView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/app/support/RealPages.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/app/support/SignInNotices.hpp"
#include "tests/support/web/DrawingScriptedEngine.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>

namespace {

using ::testing::ElementsAre;
using Panel = ScriptedWebEngine::PanelKind;

class WebViewControllerTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        home = make<BaseViewController>();
        stack = make<BaseNavigationViewController>(home);
        window->setRootViewController(stack);
        drain();
    }

    // Pushes the browser onto the stack and lets the push and the first load settle.
    std::shared_ptr<ScriptedWebEngine> show(const std::shared_ptr<WebViewController>& browser)
    {
        stack->pushViewController(browser, true);
        drain();
        return ScriptedWebEngine::of(*browser->webview());
    }
    std::shared_ptr<WebViewController> browserAt(const std::string& address, const std::string& title = "")
    {
        return make<WebViewController>(*URL::fromString(address), title);
    }
    std::string peerPage() const { return server.baseURL() + "/mobile_web/page.html"; }
    static std::optional<std::string> title(const std::shared_ptr<WebViewController>& browser)
    {
        return browser->navigationItem()->title();
    }
    // The system alert presented over the stack, if any.
    std::shared_ptr<UIAlertController> alert() const
    {
        return std::dynamic_pointer_cast<UIAlertController>(stack->presentedViewController());
    }
    static std::vector<std::string> names(const std::shared_ptr<WebViewController>& browser)
    {
        return browser->webview()->configuration()->userContentController->handlerNames();
    }

    std::shared_ptr<BaseViewController> home;
    std::shared_ptr<BaseNavigationViewController> stack;
};

TEST_F(WebViewControllerTest, ThePageTitleReplacesTheGivenOne)
{
    auto given = browserAt("https://example.com/", "T");
    EXPECT_EQ(title(given), "T");
    auto page = show(given);
    EXPECT_EQ(title(given), "T");
    page->setTitle("P");
    EXPECT_EQ(title(given), "P");
    page->setTitle("");
    EXPECT_EQ(title(given), "");

    auto untitled = browserAt("https://example.com/");
    untitled->navigationItem()->setTitle("kept");
    page = show(untitled);
    EXPECT_EQ(title(untitled), "kept"); // an empty title given leaves it alone
    page->setTitle("Page");
    EXPECT_EQ(title(untitled), "Page");
}

TEST_F(WebViewControllerTest, TheProgressBarFollowsTheLoad)
{
    auto browser = browserAt("https://example.com/");
    auto page = show(browser);
    const auto& bar = browser->progressView();
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame().height(), 2);
    EXPECT_EQ(bar->frame().width(), browser->view()->bounds().width());
    EXPECT_EQ(bar->progressTintColor(), Color::theme());
    EXPECT_EQ(browser->webview()->frame(), browser->view()->bounds());

    struct Step {
        std::function<void()> act;
        bool hidden;
        float progress;
    };
    const Step steps[] = {
        {[&] { page->setProgress(0); }, false, 0},
        {[&] { page->setProgress(0.5); }, false, 0.5f},
        {[&] { page->setProgress(1.0); }, true, 0},
        {[&] { page->setProgress(0.3); }, false, 0.3f},
        {[&] { page->setProgress(1.2); }, true, 0},
        {[&] { page->setProgress(0.4); }, false, 0.4f},
        {[&] { page->finishNavigation(); }, true, 0},
        {[&] { page->setProgress(0.6); }, false, 0.6f},
        {[&] { page->failNavigation({"NSURLErrorDomain", -1001, ""}); }, true, 0},
        {[&] { page->setProgress(0.7); }, false, 0.7f},
        {[&] { page->failProvisionalNavigation({"NSURLErrorDomain", -1003, ""}); }, true, 0},
    };
    int index = 0;
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(bar->isHidden(), step.hidden) << "step " << index;
        EXPECT_FLOAT_EQ(bar->progress(), step.progress) << "step " << index;
        ++index;
    }
}

// On the app's own pages every system link is handed on; on any other page a payment app's is
// not (no other page may start a payment from inside the app), and the page says it cannot be
// opened. A link nothing on the system takes is said to be so.
TEST_F(WebViewControllerTest, SystemLinksGoToTheSystemAndAreNotLoaded)
{
    SystemOpener::shared().refuseSchemeForTesting("gpay");
    struct Case {
        const char* address;
        WKNavigationActionPolicy policy;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"tel:1", WKNavigationActionPolicy::cancel, {"tel:1"}},
        {"telegram:x", WKNavigationActionPolicy::cancel, {"telegram:x"}},
        {"mailto:a@b", WKNavigationActionPolicy::cancel, {"mailto:a@b"}},
        {"itms-appss://apps.apple.com/app/id1", WKNavigationActionPolicy::cancel, {"itms-appss://apps.apple.com/app/id1"}},
        {"phonepe://upi/pay?pa=x", WKNavigationActionPolicy::cancel, {"phonepe://upi/pay?pa=x"}},
        {"paytmmp://upi/pay", WKNavigationActionPolicy::cancel, {"paytmmp://upi/pay"}},
        {"mobikwik://upi/pay", WKNavigationActionPolicy::cancel, {"mobikwik://upi/pay"}},
        {"gpay://upi/x", WKNavigationActionPolicy::cancel, {}}, // the system cannot: still not loaded
        {"TEL:1", WKNavigationActionPolicy::cancel, {}}, // not handed on, and nothing here opens it
        {"https://x.example/", WKNavigationActionPolicy::allow, {}},
        {"not a url", WKNavigationActionPolicy::allow, {}}, // a request without an address
    };
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the app's own page" : "another page");
        auto browser = browserAt(own ? peerPage() : "https://example.com/");
        auto page = show(browser);
        for (const auto& c : cases) {
            const bool paymentApp = std::string_view(c.address).find("://upi") != std::string_view::npos;
            auto before = SystemOpener::shared().openedURLs();
            const auto decisions = page->decisions().size();
            const auto toasts = ToastCenter::shared().toasts().size();
            EXPECT_EQ(page->decide(c.address), c.policy) << c.address;
            EXPECT_EQ(page->decisions().size(), decisions + 1) << c.address; // answered once
            auto opened = SystemOpener::shared().openedURLs();
            opened.erase(opened.begin(), opened.begin() + static_cast<std::ptrdiff_t>(before.size()));
            EXPECT_EQ(opened, own || !paymentApp ? c.opened : std::vector<std::string>{}) << c.address;
            if (!own && paymentApp) {
                ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1) << c.address;
                EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::link_Cannot_Open());
            } else if (paymentApp && c.opened.empty()) { // nothing on the system takes it
                ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1) << c.address;
                EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::link_No_App());
            }
        }
        stack->popToRootViewController(false);
        drain();
    }
}

// Whose page is on screen is the page shown, whatever is loading meanwhile: the bar names it, a
// payment link is judged by it, and only it hears the sign-in notice; the page that finishes
// takes its place in all three at once.
TEST_F(WebViewControllerTest, WhosePageItIsIsThePageShownNotTheOneLoading)
{
    const auto hostShown = [this](WebViewController& browser) -> std::optional<std::string> {
        window->layoutIfNeeded();
        auto titleView = std::dynamic_pointer_cast<PageTitleView>(browser.navigationItem()->titleView());
        return titleView ? titleView->bottomLabel()->text() : std::nullopt;
    };
    auto browser = browserAt("https://news.example/a");
    auto page = show(browser);
    page->finishNavigation();
    EXPECT_EQ(hostShown(*browser), "news.example");

    UserManager::manager().update(server.issueToken("ann@example.com"));
    page->decide(peerPage()); // the app's own page, still loading
    const auto opened = SystemOpener::shared().openedURLs().size();
    EXPECT_EQ(page->decide("phonepe://upi/pay?pa=x"), WKNavigationActionPolicy::cancel);
    EXPECT_EQ(SystemOpener::shared().openedURLs().size(), opened) << "judged by the page of the internet shown";
    EXPECT_EQ(hostShown(*browser), "news.example");
    UserManager::manager().logout();
    UserManager::manager().update(server.issueToken("ann@example.com"));
    EXPECT_TRUE(signInNotices(*page).empty()) << "the page shown is not the app's own";

    page->finishNavigation();
    EXPECT_EQ(browser->navigationItem()->titleView(), nullptr) << "the app's own page: its title alone";
    EXPECT_EQ(page->decide("phonepe://upi/pay?pa=x"), WKNavigationActionPolicy::cancel);
    EXPECT_EQ(SystemOpener::shared().openedURLs().size(), opened + 1) << "handed to the system";

    page->decide("https://news.example/b"); // loading again, the app's own page still shown
    UserManager::manager().logout();
    UserManager::manager().update(server.issueToken("ann@example.com"));
    EXPECT_EQ(signInNotices(*page).size(), 1u) << "the app's own page, still shown, hears it";
    EXPECT_EQ(browser->navigationItem()->titleView(), nullptr);
}

// A link that fails leaves the page shown as it is, its title and history with it, and a toast
// says why: the network's failure, or an address that cannot be opened. Only a first page that
// cannot load shows the failure cover.
TEST_F(WebViewControllerTest, AFailedLinkKeepsThePageShownAndSaysWhy)
{
    auto browser = browserAt("https://news.example/reading");
    auto page = show(browser);
    page->setTitle("Reading");
    page->finishNavigation();
    const struct {
        int code;
        std::string told;
    } cases[] = {{NSURLErrorCannotConnectToHost, RS::load_Tip_NetError()},
                   {NSURLErrorTimedOut, RS::load_Tip_NetError()},
                   {NSURLErrorBadURL, RS::link_Cannot_Open()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto toasts = ToastCenter::shared().toasts().size();
        page->decide("https://news.example/next");
        page->failProvisionalNavigation({"NSURLErrorDomain", c.code, ""});
        drain();
        EXPECT_EQ(pageLoadView(*browser->webview()), nullptr) << "no failure cover";
        EXPECT_EQ(title(browser), "Reading");
        ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1);
        EXPECT_EQ(ToastCenter::shared().toasts().back().text, c.told);
    }

    auto first = browserAt("https://news.example/first");
    page = show(first);
    page->failProvisionalNavigation({"NSURLErrorDomain", NSURLErrorCannotConnectToHost, ""});
    drain();
    auto cover = pageLoadView(*first->webview());
    ASSERT_NE(cover, nullptr) << "a first page that cannot load";
    EXPECT_EQ(cover->textLabel()->text(), RS::load_Tip_NetError());
}

// The host under the title is the one the address names, as an address bar writes it: a number
// that is an IPv4 address as its dotted quad, a name in lower case.
TEST_F(WebViewControllerTest, TheHostUnderTheTitleIsInItsCanonicalForm)
{
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://16909060/", "1.2.3.4"},
        {"http://0x7f.1/a", "127.0.0.1"},
        {"https://PUBLIC.TEST/a", "public.test"},
        {"https://News.Example:8443/", "news.example:8443"},
        {"http://[2001:DB8:0:0::1]/", "[2001:db8::1]"},
    };
    for (const auto& c : cases) {
        auto browser = browserAt(c.address);
        show(browser)->finishNavigation();
        window->layoutIfNeeded();
        auto titleView = std::dynamic_pointer_cast<PageTitleView>(browser->navigationItem()->titleView());
        ASSERT_NE(titleView, nullptr) << c.address;
        EXPECT_EQ(titleView->bottomLabel()->text(), c.shown) << c.address;
        stack->popToRootViewController(false);
        drain();
    }
}

TEST_F(WebViewControllerTest, BackWalksThePageHistoryBeforeLeaving)
{
    auto browser = browserAt("https://example.com/");
    auto page = show(browser);
    auto back = browser->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(browser->prefersNavigationBarHidden());

    page->setCanGoBack(true);
    EXPECT_TRUE(browser->interactivePopDisabled());
    back->performAction();
    drain();
    EXPECT_EQ(page->goBackCount(), 1);
    EXPECT_EQ(stack->topViewController(), browser);

    page->setCanGoBack(false);
    EXPECT_FALSE(browser->interactivePopDisabled());
    back->performAction();
    drain();
    EXPECT_EQ(page->goBackCount(), 1);
    EXPECT_EQ(stack->topViewController(), home);
}

TEST_F(WebViewControllerTest, TheUserAgentEndsWithTheAppsMark)
{
    bundle()->setInfoValue("CFBundleShortVersionString", PlistValue(std::string("1.2.3")));
    struct Case {
        std::function<void(ScriptedWebEngine&)> script;
        std::string userAgent;
    };
    const Case cases[] = {
        {[](ScriptedWebEngine& page) { page.answerScriptForTesting("navigator.userAgent", Json("UA")); },
         "UA zimbrook_iOS/1.2.3"},
        {[](ScriptedWebEngine& page) { page.failScriptForTesting("navigator.userAgent", {"WKErrorDomain", 4, ""}); },
         " zimbrook_iOS/1.2.3"},
        {[](ScriptedWebEngine& page) { page.answerScriptForTesting("navigator.userAgent", Json(7)); },
         " zimbrook_iOS/1.2.3"},
    };
    for (const auto& c : cases) {
        auto browser = browserAt("https://example.com/");
        browser->loadViewIfNeeded();
        auto page = ScriptedWebEngine::of(*browser->webview());
        c.script(*page);
        // The load goes out at once, with the engine's own user agent.
        ASSERT_EQ(page->loads().size(), 1u);
        EXPECT_EQ(page->loads()[0].userAgent, ScriptedWebEngine::systemUserAgent);
        drain();
        EXPECT_EQ(page->userAgent(), c.userAgent);
    }

    bundle()->setInfoValue("CFBundleShortVersionString", std::nullopt);
    auto unversioned = browserAt("https://example.com/");
    unversioned->loadViewIfNeeded();
    auto page = ScriptedWebEngine::of(*unversioned->webview());
    drain();
    EXPECT_EQ(page->userAgent(), std::string(ScriptedWebEngine::systemUserAgent) + " zimbrook_iOS/1.0.0");

    // Gone before the answer: nothing is set, nothing breaks.
    auto gone = browserAt("https://example.com/");
    gone->loadViewIfNeeded();
    page = ScriptedWebEngine::of(*gone->webview());
    gone.reset();
    drain();
    EXPECT_EQ(page->userAgent(), ScriptedWebEngine::systemUserAgent);
}

TEST_F(WebViewControllerTest, RequestsIgnoreTheLocalCacheAndHtmlLoadsWithoutBase)
{
    auto page = show(browserAt("https://example.com/a?b=1"));
    ASSERT_EQ(page->loads().size(), 1u);
    const auto& request = page->loads()[0].request;
    EXPECT_EQ(request.url->absoluteString(), "https://example.com/a?b=1");
    EXPECT_EQ(request.cachePolicy, URLRequest::CachePolicy::reloadIgnoringLocalCacheData);
    EXPECT_EQ(request.timeoutInterval, 60);
    EXPECT_TRUE(request.httpShouldHandleCookies);

    auto html = make<WebViewController>(std::string("<p>scanned</p>"), "");
    page = show(html);
    ASSERT_EQ(page->loads().size(), 1u);
    EXPECT_EQ(page->loads()[0].kind, ScriptedWebEngine::Load::Kind::html);
    EXPECT_EQ(page->loads()[0].html, "<p>scanned</p>");
    EXPECT_FALSE(page->loads()[0].request.url.has_value());

    page = show(make<WebViewController>(std::string(), ""));
    EXPECT_TRUE(page->loads().empty());

    auto unseen = browserAt("https://example.com/");
    EXPECT_EQ(unseen->webview(), nullptr);
}

TEST_F(WebViewControllerTest, TheEndOfTheContentProcessReloadsOnce)
{
    auto page = show(browserAt("https://example.com/"));
    const auto toasts = ToastCenter::shared().toasts().size();
    page->terminate();
    drain();
    EXPECT_EQ(page->reloadCount(), 1);
    ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1);
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::page_Crashed_Reloaded());
}

// A page whose process stopped responding, passed its memory limit or crashed again soon would
// do it again: it is not loaded again by itself; the cover says why and loads it again on the
// person's tap, and Back leaves.
TEST_F(WebViewControllerTest, APageThatWouldEndAgainIsThePersonsToLoadAgainOrLeave)
{
    const struct {
        std::vector<ContentProcessEnd> ends;
        std::string told;
    } cases[] = {{{ContentProcessEnd::unresponsive}, RS::page_Not_Responding()},
                 {{ContentProcessEnd::outOfMemory}, RS::page_Out_Of_Memory()},
                 {{ContentProcessEnd::crashed, ContentProcessEnd::crashed}, RS::page_Crashed_Again()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        auto browser = browserAt("https://example.com/");
        auto page = show(browser);
        page->finishNavigation();
        for (const auto end : c.ends) {
            page->terminate(end);
            drain();
        }
        const int reloads = page->reloadCount();
        EXPECT_EQ(reloads, static_cast<int>(c.ends.size()) - 1) << "not loaded again by itself";
        auto cover = pageLoadView(*browser->webview());
        ASSERT_NE(cover, nullptr);
        EXPECT_EQ(cover->textLabel()->text(), c.told);
        ASSERT_FALSE(cover->actionButton()->isHidden());
        EXPECT_EQ(cover->actionButton()->currentTitle(), RS::load_Btn_Reload());
        synthetic_touches::tap(cover->actionButton());
        drain();
        EXPECT_EQ(page->reloadCount(), reloads + 1);
        EXPECT_EQ(pageLoadView(*browser->webview()), nullptr);
        stack->popViewController(false);
        drain();
    }
}

TEST_F(WebViewControllerTest, ACertificateThatFailsStopsThePage)
{
    auto browser = browserAt("https://self-signed.example/");
    auto page = show(browser);
    EXPECT_FALSE(browser->progressView()->isHidden());
    auto challenge = page->challenge(std::make_shared<SecTrust>("self-signed.example", "AB:CD", false));
    EXPECT_TRUE(challenge->answered);
    EXPECT_EQ(challenge->disposition, URLSessionAuthChallengeDisposition::performDefaultHandling);
    EXPECT_FALSE(challenge->accepted);
    EXPECT_TRUE(browser->progressView()->isHidden());
    EXPECT_FALSE(browser->webview()->isLoading());

    page->decide("https://valid.example/");
    EXPECT_TRUE(page->challenge(std::make_shared<SecTrust>("valid.example", "EF:01", true))->accepted);
}

// ---- the sign-in notice ----

class SignInNoticeTest : public WebViewControllerTest {};

TEST_F(SignInNoticeTest, OnlyTheAppsOwnPagesHearTheToken)
{
    auto own = browserAt(peerPage());
    auto ownPage = show(own);
    auto foreign = show(browserAt("https://elsewhere.example/"));
    auto scanned = show(make<WebViewController>(std::string("<p>hello</p>"), ""));
    auto top = browserAt(peerPage());
    auto topPage = show(top);
    auto released = browserAt(peerPage());
    auto releasedPage = show(released);
    stack->popViewController(false);
    drain();
    released.reset();

    const auto token = server.issueToken("ann@example.com");
    UserManager::manager().update(token);

    // The page hidden under other screens is told as well as the one on top, each once.
    for (const auto& page : {ownPage, topPage}) {
        auto calls = signInNotices(*page);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(tokenOfNotice(calls[0]), token);
    }
    EXPECT_TRUE(signInNotices(*foreign).empty());
    EXPECT_TRUE(signInNotices(*scanned).empty());
    EXPECT_TRUE(signInNotices(*releasedPage).empty());

    // A page that has moved on to another site is no longer told.
    ownPage->decide("https://elsewhere.example/next");
    UserManager::manager().logout();
    UserManager::manager().update(server.issueToken("ann@example.com"));
    EXPECT_EQ(signInNotices(*ownPage).size(), 1u);
    EXPECT_EQ(signInNotices(*topPage).size(), 2u);
}

TEST_F(SignInNoticeTest, ATokenArrivesUnchangedWhateverItHolds)
{
    auto page = show(browserAt(peerPage()));
    const std::string token = "a`b${x}\"c\\d\ne\xE2\x80\xA8/f')";
    UserManager::manager().update(token);
    auto calls = signInNotices(*page);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(tokenOfNotice(calls[0]), token);
}

// ---- panels ----

TEST_F(WebViewControllerTest, PanelsShowAsSystemAlertsAndAnswerThePage)
{
    auto page = show(browserAt("https://example.com/"));

    // Each panel a while after the last one's answer, as a person's page shows them.
    const auto aWhileLater = [] { RunLoop::main().advance(WebViewController::kPanelsApartSeconds); };
    auto shown = page->firePanel(Panel::alert, "Saved");
    drain();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), "Saved");
    EXPECT_EQ(alert()->actions().size(), 1u);
    EXPECT_FALSE(shown->answered);
    EXPECT_TRUE(alert()->tapActionForTesting("Got it！"));
    drain();
    EXPECT_TRUE(shown->answered);

    for (const auto& [button, answer] : {std::pair{"Cancel", false}, std::pair{"Confirm", true}}) {
        aWhileLater();
        auto confirm = page->firePanel(Panel::confirm, "Delete?");
        drain();
        ASSERT_NE(alert(), nullptr);
        EXPECT_TRUE(alert()->tapActionForTesting(button));
        drain();
        EXPECT_TRUE(confirm->answered);
        EXPECT_EQ(confirm->confirmed, answer) << button;
    }

    struct PromptCase {
        std::optional<std::string> defaultText;
        std::function<void(UITextField&)> edit;
        std::string answer;
    };
    const PromptCase prompts[] = {
        {"Ann", nullptr, "Ann"},
        {"Ann", [](UITextField& field) { field.setText(""); }, ""},
        {std::nullopt, nullptr, ""},
        {std::nullopt, [](UITextField& field) { field.typeForTesting("Bo"); }, "Bo"},
    };
    for (const auto& c : prompts) {
        aWhileLater();
        auto prompt = page->firePanel(Panel::prompt, "Name", c.defaultText);
        drain();
        ASSERT_NE(alert(), nullptr);
        ASSERT_EQ(alert()->textFields().size(), 1u);
        auto& field = *alert()->textFields()[0];
        EXPECT_EQ(field.placeholder(), "Name");
        EXPECT_EQ(alert()->message(), "Name"); // the question in sight, whatever fills the field
        if (c.edit) {
            c.edit(field);
        }
        EXPECT_TRUE(alert()->tapActionForTesting("Confirm"));
        drain();
        EXPECT_TRUE(prompt->answered);
        EXPECT_EQ(prompt->text, c.answer);
    }
    // Cancel answers no text, as a browser's does.
    aWhileLater();
    auto cancelled = page->firePanel(Panel::prompt, "Name", "Ann");
    drain();
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(alert()->tapActionForTesting("Cancel"));
    drain();
    EXPECT_TRUE(cancelled->answered);
    EXPECT_FALSE(cancelled->text.has_value());
}

// A page that opens panel after panel (a loop of alerts) shows a few; the rest are answered
// unseen, the person told once, and the page may show panels again after a quiet while.
TEST_F(WebViewControllerTest, APageThatOpensPanelAfterPanelShowsAFew)
{
    auto page = show(browserAt("https://example.com/"));
    const auto toasts = ToastCenter::shared().toasts().size();
    const auto answerShown = [&] {
        drain();
        auto shown = alert();
        if (shown) {
            shown->tapActionForTesting(shown->actions().front()->title().value_or(""));
            drain();
        }
        return shown != nullptr;
    };
    for (int i = 0; i < WebViewController::kPanelsInARow; ++i) {
        auto note = page->firePanel(Panel::alert, "Again " + std::to_string(i));
        EXPECT_TRUE(answerShown()) << i;
        EXPECT_TRUE(note->answered);
    }
    for (int i = 0; i < 5; ++i) {
        auto unseen = page->firePanel(Panel::confirm, "More?");
        EXPECT_TRUE(unseen->answered) << i;
        EXPECT_FALSE(unseen->confirmed);
        EXPECT_FALSE(answerShown()) << i;
    }
    ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1);
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::page_Too_Many_Dialogs());

    RunLoop::main().advance(WebViewController::kPanelsApartSeconds);
    auto later = page->firePanel(Panel::alert, "Later");
    EXPECT_TRUE(answerShown());
    EXPECT_TRUE(later->answered);
}

// Back with a page's panel up (the desktop's Escape, a journey's back) answers the panel as
// dismissed and goes on back: a step of the page's history, else out of the screen. Before, the
// panel in front took no Back ("nothing to go back from").
TEST_F(WebViewControllerTest, BackWithAPanelUpAnswersItAsDismissedAndGoesBack)
{
    struct Case {
        Panel kind;
        bool canGoBack;
    };
    for (const auto& [kind, canGoBack] : {Case{Panel::alert, true}, Case{Panel::confirm, false}, Case{Panel::prompt, true}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto browser = browserAt("https://example.com/");
        auto page = show(browser);
        page->setCanGoBack(canGoBack);
        auto panel = page->firePanel(kind, "Sure?", "Ann");
        drain();
        ASSERT_NE(alert(), nullptr);
        EXPECT_TRUE(alert()->goBackWithin());
        drain();
        EXPECT_TRUE(panel->answered);
        EXPECT_FALSE(panel->confirmed);
        EXPECT_FALSE(panel->text.has_value());
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(page->goBackCount(), canGoBack ? 1 : 0);
        EXPECT_EQ(stack->topViewController(), canGoBack ? browser : home);
        stack->setViewControllers({home}, false);
        drain();
    }
}

TEST_F(WebViewControllerTest, APrintAndAPageThatKeepsLoadingItselfAreTold)
{
    auto browser = browserAt("https://example.com/");
    auto page = show(browser);
    page->finishNavigation();
    const auto toasts = ToastCenter::shared().toasts().size();
    page->askToPrint();
    drain();
    ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1);
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::page_Cannot_Print());

    // Stopped after the page was shown: a word, the page stays.
    page->decide("https://example.com/again");
    page->failNavigation({"NSURLErrorDomain", NSURLErrorHTTPTooManyRedirects, "too many"});
    drain();
    ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 2);
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::page_Loads_Itself());
    EXPECT_EQ(pageLoadView(*browser->webview()), nullptr);

    // Stopped before any page was shown: the cover says so and loads it again.
    auto first = browserAt("https://example.com/loop");
    auto looping = show(first);
    looping->failNavigation({"NSURLErrorDomain", NSURLErrorHTTPTooManyRedirects, "too many"});
    drain();
    auto cover = pageLoadView(*first->webview());
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->textLabel()->text(), RS::page_Loads_Itself());
    EXPECT_EQ(cover->actionButton()->currentTitle(), RS::load_Btn_Reload());
}

TEST_F(WebViewControllerTest, APanelThatCannotBeShownIsAnsweredAtOnce)
{
    auto browser = browserAt("https://example.com/");
    auto page = show(browser);
    auto busy = make<UIAlertController>("Busy", "", UIAlertControllerStyle::alert);
    browser->present(busy, false);
    drain();

    SystemLogCapture log;
    auto confirm = page->firePanel(Panel::confirm, "Delete?");
    auto prompt = page->firePanel(Panel::prompt, "Name", "Ann");
    auto note = page->firePanel(Panel::alert, "Saved");
    EXPECT_TRUE(confirm->answered);
    EXPECT_FALSE(confirm->confirmed);
    EXPECT_TRUE(prompt->answered);
    EXPECT_FALSE(prompt->text.has_value());
    EXPECT_TRUE(note->answered);
    EXPECT_EQ(stack->presentedViewController(), busy);

    // No screen at all to show it on.
    busy->dismiss(false);
    drain();
    window->setRootViewController(nullptr);
    auto orphan = page->firePanel(Panel::confirm, "Anyone?");
    EXPECT_TRUE(orphan->answered);
    EXPECT_FALSE(orphan->confirmed);
}

TEST_F(WebViewControllerTest, APanelStillOpenIsAnsweredWhenTheBrowserGoes)
{
    auto browser = browserAt("https://example.com/");
    auto page = show(browser);
    auto confirm = page->firePanel(Panel::confirm, "Leave?");
    drain();
    ASSERT_NE(alert(), nullptr);

    std::weak_ptr<WebViewController> watch = browser;
    browser.reset();
    stack->popViewController(false);
    drain();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(confirm->answered);
    EXPECT_FALSE(confirm->confirmed);
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(alert()->tapActionForTesting("Confirm")); // too late: the page heard its answer
    drain();
    EXPECT_FALSE(confirm->confirmed);
}

// ---- the bridge's names, closing and release ----

TEST_F(WebViewControllerTest, TheBridgeNamesAreRegisteredWhileTheScreenIsShown)
{
    SystemLogCapture log;
    auto browser = browserAt("https://example.com/");
    show(browser);
    std::vector<std::string> all;
    for (auto name : allCases<CommonBridge>()) {
        all.emplace_back(rawValue(name));
    }
    EXPECT_EQ(all.size(), 29u);
    EXPECT_EQ(names(browser), all);

    stack->pushViewController(make<BaseViewController>(), false);
    drain();
    EXPECT_TRUE(names(browser).empty());
    stack->popViewController(false);
    drain();
    EXPECT_EQ(names(browser), all);
    EXPECT_TRUE(log.lines().empty()); // no name registered twice

    // Every name reaches the page's screen; others do not exist.
    auto page = ScriptedWebEngine::of(*browser->webview());
    std::vector<std::string> heard;
    browser->didReceiveMessageBlock = [&](const WKScriptMessage& message) { heard.push_back(message.name); };
    EXPECT_TRUE(page->postMessage("getToken", Json::object()));
    EXPECT_FALSE(page->postMessage("nope", Json::object()));
    EXPECT_THAT(heard, ElementsAre("getToken"));
}

TEST_F(WebViewControllerTest, CloseTakesTheScreenOutOfItsStackWhereverItIs)
{
    auto browser = browserAt("https://example.com/");
    auto page = show(browser);
    EXPECT_TRUE(page->postMessage("close", Json::object())); // from the top
    drain();
    EXPECT_EQ(stack->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{home}));
    EXPECT_TRUE(names(browser).empty());

    // From the middle: WebKit hands the message on as it would for a page still running there.
    auto middle = browserAt("https://example.com/");
    show(middle);
    auto next = make<BaseViewController>();
    stack->pushViewController(next, false);
    drain();
    auto contents = middle->webview()->configuration()->userContentController;
    middle->userContentController(*contents, WKScriptMessage{"close", Json::object(), middle->webview(), {}, {}});
    EXPECT_EQ(stack->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{home, next}));
    EXPECT_EQ(stack->topViewController(), next);

    // Outside a stack it only loses its names.
    auto alone = browserAt("https://example.com/");
    alone->loadViewIfNeeded();
    alone->viewWillAppear(false);
    EXPECT_EQ(names(alone).size(), 29u);
    contents = alone->webview()->configuration()->userContentController;
    alone->userContentController(*contents, WKScriptMessage{"close", Json::object(), alone->webview(), {}, {}});
    EXPECT_TRUE(names(alone).empty());
}

TEST_F(WebViewControllerTest, ABrowserThatLeavesIsReleasedWithNoNameLeft)
{
    struct Case {
        const char* how;
        std::function<void(WebViewController&)> leave;
    };
    const Case cases[] = {
        {"popped", [&](WebViewController&) { stack->popViewController(true); }},
        {"closed from the middle",
         [&](WebViewController& browser) {
             stack->pushViewController(make<BaseViewController>(), false);
             drain();
             auto contents = browser.webview()->configuration()->userContentController;
             browser.userContentController(*contents, WKScriptMessage{"close", Json::object(), {}, {}, {}});
         }},
        {"dropped by a root swap",
         [&](WebViewController&) {
             window->setRootViewController(make<UIViewController>());
             stack.reset(); // the fixture's own hold
         }},
    };
    for (const auto& c : cases) {
        home = make<BaseViewController>();
        stack = make<BaseNavigationViewController>(home);
        window->setRootViewController(stack);
        drain();
        auto browser = browserAt(peerPage());
        auto page = show(browser);
        auto contents = browser->webview()->configuration()->userContentController;
        std::weak_ptr<WebViewController> watch = browser;
        auto closed = std::make_shared<bool>(false);
        browser->didCloseBlock = [closed] { *closed = true; };
        c.leave(*browser);
        browser.reset();
        drain();
        EXPECT_TRUE(watch.expired()) << c.how;
        EXPECT_TRUE(*closed) << c.how;
        EXPECT_TRUE(contents->handlerNames().empty()) << c.how;
        // A released browser hears no sign-in.
        UserManager::manager().update("token-" + std::string(c.how));
        EXPECT_TRUE(page->evaluatedScripts().size() == 1u) << c.how; // the user-agent script only
        UserManager::manager().logout();
    }
}

// Only web addresses are loaded: a local file, a script, or an address without a host leaves
// the network-error cover over an empty page, and the engine is never asked for it.
TEST_F(WebViewControllerTest, OnlyWebAddressesAreLoaded)
{
    const struct {
        const char* address;
        bool loads;
    } cases[] = {
        {"https://example.com/", true},  {"HTTP://example.com/a?b=1", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},  {"data:text/html,hi", false},      {"ftp://example.com/x", false},
        {"http:///etc/passwd", false},   {"about:blank", false},            {"/relative/page", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto address = URL::fromString(c.address);
        ASSERT_TRUE(address);
        auto browser = make<WebViewController>(*address, "");
        auto page = show(browser);
        EXPECT_EQ(page->loads().size(), c.loads ? 1u : 0u);
        auto cover = pageLoadView(*browser->webview());
        EXPECT_EQ(cover != nullptr, !c.loads);
        if (cover) {
            EXPECT_EQ(cover->textLabel()->text(), RS::load_Tip_NetError());
        }
        stack->popToRootViewController(false);
        drain();
    }
}

// Signed in, one of the app's own pages is asked for with the person's token (a page of their
// own things, a card's progress, shows them); a page of any other origin is not, nor is any
// page while nobody is signed in. Each is asked for in the app's language.
TEST_F(WebViewControllerTest, OnlyTheAppsOwnPagesAreAskedForWithTheToken)
{
    // The named field of the request the browser's page was loaded with, "(none)" without one.
    const auto field = [&](const std::string& address, const std::string& name) {
        auto page = show(browserAt(address));
        EXPECT_EQ(page->loads().size(), 1u);
        std::string value = "(none)";
        for (const auto& [key, text] : page->loads().at(0).request.allHTTPHeaderFields) {
            value = key == name ? text : value;
        }
        return value;
    };

    EXPECT_EQ(field(peerPage(), "Authorization"), "(none)") << "nobody signed in";
    EXPECT_EQ(field(peerPage(), "Accept-Language"), Localized::manager().currentLanguage());
    signInAs("ann@example.com");
    ASSERT_FALSE(UserManager::manager().token().empty());
    EXPECT_EQ(field(peerPage(), "Authorization"), "Bearer " + UserManager::manager().token());
    EXPECT_EQ(field("https://elsewhere.example/mobile_web/page.html", "Authorization"), "(none)")
        << "another origin hears no token";
    EXPECT_EQ(field("http://127.0.0.1:9/mobile_web/page.html", "Authorization"), "(none)")
        << "nor another port of the peer's host";
}

// Where the engine draws the page, the browser gives the page's view its own words for a system
// that cannot keep a web page apart from the app, shown in place of the platform's.
TEST_F(WebViewControllerTest, ThePageViewIsGivenTheAppsNoticeForASystemThatCannotKeepPagesApart)
{
    const auto before = WKWebView::engineMaker();
    auto engine = std::make_shared<DrawingScriptedEngine>();
    WKWebView::setEngineMaker([engine] { return engine; });
    auto browser = browserAt("https://example.com/");
    show(browser);
    WKWebView::setEngineMaker(before);
    EXPECT_EQ(browser->webview()->pageView(), engine->view);
    EXPECT_EQ(engine->view->notice, RS::page_Not_Kept_Apart());
}

// The browser on WebKit, the running app's engine, with real pages from the peer.
class RealPageBrowserTest : public WebViewControllerTest {
protected:
    // Shows the browser and waits until its page is shown (its text on screen) or its failure
    // cover is.
    void showLoaded(const std::shared_ptr<WebViewController>& browser)
    {
        stack->pushViewController(browser, true);
        drain();
        ASSERT_TRUE(waitFor([&] {
            return !browser->webview()->isLoading() &&
                   (pageLoadView(*browser->webview()) || !pageTexts(*browser->webview()).empty());
        }));
        drain();
    }

    RealPages real;
};

// A page that loads shows its own title, read by the engine from the page; one that cannot
// load shows the network-error cover over the web view.
TEST_F(RealPageBrowserTest, APageThatLoadsShowsItsTitleAndOneThatCannotTheCover)
{
    server.script("GET", "/mobile_web/page.html",
                  Answer::raw(200, "<html><head><title>\n  Fees &amp; limits\n</title></head><body>Hi</body></html>"));
    auto browser = browserAt(peerPage(), "Loading");
    showLoaded(browser);
    EXPECT_EQ(title(browser), "Fees & limits");
    EXPECT_EQ(pageLoadView(*browser->webview()), nullptr);
    EXPECT_TRUE(browser->progressView()->isHidden());

    auto closed = browserAt("http://127.0.0.1:9/help", "Help");
    showLoaded(closed);
    auto cover = pageLoadView(*closed->webview());
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->textLabel()->text(), RS::load_Tip_NetError());
    EXPECT_TRUE(closed->progressView()->isHidden());

    // A page of HTML text: its title, or the given one where it has none.
    const struct {
        const char* html;
        const char* title;
    } texts[] = {{"<title>Scanned &lt;code&gt;</title><p>x</p>", "Scanned <code>"}, {"<p>No title</p>", "given"}};
    for (const auto& text : texts) {
        SCOPED_TRACE(text.html);
        auto page = make<WebViewController>(std::string(text.html), "given");
        showLoaded(page);
        EXPECT_EQ(title(page), text.title);
        EXPECT_EQ(pageLoadView(*page->webview()), nullptr);
    }
}

} // namespace
