// The in-app browser as a person meets it, from the Me tab: the peer's test page and a page it
// links to; back (Escape in the window) goes one page at a time, each page where it was left,
// before it leaves the browser; a link to a local file keeps the page and says it cannot open.
// Pages of the internet, opened as a link opens them: a look-alike host under the title shows
// its end, and credentials written into a page's addresses are never sent. Their hosts are names
// resolved to the peer on loopback (HTTPClient::resolveToLoopbackForTesting).
// Pages in another charset than UTF-8, and pages with an address longer than the page process
// reports, are laid out whole; a page that cannot be is shown as its text under a notice in the
// app's language.
// The picture after each step shows the page drawn: scrolled to the end of a long page, and come
// back to it.
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/http/Answer.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The browser fetches its pages, as in vorlix.
class BrowserJourney : public AccountJourney {
protected:
    void SetUp() override
    {
        ScriptedWebEngine::setFetchesPages(true);
        AccountJourney::SetUp();
    }
    void TearDown() override
    {
        AccountJourney::TearDown();
        ScriptedWebEngine::setFetchesPages(false);
        HTTPClient::forgetLoopbackNamesForTesting();
    }

    // The address of `path` on a host of the internet named `host`: the peer, by that name.
    std::string outside(const std::string& host, const std::string& path)
    {
        HTTPClient::resolveToLoopbackForTesting(host, server->port(), true);
        return "http://" + host + ":" + std::to_string(server->port()) + path;
    }
    // Opens the address as a link from outside the app opens it: in the in-app browser.
    void open(const std::string& address)
    {
        ASSERT_TRUE(journey->act("open " + address, [address] {
            Router::router(address);
            return StepResult::done();
        })) << journey->describe();
    }
    // From the Me tab: the peer's test page.
    void openTheTestPage()
    {
        ASSERT_TRUE(journey->scrollTo("H5 test page")) << journey->describe();
        ASSERT_TRUE(journey->tap("H5 test page"));
    }

    // The dark pixels (text) of the last step's picture inside the web view on screen: a page
    // drawn shows its text there, one whose rows are not yet drawn is white.
    std::size_t textPixelsOfThePage() const
    {
        auto window = UIApplication::shared().keyWindow();
        const auto webs = findAll<WKWebView>(window, [](const WKWebView& web) { return !web.isHidden(); });
        const auto picture = UIImage::fromFile(journey->pictures().back());
        if (webs.size() != 1 || !picture) {
            return 0;
        }
        const double scale = DeviceProfile::current().scale;
        const CGRect page = webs.front()->convertRect(webs.front()->bounds(), window.get());
        const int bottom = std::min(picture->pixelHeight(), static_cast<int>(page.maxY() * scale));
        const int right = std::min(picture->pixelWidth(), static_cast<int>(page.maxX() * scale));
        std::size_t dark = 0;
        for (int y = static_cast<int>(page.minY() * scale); y < bottom; ++y) {
            for (int x = static_cast<int>(page.minX() * scale); x < right; ++x) {
                const UIColor seen = picture->colorAt(x, y);
                dark += seen.redComponent() < 0.4 && seen.greenComponent() < 0.4 && seen.blueComponent() < 0.4 ? 1 : 0;
            }
        }
        return dark;
    }
};

TEST_F(BrowserJourney, BackGoesAPageAtATimeToWhereItWasLeftAndAFileLinkKeepsThePage)
{
    // About Us, longer than the screen, with its links at the end.
    std::string about = "<title>About Us</title><h1>About Us</h1>";
    for (int i = 1; i <= 40; ++i) {
        about += "<p>Paragraph " + std::to_string(i) + "</p>";
    }
    about += "<p><a href=\"/statement/Privacy-Policy.html\">Privacy Policy</a></p>"
             "<p><a href=\"file:///etc/hostname\">A local file</a></p>";
    server->script("GET", "/statement/about-us.html", Answer::raw(200, about));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_NO_FATAL_FAILURE(openTheTestPage());
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    EXPECT_TRUE(journey->shows("Paragraph 1")) << journey->describe();
    EXPECT_FALSE(journey->shows("A local file")) << "below the screen at first";

    ASSERT_TRUE(journey->scrollTo("A local file")) << journey->describe();
    ASSERT_TRUE(journey->tap("A local file"));
    EXPECT_TRUE(journey->saw(RS::link_Cannot_Open())) << journey->describe();
    EXPECT_TRUE(journey->shows("A local file")) << "the page stays; " << journey->describe();
    EXPECT_FALSE(journey->shows(RS::load_Tip_NetError())) << journey->describe();

    ASSERT_TRUE(journey->tap("Privacy Policy"));
    EXPECT_FALSE(journey->shows("A local file")) << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("A local file")) << "About Us where it was left; " << journey->describe();
    EXPECT_FALSE(journey->shows("Paragraph 1")) << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("Card progress: Virtual card")) << "the test page; " << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("H5 test page")) << "the Me tab; " << journey->describe();
    EXPECT_FALSE(journey->shows("Card progress: Virtual card")) << journey->describe();
}

// A page whose host begins with the app's own name: under its title the bar shows the host's
// end, its registrable domain whole, never the name it starts with.
TEST_F(BrowserJourney, ALongLookAlikeHostShowsItsEnd)
{
    const std::string host =
        "wallet.vorlix.com.sign-in.session-expired.verify-your-account.customer-care.help.attacker-domain.test";
    server->script("GET", "/sign-in.html", Answer::raw(200, "<title>Sign in</title><h1>Your session expired</h1>"));
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(open(outside(host, "/sign-in.html")));
    ASSERT_TRUE(journey->shows("Your session expired")) << journey->describe();

    const std::string port = ":" + std::to_string(server->port());
    const std::string cut = "…";
    const auto texts = journey->visibleTexts();
    const auto shown = std::find_if(texts.begin(), texts.end(),
                                    [&](const std::string& text) { return text.ends_with("attacker-domain.test" + port); });
    ASSERT_NE(shown, texts.end()) << "the host's end is on screen; " << journey->describe();
    ASSERT_TRUE(shown->starts_with(cut)) << *shown;
    const std::string kept = shown->substr(cut.size(), shown->size() - cut.size() - port.size());
    EXPECT_TRUE(host.ends_with("." + kept)) << "whole labels of the host's end: " << *shown;
    for (const auto& text : texts) {
        EXPECT_FALSE(text.starts_with("wallet.vorlix.com")) << "the name the host starts with is on screen: " << text;
    }
}

// A page's picture whose address carries a user name and password is never asked for, and a
// link that carries them opens without them: no request the page makes sends credentials.
TEST_F(BrowserJourney, APictureWithCredentialsIsNotSentWithThem)
{
    const auto png = UIImage::filled(UIColor(0.8, 0.1, 0.1), {40, 40}, 1)->pngData();
    ASSERT_TRUE(png);
    const std::string picture(png->begin(), png->end());
    const std::string page = outside("news.outside.test", "/news.html");
    const std::string withCredentials = "http://user:secret@" + page.substr(std::string("http://").size());
    const std::string base = withCredentials.substr(0, withCredentials.rfind('/'));
    server->script("GET", "/news.html",
                   Answer::raw(200, "<title>News</title><h1>Today</h1><img src=\"" + base + "/secret.png\">"
                                    "<img src=\"/plain.png\"><p><a href=\"" + base + "/next.html\">Read on</a></p>"));
    server->script("GET", "/secret.png", Answer::raw(200, picture, "image/png"));
    server->script("GET", "/plain.png", Answer::raw(200, picture, "image/png"));
    server->script("GET", "/next.html", Answer::raw(200, "<title>More</title><h1>The rest of the news</h1>"));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    server->clearReceived();
    ASSERT_NO_FATAL_FAILURE(open(page));
    ASSERT_TRUE(journey->shows("Read on")) << journey->describe();
    ASSERT_TRUE(journey->tap("Read on"));
    EXPECT_TRUE(journey->shows("The rest of the news")) << journey->describe();

    std::vector<std::string> asked;
    for (const auto& request : server->received()) {
        if (request.path == "/news.html" || request.path.ends_with(".png") || request.path == "/next.html") {
            asked.push_back(request.path);
            EXPECT_EQ(request.header("Authorization"), std::nullopt) << request.path;
        }
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"/news.html", "/next.html", "/plain.png"}))
        << "the picture with credentials was asked for";
}

// A page in windows-1252, as its <meta> declares, reads as it was written.
TEST_F(BrowserJourney, APageInWindows1252ReadsAsItWasWritten)
{
    server->script("GET", "/statement/about-us.html",
                   Answer::raw(200, "<meta charset=\"windows-1252\"><title>Menu</title><p>Caf\xE9 au lait</p>"));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_NO_FATAL_FAILURE(openTheTestPage());
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    EXPECT_TRUE(journey->shows("Caf\xC3\xA9 au lait")) << journey->describe();
    EXPECT_FALSE(journey->shows(RS::page_Not_Shown_Whole())) << journey->describe();
}

// A picture written into the page (80 KB of data: address) and a link of 70 KB are more than the
// page process reports of a page's addresses: the page is laid out whole without them.
TEST_F(BrowserJourney, PagesWithAnAddressPastWhatThePageProcessReportsAreLaidOutWhole)
{
    server->script("GET", "/statement/about-us.html",
                   Answer::raw(200, "<title>Picture</title><p>Above the picture</p><img src=\"data:image/png;base64," +
                                        std::string(80 * 1024, 'A') +
                                        "\" width=40 height=40><p><a href=\"/statement/Privacy-Policy.html\">The link "
                                        "page</a></p>"));
    server->script("GET", "/statement/Privacy-Policy.html",
                   Answer::raw(200, "<title>Link</title><p>Above the link</p><p><a href=\"https://pages.example/?q=" +
                                        std::string(70 * 1024, 'q') + "\">A long link</a></p><p>Below the link</p>"));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_NO_FATAL_FAILURE(openTheTestPage());
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    EXPECT_TRUE(journey->shows("Above the picture")) << journey->describe();
    EXPECT_FALSE(journey->shows(RS::page_Not_Shown_Whole())) << journey->describe();
    ASSERT_TRUE(journey->tap("The link page")) << journey->describe();
    EXPECT_TRUE(journey->shows("A long link")) << journey->describe();
    EXPECT_TRUE(journey->shows("Below the link")) << journey->describe();
    EXPECT_FALSE(journey->shows(RS::page_Not_Shown_Whole())) << journey->describe();
}

// A page its process cannot lay out within the deadline (floats nested sixty deep) is shown as
// its text, under the notice in the app's language.
TEST_F(BrowserJourney, APageThatCannotBeShownWholeSaysSoInTheAppsLanguage)
{
    std::string floats = "<title>Floats</title><p>Words before the floats</p><style>div{float:left}</style>";
    for (int i = 0; i < 60; ++i) {
        floats += "<div>word ";
    }
    for (int i = 0; i < 60; ++i) {
        floats += "</div><div>x</div>";
    }
    server->script("GET", "/statement/about-us.html", Answer::raw(200, floats));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(switchToChinese());
    ASSERT_TRUE(journey->back());
    ASSERT_NO_FATAL_FAILURE(openTheTestPage());
    ASSERT_TRUE(journey->tap("关于我们")) << "the peer's test page in Chinese; " << journey->describe();
    EXPECT_TRUE(journey->shows("无法完整显示此网页，以下是网页的文字：")) << journey->describe();
    const auto texts = journey->visibleTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.starts_with("Words before the floats word"); }))
        << "its text, one paragraph; " << journey->describe();
    EXPECT_FALSE(journey->shows(HTMLPageView::notShownWhole)) << journey->describe();
}

// A long page scrolled to its end, then left by a link and come back to: the picture of each
// step shows the page's text where it is (the rows in sight are drawn before the step ends), not
// a white page drawn a moment later.
TEST_F(BrowserJourney, ALongPageShowsItsTextWhereItIsScrolledToAndWhenComeBackTo)
{
    std::string about = "<title>About Us</title><h1>About Us</h1>";
    for (int i = 1; i <= 120; ++i) {
        about += "<p>Paragraph " + std::to_string(i) + " of a long page about us</p>";
    }
    about += "<p><a href=\"/statement/Privacy-Policy.html\">Privacy Policy</a></p>";
    server->script("GET", "/statement/about-us.html", Answer::raw(200, about));
    // A picture has a thousand dark pixels and more where a few lines of text are drawn.
    constexpr std::size_t someText = 1000;

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_TRUE(journey->scrollTo("H5 test page")) << journey->describe();
    ASSERT_TRUE(journey->tap("H5 test page"));
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    EXPECT_GT(textPixelsOfThePage(), someText) << "the top of the page, drawn";

    ASSERT_TRUE(journey->scrollTo("Paragraph 118 of a long page about us")) << journey->describe();
    EXPECT_GT(textPixelsOfThePage(), someText) << "the end of the page, drawn: " << journey->pictures().back();

    ASSERT_TRUE(journey->tap("Privacy Policy"));
    EXPECT_FALSE(journey->shows("Paragraph 118 of a long page about us")) << journey->describe();
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("Paragraph 118 of a long page about us")) << "where it was left; " << journey->describe();
    EXPECT_GT(textPixelsOfThePage(), someText) << "come back to, drawn: " << journey->pictures().back();
}

} // namespace
