// The in-app browser draws the page it loaded, against the server peer over loopback: the peer's
// own pages in the app's language, a link followed through the navigation policy and back, a
// picture through the image loader, a long page scrolled, and pages that are not well formed.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/PageHelpers.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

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
        ScriptedWebEngine::setFetchesPages(true);
        home = make<BaseViewController>();
        stack = make<BaseNavigationViewController>(home);
        window->setRootViewController(stack);
        drain();
    }
    void TearDown() override
    {
        ScriptedWebEngine::setFetchesPages(false);
        ScreenTest::TearDown();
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
    void settle(const std::shared_ptr<WebViewController>& browser)
    {
        EXPECT_TRUE(waitFor([&] {
            return !browser->webview()->isLoading() && RemoteImageLoader::shared().loadsInFlight() == 0;
        }));
        drain();
        window->layoutIfNeeded();
    }
    std::string peer(const std::string& path) const { return server.baseURL() + path; }
    // The peer serves a red square of 60 points at /mobile_web/red.png.
    void serveRedPicture()
    {
        const auto picture =
            graphics::renderImage({60, 60}, 1, [](CGContext& cg) { cg.fillRect({0, 0, 60, 60}, UIColor(1, 0, 0)); });
        const auto png = picture->pngData();
        ASSERT_TRUE(png);
        server.script("GET", "/mobile_web/red.png", Answer::raw(200, std::string(png->begin(), png->end()), "image/png"));
    }
    // Whether two pictures are alike, pixel for pixel.
    static bool samePicture(const UIImage& one, const UIImage& other)
    {
        return one.pixelWidth() == other.pixelWidth() && one.pixelHeight() == other.pixelHeight() &&
               std::ranges::equal(one.pixels(), other.pixels());
    }
    // The texts the page shows, as labels on screen, in reading order.
    static std::vector<std::string> pageTexts(const WebViewController& browser)
    {
        std::vector<std::string> texts;
        for (const auto& run : browser.webview()->pageView()->textRuns()) {
            texts.push_back(run->text().value_or(""));
        }
        return texts;
    }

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
    auto engine = ScriptedWebEngine::of(*browser->webview());
    EXPECT_THAT(pageTexts(*browser), ElementsAre("First", "Next page", "Call us"));

    synthetic_touches::tap(findLabel(window, "Call us"));
    drain();
    EXPECT_EQ(engine->decisions().back().policy, WKNavigationActionPolicy::cancel) << "handed to the system";
    EXPECT_THAT(pageTexts(*browser), ElementsAre("First", "Next page", "Call us"));

    auto link = findLabel(window, "Next page");
    ASSERT_NE(link, nullptr);
    synthetic_touches::tap(link);
    settle(browser);
    EXPECT_EQ(engine->decisions().back().url, peer("/mobile_web/next.html"));
    EXPECT_EQ(engine->decisions().back().policy, WKNavigationActionPolicy::allow);
    EXPECT_THAT(pageTexts(*browser), ElementsAre("Second page"));
    EXPECT_EQ(browser->navigationItem()->title(), "Second");
    EXPECT_EQ(server.received().back().header("Accept-Language"), Localized::manager().currentLanguage())
        << "a followed link is asked for in the app's language";
    EXPECT_TRUE(browser->interactivePopDisabled()) << "the page can go back";

    auto back = browser->navigationItem()->leftBarButtonItem();
    back->performAction();
    settle(browser);
    EXPECT_EQ(stack->topViewController(), browser);
    EXPECT_THAT(pageTexts(*browser), ElementsAre("First", "Next page", "Call us"));
    EXPECT_EQ(browser->navigationItem()->title(), "First");
    EXPECT_FALSE(browser->interactivePopDisabled());
    back->performAction();
    drain();
    EXPECT_EQ(stack->topViewController(), home);
}

// Back, by the page's arrow or as Escape and a journey's back ask the screen (goBackWithin),
// goes one page back while there is one, the page come back to where the reader left it, and
// then leaves the browser.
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
        synthetic_touches::pan(scroll, {0, -scroll->contentSize().height});
        drain();
        const CGPoint left = scroll->contentOffset();
        ASSERT_GT(left.y, 500);
        synthetic_touches::tap(findLabel(window, "Next page"));
        settle(browser);
        EXPECT_THAT(pageTexts(*browser), ElementsAre("Second page", "Last"));
        EXPECT_EQ(scroll->contentOffset(), (CGPoint{0, 0})) << "a new page starts at its top";
        synthetic_touches::tap(findLabel(window, "Last"));
        settle(browser);

        road.back(*browser);
        settle(browser);
        EXPECT_THAT(pageTexts(*browser), ElementsAre("Second page", "Last"));
        road.back(*browser);
        settle(browser);
        EXPECT_EQ(browser->navigationItem()->title(), "First");
        EXPECT_EQ(scroll->contentOffset(), left) << "where the reader left it";
        auto link = findLabel(window, "Next page");
        ASSERT_NE(link, nullptr);
        EXPECT_LT(frameInWindow(*link).maxY(), window->bounds().height()) << "in sight, as it was";
        EXPECT_EQ(stack->topViewController(), browser);

        road.back(*browser);
        drain();
        EXPECT_EQ(stack->topViewController(), home) << "no page before the first: the browser is left";
    }
}

// A link to a local file or to a scheme nothing here opens, or one the server redirects there,
// keeps the page as it is (no failure cover, the same address) and tells the person.
TEST_F(BrowserPageTest, ALinkThatCannotBeOpenedKeepsThePageAndSaysSo)
{
    server.script("GET", "/mobile_web/links.html",
                  Answer::raw(200, "<title>Links</title><p><a href=\"file:///etc/hostname\">Local file</a></p>"
                                   "<p><a href=\"vorlix-unknown:thing\">Odd scheme</a></p>"
                                   "<p><a href=\"to-file\">Moved to a file</a></p>"
                                   "<p><a href=\"to-odd\">Moved to a scheme</a></p>"));
    server.script("GET", "/mobile_web/to-file", Answer::redirect(302, "file:///etc/hostname"));
    server.script("GET", "/mobile_web/to-odd", Answer::redirect(302, "vorlix-unknown:thing"));
    auto browser = open(peer("/mobile_web/links.html"));
    const auto texts = pageTexts(*browser);
    ASSERT_EQ(texts.size(), 4u);
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const auto toasts = ToastCenter::shared().toasts().size();
        synthetic_touches::tap(findLabel(window, text));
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
// it no link reaches a local address (the machine's own server hears nothing) and no payment
// app is opened: the page stays and says the link cannot be opened. The app's own pages show
// their title alone.
TEST_F(BrowserPageTest, APageOfTheInternetShowsItsHostAndReachesNothingLocal)
{
    DevServer outside;
    outside.start();
    HTTPClient::resolveToLoopbackForTesting("news.outside.test", outside.port(), true);
    struct Names {
        ~Names() { HTTPClient::forgetLoopbackNamesForTesting(); }
    } names;
    const std::string host = "news.outside.test:" + std::to_string(outside.port());
    outside.script("GET", "/signin.html",
                   Answer::raw(200, "<title>Sign in</title><p><a href=\"" + peer("/mobile_web/secret.html") +
                                        "\">Your cards</a></p><p><a href=\"phonepe://upi/pay?pa=x\">Pay</a></p>"));
    server.script("GET", "/mobile_web/secret.html", Answer::raw(200, "<title>Secret</title>"));

    auto browser = open("http://" + host + "/signin.html");
    EXPECT_EQ(browser->navigationItem()->title(), "Sign in");
    ASSERT_NE(findLabel(window, host), nullptr) << "the page's host is on screen";
    ASSERT_NE(findLabel(window, "Sign in"), nullptr) << "under the title";
    EXPECT_LT(frameInWindow(*findLabel(window, "Sign in")).maxY(), frameInWindow(*findLabel(window, host)).minY());
    galleryPicture(*window, PlatformTest::home(), "page-of-the-internet");

    const auto texts = pageTexts(*browser);
    for (const char* link : {"Your cards", "Pay"}) {
        SCOPED_TRACE(link);
        const auto toasts = ToastCenter::shared().toasts().size();
        const auto opened = SystemOpener::shared().openedURLs().size();
        synthetic_touches::tap(findLabel(window, link));
        settle(browser);
        EXPECT_EQ(pageTexts(*browser), texts);
        EXPECT_EQ(browser->navigationItem()->title(), "Sign in");
        EXPECT_NE(findLabel(window, host), nullptr);
        EXPECT_EQ(pageLoadView(*browser->webview()), nullptr) << "no failure cover";
        ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1);
        EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::link_Cannot_Open());
        EXPECT_EQ(SystemOpener::shared().openedURLs().size(), opened) << "no app was opened";
    }
    for (const auto& request : server.received()) {
        EXPECT_NE(request.path, "/mobile_web/secret.html") << "the local server was asked";
    }

    server.script("GET", "/mobile_web/own.html", Answer::raw(200, "<title>Own</title><p>ours</p>"));
    auto own = open(peer("/mobile_web/own.html"));
    EXPECT_EQ(own->navigationItem()->title(), "Own");
    EXPECT_EQ(own->navigationItem()->titleView(), nullptr) << "the app's own page: its title alone";
    EXPECT_EQ(findLabel(window, host), nullptr);
}

// A link that fails, whether its server does not answer, answers too late, or redirects without
// end, leaves the page being read as it was: its text, its title, where it was scrolled to and
// its history (back goes to the page before it); a toast tells the person.
TEST_F(BrowserPageTest, AFailedLinkKeepsThePageWhereItWas)
{
    server.script("GET", "/mobile_web/first.html",
                  Answer::raw(200, "<title>First</title><p><a href=\"reading.html\">Read</a></p>"));
    std::string reading = "<title>Reading</title><h1>Top</h1>";
    for (int i = 0; i < 60; ++i) {
        reading += "<p>Line " + std::to_string(i) + "</p>";
    }
    reading += "<p><a href=\"http://127.0.0.1:9/help\">Dead server</a></p><p><a href=\"slow.html\">Slow page</a></p>"
               "<p><a href=\"hop0\">Endless redirects</a></p>";
    server.script("GET", "/mobile_web/reading.html", Answer::raw(200, reading));
    server.script("GET", "/mobile_web/slow.html", Answer::raw(200, "<p>late</p>").held());
    for (int hop = 0; hop <= 11; ++hop) {
        server.script("GET", "/mobile_web/hop" + std::to_string(hop), Answer::redirect(302, "hop" + std::to_string(hop + 1)));
    }
    HTTPClient::limitTimeoutForTesting(0.4, "/mobile_web/slow.html");
    struct Limit {
        DevServer& peer;
        ~Limit()
        {
            HTTPClient::limitTimeoutForTesting(0);
            peer.releaseHeld();
        }
    } limit{server};

    auto browser = open(peer("/mobile_web/first.html"));
    synthetic_touches::tap(findLabel(window, "Read"));
    settle(browser);
    auto scroll = browser->webview()->scrollView();
    synthetic_touches::pan(scroll, {0, -scroll->contentSize().height});
    drain();
    const CGPoint left = scroll->contentOffset();
    ASSERT_GT(left.y, 500);
    const auto texts = pageTexts(*browser);

    for (const char* link : {"Dead server", "Slow page", "Endless redirects"}) {
        SCOPED_TRACE(link);
        const auto toasts = ToastCenter::shared().toasts().size();
        auto label = findLabel(window, link);
        ASSERT_NE(label, nullptr);
        synthetic_touches::tap(label);
        settle(browser);
        EXPECT_EQ(pageTexts(*browser), texts);
        EXPECT_EQ(browser->navigationItem()->title(), "Reading");
        EXPECT_EQ(scroll->contentOffset(), left) << "where the reader was";
        EXPECT_EQ(browser->webview()->url()->absoluteString(), peer("/mobile_web/reading.html"));
        EXPECT_TRUE(browser->webview()->canGoBack());
        EXPECT_EQ(pageLoadView(*browser->webview()), nullptr) << "no failure cover";
        ASSERT_EQ(ToastCenter::shared().toasts().size(), toasts + 1);
        EXPECT_EQ(ToastCenter::shared().toasts().back().text, RS::load_Tip_NetError());
    }

    browser->navigationItem()->leftBarButtonItem()->performAction();
    settle(browser);
    EXPECT_EQ(browser->navigationItem()->title(), "First") << "back goes to the page before the one kept";
    EXPECT_EQ(stack->topViewController(), browser);
}

// A redirected page is where it landed: its address is the redirect's target, resolved as a link
// is, and its own links resolve from there. A chain of redirects longer than a browser follows
// ends in the failure cover.
TEST_F(BrowserPageTest, ARedirectedPageIsWhereItLandedAndItsLinksGoFromThere)
{
    server.script("GET", "/mobile_web/old.html", Answer::redirect(302, "moved/page.html"));
    server.script("GET", "/mobile_web/moved/page.html",
                  Answer::raw(200, "<title>Moved</title><p><a href=\"next.html\">Next page</a></p>"));
    server.script("GET", "/mobile_web/moved/next.html", Answer::raw(200, "<title>Next</title><h1>Next</h1>"));
    auto browser = open(peer("/mobile_web/old.html"));
    EXPECT_EQ(browser->webview()->url()->absoluteString(), peer("/mobile_web/moved/page.html"));
    EXPECT_THAT(pageTexts(*browser), ElementsAre("Next page"));
    synthetic_touches::tap(findLabel(window, "Next page"));
    settle(browser);
    EXPECT_EQ(server.received().back().path, "/mobile_web/moved/next.html");
    EXPECT_THAT(pageTexts(*browser), ElementsAre("Next"));

    for (int hop = 0; hop <= 11; ++hop) {
        server.script("GET", "/mobile_web/hop" + std::to_string(hop), Answer::redirect(302, "hop" + std::to_string(hop + 1)));
    }
    auto looped = open(peer("/mobile_web/hop0"));
    EXPECT_NE(pageLoadView(*looped->webview()), nullptr) << "the failure cover";
    std::size_t asked = 0;
    for (const auto& request : server.received()) {
        asked += request.path.rfind("/mobile_web/hop", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(asked, 11u) << "the first request and ten redirects";
}

// A picture of a page comes over the image loader's road from the server, drawn where the page
// puts it, and a page longer than the screen scrolls in the web view's scroll view.
TEST_F(BrowserPageTest, APictureLoadsAndALongPageScrolls)
{
    serveRedPicture();
    std::string html = "<body style=\"margin:0\"><img src=\"red.png\"><h1>Top</h1>";
    for (int i = 0; i < 60; ++i) {
        html += "<p>Line " + std::to_string(i) + "</p>";
    }
    server.script("GET", "/mobile_web/long.html", Answer::raw(200, html));
    auto browser = open(peer("/mobile_web/long.html"));

    EXPECT_EQ(server.received().back().path, "/mobile_web/red.png");
    auto shot = graphics::renderView(*browser->webview(), 1);
    const UIColor seen = shot->colorAt(30, 30);
    EXPECT_GT(seen.redComponent(), 0.9);
    EXPECT_LT(seen.greenComponent(), 0.1);
    EXPECT_GT(findLabel(window, "Top")->frame().minY(), 59) << "below the picture, which took its size";

    auto scroll = browser->webview()->scrollView();
    const CGFloat visible = scroll->bounds().height();
    EXPECT_GT(scroll->contentSize().height, visible * 2);
    auto last = findLabel(window, "Line 59");
    ASSERT_NE(last, nullptr);
    EXPECT_GT(frameInWindow(*last).minY(), window->bounds().height()) << "out of sight at first";
    synthetic_touches::pan(scroll, {0, -scroll->contentSize().height});
    drain();
    EXPECT_LT(frameInWindow(*last).maxY(), window->bounds().height()) << "in sight at the end";
    EXPECT_LT(frameInWindow(*findLabel(window, "Top")).maxY(), 0);
    galleryPicture(*window, PlatformTest::home(), "long-page-scrolled");
}

// A page that is not well formed is drawn as a browser draws it; a body that is not HTML shows
// its text; an error status shows the server's own page, not the failure cover.
TEST_F(BrowserPageTest, AnyAnswerIsDrawnAsABrowserShowsIt)
{
    const struct {
        Answer answer;
        std::vector<std::string> texts;
    } cases[] = {
        {Answer::raw(200, "<p><b>open <i>crossed</p></b> after</i><table><td>cell<tr><th>head</table><div"),
         {"open", "crossed", "after", "cell", "head"}},
        {Answer::raw(200, "a <b>plain</b> text", "text/plain; charset=utf-8"), {"a <b>plain</b> text"}},
        {Answer::raw(404, "<h1>Nothing here</h1>"), {"Nothing here"}},
    };
    for (const auto& c : cases) {
        server.script("GET", "/mobile_web/odd.html", c.answer);
        auto browser = open(peer("/mobile_web/odd.html"));
        EXPECT_EQ(pageTexts(*browser), c.texts);
        EXPECT_EQ(pageLoadView(*browser->webview()), nullptr);
        stack->popToRootViewController(false);
        drain();
    }
}

// Forty browser screens opened one after another, as a journey's open does: the page processes
// alive at once never pass PageProcess::maxAlive, and the app and its helpers stay within a
// bound of memory (6.4 GB in 41 processes when each screen kept one). Back, the screen below
// shows its page drawn at once, as it was left; one further down, whose process was given back,
// shows its text at once and lays its page out again to draw it.
TEST_F(BrowserPageTest, FortyScreensKeepABoundedNumberOfPageProcesses)
{
    // Measured in the sanitizer build: 1.0 to 1.1 GiB (the app 0.55 GB, four helpers of 0.14 GB
    // each), where each screen kept its process: 6.4 GB; in g++'s RelWithDebInfo 195 MiB.
#ifdef VORLIX_PAGE_MEMORY_BY_SANITIZER
    constexpr std::size_t kMemoryBound = std::size_t(1536) << 20;
#else
    constexpr std::size_t kMemoryBound = std::size_t(640) << 20;
#endif
    std::vector<std::weak_ptr<WebViewController>> screens;
    std::size_t most = 0;
    for (int i = 1; i <= 40; ++i) {
        const std::string path = "/mobile_web/screen-" + std::to_string(i) + ".html";
        std::string html = "<title>Screen " + std::to_string(i) + "</title><h1>Screen " + std::to_string(i) + "</h1>";
        for (int p = 1; p <= 20; ++p) {
            html += "<p>Paragraph " + std::to_string(p) + " of screen " + std::to_string(i) + "</p>";
        }
        server.script("GET", path, Answer::raw(200, html));
        screens.push_back(open(peer(path)));
        most = std::max({most, runningPageHelpers().size(), PageProcess::alive()});
    }
    const std::size_t memory = residentWithPageHelpers();
    EXPECT_LE(most, PageProcess::maxAlive);
    EXPECT_LE(memory, kMemoryBound) << "the app and its page processes, in bytes";
    std::printf("40 screens: at most %zu page processes alive, %zu MiB for the app and its page processes\n", most,
                memory >> 20);

    stack->popViewController(false);
    RunLoop::main().runUntilIdle();
    auto below = screens[38].lock();
    ASSERT_NE(below, nullptr);
    ASSERT_EQ(stack->topViewController(), below);
    EXPECT_TRUE(below->webview()->pageView()->visibleRowsDrawn()) << "drawn at once, as it was left";
    EXPECT_EQ(PageProcess::requestsInFlight(), 0u) << "nothing asked of its process";

    auto further = screens[35].lock();
    ASSERT_NE(further, nullptr);
    EXPECT_EQ(further->webview()->pageView()->process(), nullptr) << "given back";
    stack->popToViewController(further, false);
    RunLoop::main().runUntilIdle();
    EXPECT_NE(findLabel(window, "Paragraph 1 of screen 36"), nullptr) << "its text at once";
    drain();
    EXPECT_TRUE(further->webview()->pageView()->visibleRowsDrawn()) << "laid out and drawn again";
    EXPECT_THAT(pageTexts(*further), Contains("Paragraph 20 of screen 36"));
    EXPECT_LE(runningPageHelpers().size(), PageProcess::maxAlive);
}

// Forty browser screens, each of which followed a link: each kept the rows drawn of its page and
// of the page it left (to show that page at once on a back), however far down the stack it was,
// so the app grew by about 16.5 MiB a screen. Now the screen on top and the one below it keep
// rows, the others none. Back two screens, the screen there draws its page again from its page
// process; further back, one whose process was given back lays its page out again, its picture
// fetched again; each shows what it showed when it was left.
TEST_F(BrowserPageTest, FortyScreensEachHavingFollowedALinkKeepTheRowsOfTwoScreens)
{
    serveRedPicture();
    const auto page = [](const std::string& heading, const std::string& link) {
        std::string html = "<title>" + heading + "</title><img src=\"red.png\" width=\"60\" height=\"60\"><h1>" +
                           heading + "</h1>" + link;
        for (int p = 1; p <= 30; ++p) {
            html += "<p>Paragraph " + std::to_string(p) + " of " + heading + "</p>";
        }
        return html;
    };
    const auto pageView = [](const WebViewController& browser) { return browser.webview()->pageView(); };
    std::vector<std::weak_ptr<WebViewController>> screens;
    std::map<int, std::shared_ptr<UIImage>> leftAs; // what some screens showed when they were left
    for (int i = 1; i <= 40; ++i) {
        const std::string name = std::to_string(i);
        server.script("GET", "/mobile_web/screen-" + name + ".html",
                      Answer::raw(200, page("Screen " + name, "<p><a href=\"next-" + name + ".html\">Next of " + name +
                                                                  "</a></p>")));
        server.script("GET", "/mobile_web/next-" + name + ".html", Answer::raw(200, page("Next " + name, "")));
        auto browser = open(peer("/mobile_web/screen-" + name + ".html"));
        auto link = findLabel(window, "Next of " + name);
        ASSERT_NE(link, nullptr);
        synthetic_touches::tap(link);
        settle(browser);
        ASSERT_EQ(browser->navigationItem()->title(), "Next " + name);
        ASSERT_TRUE(pageView(*browser)->visibleRowsDrawn());
        if (i == 36 || i == 38) {
            leftAs[i] = graphics::renderView(*browser->webview());
        }
        screens.push_back(browser);
    }

    // At most the rows of two screens: each page view keeps those of its page in sight and beside
    // it, and as many of the page it left.
    const auto& top = *screens.back().lock()->webview();
    const double scale = DeviceProfile::current().scale;
    const std::size_t rowBytes = static_cast<std::size_t>(std::ceil(top.bounds().width() * scale)) *
                                 static_cast<std::size_t>(std::ceil(HTMLPageView::tileHeight * scale)) * 4;
    const std::size_t rowsOfAPage = static_cast<std::size_t>(std::ceil(top.bounds().height() / HTMLPageView::tileHeight)) +
                                    1 + 2 * HTMLPageView::rowsAhead;
    const std::size_t bound = 2 * 2 * rowsOfAPage * rowBytes;
    std::size_t held = 0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        auto browser = screens[i].lock();
        ASSERT_NE(browser, nullptr);
        held += pageView(*browser)->drawnBytes();
        if (i + 2 < screens.size()) {
            EXPECT_EQ(pageView(*browser)->drawnBytes(), 0u) << "screen " << i + 1 << " is neither on top nor below it";
        }
    }
    std::printf("40 screens each having followed a link: their rows hold %zu MiB (bound %zu MiB)\n", held >> 20,
                bound >> 20);
    EXPECT_LE(held, bound);

    // Back two screens: drawn again from the layout its process kept, as it was left.
    auto twoBack = screens[37].lock();
    const unsigned layouts = pageView(*twoBack)->layouts();
    ASSERT_NE(pageView(*twoBack)->process(), nullptr);
    const auto start = std::chrono::steady_clock::now();
    stack->popToViewController(twoBack, true);
    ASSERT_TRUE(waitFor([&] {
        RunLoop::main().runUntilIdle();
        return stack->topViewController() == twoBack && pageView(*twoBack)->visibleRowsDrawn() &&
               PageProcess::requestsInFlight() == 0;
    }));
    std::printf("back two screens: drawn again in %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    EXPECT_EQ(pageView(*twoBack)->layouts(), layouts) << "no new layout";
    EXPECT_TRUE(samePicture(*graphics::renderView(*twoBack->webview()), *leftAs[38])) << "as it was left";
    // Its page before the link, whose rows it let go too, is laid out and drawn again.
    ASSERT_TRUE(twoBack->goBackWithin());
    settle(twoBack);
    EXPECT_EQ(twoBack->navigationItem()->title(), "Screen 38");
    EXPECT_TRUE(pageView(*twoBack)->visibleRowsDrawn());
    EXPECT_NE(findLabel(window, "Next of 38"), nullptr);

    // Further back, its process given back and its picture let go: laid out again, the picture
    // fetched again.
    auto further = screens[35].lock();
    ASSERT_EQ(pageView(*further)->process(), nullptr);
    stack->popToViewController(further, false);
    settle(further);
    drain();
    EXPECT_TRUE(pageView(*further)->visibleRowsDrawn());
    EXPECT_TRUE(samePicture(*graphics::renderView(*further->webview()), *leftAs[36])) << "as it was left";
}

} // namespace
