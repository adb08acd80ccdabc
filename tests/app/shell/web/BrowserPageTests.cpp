// The in-app browser on WebKit, the running app's engine, against the server peer over
// loopback: the peer's own pages in the app's language, a link followed through the navigation
// policy and back, links that cannot be opened, and whose page a page of another origin is.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/RealPages.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/ClosedPort.hpp"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class BrowserPageTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        home = make<BaseViewController>();
        stack = make<BaseNavigationViewController>(home);
        window->setRootViewController(stack);
        drain();
    }

    // Opens the browser at the address and waits until its page has loaded or failed.
    std::shared_ptr<WebViewController> open(const std::string& address)
    {
        auto browser = make<WebViewController>(*URL::fromString(address), "");
        stack->pushViewController(browser, true);
        drain();
        settle(browser);
        return browser;
    }
    // Waits until the page is shown (its text on screen) or its failure cover is.
    void settle(const std::shared_ptr<WebViewController>& browser)
    {
        EXPECT_TRUE(waitFor([&] {
            return !browser->webview()->isLoading() &&
                   (pageLoadView(*browser->webview()) || !pageTexts(*browser).empty());
        }));
        drain();
        window->layoutIfNeeded();
    }
    std::string peer(const std::string& path) const { return server.baseURL() + path; }
    static std::vector<std::string> pageTexts(const WebViewController& browser)
    {
        return ::pageTexts(*browser.webview());
    }
    // The page's text on screen, once WebKit shows it there: its runs are read again after each
    // new picture (a scroll's among them).
    std::shared_ptr<UILabel> shown(const std::string& text)
    {
        EXPECT_TRUE(waitFor([&] { return findLabel(window, text) != nullptr; })) << text;
        return findLabel(window, text);
    }

    RealPages real;
    std::shared_ptr<BaseViewController> home;
    std::shared_ptr<BaseNavigationViewController> stack;
};

// The peer's About Us and the steps of a card type, each in the app's language, drawn under the
// page's title: their texts are on screen as any other texts are.
TEST_F(BrowserPageTest, ThePeersPagesAreDrawnInTheAppsLanguage)
{
    const struct {
        const char* language;
        const char* aboutHeading;
        const char* progressTitle;
    } cases[] = {{"en", "About Us", "Card progress"}, {"zh-Hans", "关于我们", "卡片进度"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Localized::manager().setLanguage(c.language);

        auto about = open(WebUrls::about());
        const auto aboutTexts = pageTexts(*about);
        EXPECT_THAT(aboutTexts, Contains(c.aboutHeading));
        EXPECT_GE(aboutTexts.size(), 2u) << "the heading and what it says";
        ASSERT_NE(findLabel(window, c.aboutHeading), nullptr);
        galleryPicture(*window, PlatformTest::home(), std::string("about-us-") + c.language);

        auto type = open(WebUrls::progress(std::nullopt, "VIRTUAL"));
        EXPECT_EQ(type->navigationItem()->title(), c.progressTitle);
        const auto texts = pageTexts(*type);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.progressTitle) << "the page's heading comes first";
        EXPECT_GE(texts.size(), 6u) << "a note and the type's steps";
        galleryPicture(*window, PlatformTest::home(), std::string("progress-type-") + c.language);
        stack->popToRootViewController(false);
        drain();
    }
}

// A tapped link asks the navigation policy and loads when it allows, with the back history:
// back shows the page before, then leaves the screen. A link the app hands to the system is not
// loaded.
TEST_F(BrowserPageTest, ATappedLinkIsFollowedAndBackReturns)
{
    server.script("GET", "/mobile_web/page.html",
                  Answer::raw(200, "<title>First</title><h1>First</h1><p><a href=\"next.html\">Next page</a></p>"
                                   "<p><a href=\"tel:123\">Call us</a></p>"));
    server.script("GET", "/mobile_web/next.html", Answer::raw(200, "<title>Second</title><h1>Second page</h1>"));
    auto browser = open(peer("/mobile_web/page.html"));
    EXPECT_THAT(pageTexts(*browser), ElementsAre("First", "Next page", "Call us"));

    synthetic_touches::tap(shown("Call us"));
    ASSERT_TRUE(waitFor([] { return !SystemOpener::shared().openedURLs().empty(); }));
    settle(browser);
    EXPECT_EQ(SystemOpener::shared().openedURLs().back(), "tel:123") << "handed to the system";
    EXPECT_THAT(pageTexts(*browser), ElementsAre("First", "Next page", "Call us"));

    synthetic_touches::tap(shown("Next page"));
    ASSERT_TRUE(waitFor([&] { return browser->navigationItem()->title() == "Second"; }));
    settle(browser);
    EXPECT_EQ(browser->webview()->url()->absoluteString(), peer("/mobile_web/next.html"));
    EXPECT_EQ(server.received().back().header("Accept-Language"), Localized::manager().currentLanguage())
        << "a followed link is asked for in the app's language";
    EXPECT_THAT(pageTexts(*browser), ElementsAre("Second page"));
    EXPECT_EQ(browser->navigationItem()->title(), "Second");
    EXPECT_TRUE(browser->interactivePopDisabled()) << "the page can go back";

    auto back = browser->navigationItem()->leftBarButtonItem();
    back->performAction();
    ASSERT_TRUE(waitFor([&] { return browser->navigationItem()->title() == "First"; }));
    settle(browser);
    EXPECT_EQ(stack->topViewController(), browser);
    EXPECT_THAT(pageTexts(*browser), ElementsAre("First", "Next page", "Call us"));
    EXPECT_EQ(browser->navigationItem()->title(), "First");
    EXPECT_FALSE(browser->interactivePopDisabled());
    back->performAction();
    drain();
    EXPECT_EQ(stack->topViewController(), home);
}

// Another app starts only at a person's tap on the page itself, and nothing a page sends is
// saved: a page's own script that goes to a telephone link starts nothing, nor does a tap on one
// inside a frame of the page (another site's, say), while the same tap on the page's own link
// does; a file sent as an attachment (to a script's navigation or to a tap) is not downloaded;
// the person is told, and the page stays.
TEST_F(BrowserPageTest, AScriptStartsNoOtherAppAndNoFileIsDownloaded)
{
    Answer file = Answer::raw(200, "private bytes", "application/octet-stream");
    file.headers.emplace_back("Content-Disposition", "attachment; filename=\"report.bin\"");
    server.script("GET", "/mobile_web/report.bin", file);
    Answer page = Answer::raw(200, "<h1>a page</h1>");
    page.headers.emplace_back("Content-Disposition", "attachment; filename=\"page.html\"");
    server.script("GET", "/mobile_web/saved.html", page);
    server.script("GET", "/mobile_web/caller.html",
                  Answer::raw(200, "<title>Caller</title><h1>Caller</h1><p><a href=\"saved.html\">Save</a></p>"
                                   "<script>onload = () => { location.href = 'tel:999'; document.title = 'Called'; };"
                                   "</script>"));
    server.script("GET", "/mobile_web/sender.html",
                  Answer::raw(200, "<title>Sender</title><h1>Sender</h1><script>location.href = 'report.bin';</script>"));
    const auto opened = SystemOpener::shared().openedURLs().size();
    auto caller = open(peer("/mobile_web/caller.html"));
    ASSERT_TRUE(waitFor([&] { return caller->navigationItem()->title() == "Called"; }));
    // A tap on a file: refused and said (the telephone link was asked long before).
    auto toasts = ToastCenter::shared().toasts().size();
    synthetic_touches::tap(shown("Save"));
    ASSERT_TRUE(waitFor([&] { return ToastCenter::shared().toasts().size() > toasts; }));
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::download_Refused());
    settle(caller);
    EXPECT_EQ(caller->navigationItem()->title(), "Called");
    EXPECT_EQ(SystemOpener::shared().openedURLs().size(), opened) << "a script's telephone link starts nothing";

    toasts = ToastCenter::shared().toasts().size();
    auto sender = open(peer("/mobile_web/sender.html"));
    ASSERT_TRUE(waitFor([&] { return ToastCenter::shared().toasts().size() > toasts; }));
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::download_Refused());
    EXPECT_EQ(sender->navigationItem()->title(), "Sender");
    EXPECT_EQ(SystemOpener::shared().openedURLs().size(), opened);

    // Under the page's own telephone link, two frames of 120 points, each a telephone link
    // throughout: one that runs scripts, then one that runs none (which opens its link as a new
    // window: WebKit keeps such a frame itself from another app).
    const auto frame = [](const std::string& link) {
        return Answer::raw(200, "<body style=\"margin:0\"><a href=\"tel:555\" " + link +
                                    " style=\"display:block;height:120px\">Call the frame</a></body>");
    };
    const std::string box = "style=\"display:block;width:300px;height:120px;border:0\"";
    server.script("GET", "/mobile_web/framed.html",
                  Answer::raw(200, "<title>Framed</title><h1>Framed</h1><p><a href=\"tel:123\">Call us</a></p>"
                                   "<iframe src=\"frame.html\" " + box + "></iframe>"
                                   "<iframe src=\"closed.html\" sandbox=\"allow-same-origin allow-popups\" " + box +
                                   "></iframe><p><a href=\"next.html\">Next page</a></p>"));
    server.script("GET", "/mobile_web/frame.html", frame(""));
    server.script("GET", "/mobile_web/closed.html", frame("target=\"_blank\""));
    server.script("GET", "/mobile_web/next.html", Answer::raw(200, "<title>Second</title><h1>Second page</h1>"));
    auto framed = open(peer("/mobile_web/framed.html"));
    ASSERT_THAT(pageTexts(*framed), ElementsAre("Framed", "Call us", "Next page"));
    synthetic_touches::tap(shown("Call us"));
    ASSERT_TRUE(waitFor([&] { return SystemOpener::shared().openedURLs().size() > opened; }));
    settle(framed);
    EXPECT_EQ(SystemOpener::shared().openedURLs().back(), "tel:123") << "a tap on the page's own link";
    // The frames begin a paragraph's margin (16 points) under the link's line. The frame with no
    // scripts first: right after a tap on the page itself.
    auto call = shown("Call us");
    const CGRect line = call->convertRect(call->bounds(), window.get());
    for (const double frameTop : {120.0, 0.0}) {
        SCOPED_TRACE(frameTop);
        synthetic_touches::tapAt(window, {line.midX(), line.maxY() + 16 + frameTop + 60});
        drain();
        settle(framed);
        EXPECT_EQ(SystemOpener::shared().openedURLs().size(), opened + 1) << "a tap inside a frame starts no other app";
        EXPECT_EQ(framed->navigationItem()->title(), "Framed");
    }
    synthetic_touches::tap(shown("Next page"));
    ASSERT_TRUE(waitFor([&] { return framed->navigationItem()->title() == "Second"; })) << "the page is still usable";
}

// A link to a server that is not there keeps the page as it is and tells the person; so does a
// link to a port browsers never reach (9), which WebKit drops without a word.
TEST_F(BrowserPageTest, ALinkToAServerThatIsNotThereKeepsThePageAndSaysSo)
{
    for (const int port : {closedPort(), 9}) {
        SCOPED_TRACE(port);
        const std::string gone = "http://127.0.0.1:" + std::to_string(port) + "/next.html";
        server.script("GET", "/mobile_web/page.html",
                      Answer::raw(200, "<title>First</title><h1>First</h1><p><a href=\"" + gone + "\">Next page</a></p>"));
        auto browser = open(peer("/mobile_web/page.html"));
        const auto toasts = ToastCenter::shared().toasts().size();
        synthetic_touches::tap(shown("Next page"));
        ASSERT_TRUE(waitFor([&] { return ToastCenter::shared().toasts().size() > toasts; }));
        settle(browser);
        EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::load_Tip_NetError());
        EXPECT_EQ(pageLoadView(*browser->webview()), nullptr) << "no failure cover over the page";
        EXPECT_EQ(browser->navigationItem()->title(), "First");
        EXPECT_THAT(pageTexts(*browser), ElementsAre("First", "Next page"));
        stack->popToRootViewController(false);
        drain();
    }
}

// Back, by the page's arrow or as Escape and a journey's back ask the screen (goBackWithin),
// goes one page back while there is one, and then leaves the browser. A page followed from a
// scrolled one starts at its top.
TEST_F(BrowserPageTest, BackReturnsToWhereTheReaderLeftThePageThenLeaves)
{
    std::string first = "<title>First</title><h1>Top</h1>";
    for (int i = 0; i < 60; ++i) {
        first += "<p>Line " + std::to_string(i) + "</p>";
    }
    first += "<p><a href=\"next.html\">Next page</a></p>";
    const struct {
        const char* road;
        std::function<void(WebViewController&)> back;
    } roads[] = {
        {"the arrow", [](WebViewController& browser) { browser.navigationItem()->leftBarButtonItem()->performAction(); }},
        {"Escape", [&](WebViewController& browser) {
             if (!browser.goBackWithin()) {
                 stack->popViewController(true);
             }
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        server.script("GET", "/mobile_web/first.html", Answer::raw(200, first));
        server.script("GET", "/mobile_web/next.html",
                      Answer::raw(200, "<title>Second</title><h1>Second page</h1><p><a href=\"last.html\">Last</a></p>"));
        server.script("GET", "/mobile_web/last.html", Answer::raw(200, "<h1>Last page</h1>"));
        auto browser = open(peer("/mobile_web/first.html"));
        auto scroll = browser->webview()->scrollView();
        ASSERT_TRUE(waitFor([&] { return scroll->contentSize().height > 2 * scroll->bounds().height(); }));
        synthetic_touches::pan(scroll, {0, -scroll->contentSize().height});
        drain();
        ASSERT_GT(scroll->contentOffset().y, 500);
        const CGFloat left = scroll->contentOffset().y;
        synthetic_touches::tap(shown("Next page"));
        ASSERT_TRUE(waitFor([&] { return browser->navigationItem()->title() == "Second"; }));
        settle(browser);
        EXPECT_THAT(pageTexts(*browser), ElementsAre("Second page", "Last"));
        EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 0})) << "a new page starts at its top";
        synthetic_touches::tap(shown("Last"));
        ASSERT_TRUE(waitFor([&] { return pageTexts(*browser) == std::vector<std::string>{"Last page"}; }));
        settle(browser);

        road.back(*browser);
        ASSERT_TRUE(waitFor([&] { return browser->navigationItem()->title() == "Second"; }));
        settle(browser);
        EXPECT_THAT(pageTexts(*browser), ElementsAre("Second page", "Last"));
        road.back(*browser);
        ASSERT_TRUE(waitFor([&] { return browser->navigationItem()->title() == "First"; }));
        settle(browser);
        EXPECT_EQ(stack->topViewController(), browser);
        EXPECT_NEAR(scroll->contentOffset().y, left, 1) << "back where the reader left it";
        EXPECT_THAT(pageTexts(*browser), Contains("Next page"));

        road.back(*browser);
        drain();
        EXPECT_EQ(stack->topViewController(), home) << "no page before the first: the browser is left";
    }
}

// A link to a scheme nothing here opens, or one the server redirects to such a scheme, keeps the
// page as it is (no failure cover, the same address) and tells the person. (A link or redirect
// of a web page to a local file WebKit refuses by itself.)
TEST_F(BrowserPageTest, ALinkThatCannotBeOpenedKeepsThePageAndSaysSo)
{
    server.script("GET", "/mobile_web/links.html",
                  Answer::raw(200, "<title>Links</title><p><a href=\"vorlix-unknown:thing\">Odd scheme</a></p>"
                                   "<p><a href=\"to-odd\">Moved to a scheme</a></p>"));
    server.script("GET", "/mobile_web/to-odd", Answer::redirect(302, "vorlix-unknown:thing"));
    auto browser = open(peer("/mobile_web/links.html"));
    const std::vector<std::string> texts = {"Odd scheme", "Moved to a scheme"};
    ASSERT_NE(shown(texts.back()), nullptr);
    EXPECT_EQ(pageTexts(*browser), texts);
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto toasts = ToastCenter::shared().toasts().size();
        synthetic_touches::tap(shown(text));
        ASSERT_TRUE(waitFor([&] { return ToastCenter::shared().toasts().size() > toasts; }));
        settle(browser);
        EXPECT_EQ(pageTexts(*browser), texts);
        EXPECT_EQ(pageLoadView(*browser->webview()), nullptr) << "no failure cover";
        EXPECT_EQ(browser->webview()->url()->absoluteString(), peer("/mobile_web/links.html"));
        EXPECT_EQ(browser->navigationItem()->title(), "Links");
        ASSERT_GT(ToastCenter::shared().toasts().size(), toasts);
        EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::link_Cannot_Open());
    }
}

// A page that is not the app's own says whose it is: its host under its title in the bar, as a
// phone browser's sheet shows it, so that a page titled "Sign in" cannot pass for the app. From
// it no payment app is opened: the page stays and says the link cannot be opened. The app's own
// pages show their title alone. (That a page of the internet reaches no local address is
// WebKit's request hooks' work, tested with the engine.)
TEST_F(BrowserPageTest, APageOfAnotherOriginShowsItsHostAndOpensNoPaymentApp)
{
    DevServer outside;
    outside.start();
    const std::string host = "127.0.0.1:" + std::to_string(outside.port());
    outside.script("GET", "/signin.html",
                   Answer::raw(200, "<title>Sign in</title><p><a href=\"phonepe://upi/pay?pa=x\">Pay</a></p>"));

    auto browser = open("http://" + host + "/signin.html");
    EXPECT_EQ(browser->navigationItem()->title(), "Sign in");
    ASSERT_NE(findLabel(window, host), nullptr) << "the page's host is on screen";
    ASSERT_NE(findLabel(window, "Sign in"), nullptr) << "under the title";
    EXPECT_LT(frameInWindow(*findLabel(window, "Sign in")).maxY(), frameInWindow(*findLabel(window, host)).minY());
    galleryPicture(*window, PlatformTest::home(), "page-of-another-origin");

    const auto texts = pageTexts(*browser);
    const auto toasts = ToastCenter::shared().toasts().size();
    const auto opened = SystemOpener::shared().openedURLs().size();
    synthetic_touches::tap(shown("Pay"));
    ASSERT_TRUE(waitFor([&] { return ToastCenter::shared().toasts().size() > toasts; }));
    settle(browser);
    EXPECT_EQ(pageTexts(*browser), texts);
    EXPECT_EQ(browser->navigationItem()->title(), "Sign in");
    EXPECT_NE(findLabel(window, host), nullptr);
    EXPECT_EQ(pageLoadView(*browser->webview()), nullptr) << "no failure cover";
    ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1);
    EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::link_Cannot_Open());
    EXPECT_EQ(SystemOpener::shared().openedURLs().size(), opened) << "no app was opened";

    server.script("GET", "/mobile_web/own.html", Answer::raw(200, "<title>Own</title><p>ours</p>"));
    auto own = open(peer("/mobile_web/own.html"));
    EXPECT_EQ(own->navigationItem()->title(), "Own");
    EXPECT_EQ(own->navigationItem()->titleView(), nullptr) << "the app's own page: its title alone";
    EXPECT_EQ(findLabel(window, host), nullptr);
}

} // namespace
