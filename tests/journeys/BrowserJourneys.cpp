// The in-app browser as a person meets it, from the Me tab, on WebKit as in vorlix: the peer's
// test page and a page it links to; back (Escape in the window) goes one page at a time, each
// page where it was left, before it leaves the browser; a tapped link brings up no keyboard, and a
// link to a local file keeps the page; a page's alert waits for the person, and Back answers it;
// "Load again" and links refused hold nothing once told.
// A page of the internet, opened as a link opens it, with a look-alike host:
// the bar under the title shows its end. WebKit's requests go to a proxy standing in for the
// internet (tests/support/WebProxy.hpp), which passes those to the peer on to it.
// The picture after each step shows the page drawn: scrolled to the end of a long page, and come
// back to it.
#include "app/resources/R.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/http/Answer.hpp"
#include "devserver/http/HttpListener.hpp"
#include "devserver/http/ReceivedRequest.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/webkit/WebKitEngine.hpp"
#include "platform/web/webkit/WebKitLoop.hpp"
#include "tests/devserver/PortSiege.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/support/WebProxy.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The browser's pages are WebKit's, as in vorlix.
class BrowserJourney : public AccountJourney {
protected:
    void SetUp() override
    {
        internet();
        scriptedEngines_ = WKWebView::engineMaker();
        WKWebView::setEngineMaker([] { return std::make_shared<WebKitEngine>(); });
        AccountJourney::SetUp();
    }
    void TearDown() override
    {
        AccountJourney::TearDown();
        WKWebView::setEngineMaker(scriptedEngines_);
    }

    // The proxy every page of the program goes through (made before WebKit's first engine): it
    // answers the hosts of the internet a journey gives it, and passes the peer's addresses on.
    static WebProxy& internet()
    {
        // Never destroyed: WebKit's network process may still hold a connection at the end.
        static WebProxy* proxy = [] {
            auto* made = new WebProxy();
            made->forwardLocal(true);
            WebKitLoop::keepDataInMemoryForTesting();
            WebKitLoop::setProxyForTesting(made->address());
            return made;
        }();
        return *proxy;
    }
    // The other journeys' engine maker (the program's), back once this journey is over.
    WKWebView::EngineMaker scriptedEngines_;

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
    // drawn shows its text there, one not yet drawn is white.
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

// The peer's TCP port opened whole, as `vorlix --peer-port` opens it, for other clients.
class BrowserBesideAnOpenPortJourney : public BrowserJourney {
protected:
    bool opensPeerPort() const override { return true; }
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
    EXPECT_FALSE(KeyboardHost::shared().isVisible()) << "a link tapped brings up no keyboard over the page";
    EXPECT_TRUE(journey->shows("Paragraph 1")) << journey->describe();
    EXPECT_FALSE(journey->shows("A local file")) << "below the screen at first";

    ASSERT_TRUE(journey->scrollTo("A local file")) << journey->describe();
    // A web page's link to a file is not followed: the page stays, with no failure.
    ASSERT_TRUE(journey->tap("A local file"));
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

// A page's alert waits for the person however long they take: "Got it！" lets its script go on.
// Back with a panel of the page's up answers it as dismissed and goes back. Before, a page whose
// alert was left up about 10 s was ended behind it ("stopped responding"), its script never went
// on, and Back with a panel up was refused.
TEST_F(BrowserJourney, APagesAlertWaitsForThePersonAndBackAnswersIt)
{
    server->script("GET", "/statement/about-us.html",
                   Answer::raw(200, "<title>About Us</title><p>Before the note</p>"
                                    "<script>alert('A note'); document.write('<p>After the note</p>');</script>"
                                    "<p><button style='width:200px;height:60px' onclick=\"alert('Sure?')\">Ask</button></p>"));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_NO_FATAL_FAILURE(openTheTestPage());
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    ASSERT_TRUE(journey->waitToSee("A note")) << journey->describe();
    ASSERT_TRUE(journey->waitFor(15));
    ASSERT_TRUE(journey->tap(RS::btn_IKnow())) << journey->describe();
    EXPECT_TRUE(journey->waitToSee("After the note")) << journey->describe();
    EXPECT_FALSE(journey->saw(RS::page_Not_Responding())) << journey->describe();

    ASSERT_TRUE(journey->tap("Ask")) << journey->describe();
    ASSERT_TRUE(journey->waitToSee("Sure?")) << journey->describe();
    ASSERT_TRUE(journey->back()) << journey->describe();
    EXPECT_FALSE(journey->shows("Sure?")) << journey->describe();
    EXPECT_TRUE(journey->waitToSee("Card progress: Virtual card")) << "the test page; " << journey->describe();
}

// What a page does that goes nowhere holds the person no longer than it takes: "Load again" over a
// first page that kept loading itself, and a page's links refused or saving nothing (a redirect to
// a local address or to a file, a file to save, a name of this machine, a page made by the page's
// own script, a form moved to a local address) each leave the page as it was, the step over as
// soon as the refusal is told. Before, a server that kept sending the page on was shown as a
// network error with no "Load again", and "Load again" over a first page that never came left a
// blank page (WebKit has no document to reload).
TEST_F(BrowserJourney, ALoadAgainOrARefusedLinkHoldsNothingOnceTold)
{
    internet().answer("http://loop.example/", WebProxy::Answer{302, "text/html", "", {{"Location", "http://loop.example/"}}});
    internet().answer("http://links.example/",
                      "<title>Links</title><h1>Links to nowhere</h1>"
                      "<p><a href=\"/home\">Home by a redirect</a></p>"
                      "<p><a href=\"/file\">A file by a redirect</a></p>"
                      "<p><a href=\"/download\">A file to save</a></p>"
                      "<p><a href=\"http://localhost:81/\">This machine by name</a></p>"
                      "<p><a href=\"#\" onclick=\"location = URL.createObjectURL(new Blob(['<p>made</p>'], "
                      "{type: 'text/html'})); return false\">A page made here</a></p>"
                      "<form method=post action=\"/moved\"><input type=submit value=\"Send it on\"></form>");
    internet().answer("http://links.example/home", WebProxy::Answer{302, "text/html", "", {{"Location", "http://127.0.0.1:81/"}}});
    internet().answer("http://links.example/file", WebProxy::Answer{302, "text/html", "", {{"Location", "file:///etc/hostname"}}});
    internet().answer("http://links.example/download",
                      WebProxy::Answer{200, "application/octet-stream", "bytes",
                                       {{"Content-Disposition", "attachment; filename=\"a.bin\""}}});
    internet().answer("http://links.example/moved", WebProxy::Answer{307, "text/html", "", {{"Location", "http://127.0.0.1:81/moved"}}});

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(open("http://loop.example/"));
    ASSERT_TRUE(journey->waitToSee(RS::page_Loads_Itself())) << journey->describe();
    ASSERT_TRUE(journey->tap(RS::load_Btn_Reload())) << journey->describe();
    EXPECT_TRUE(journey->waitToSee(RS::page_Loads_Itself())) << "stopped again; " << journey->describe();
    ASSERT_TRUE(journey->back()) << journey->describe();

    ASSERT_NO_FATAL_FAILURE(open("http://links.example/"));
    ASSERT_TRUE(journey->shows("Links to nowhere")) << journey->describe();
    ASSERT_TRUE(journey->tap("A file to save")) << journey->describe();
    EXPECT_TRUE(journey->waitToSee(RS::download_Refused())) << journey->describe();
    for (const std::string link :
         {"Home by a redirect", "A file by a redirect", "This machine by name", "A page made here", "Send it on"}) {
        ASSERT_TRUE(journey->tap(link)) << link << ": " << journey->describe();
        EXPECT_TRUE(journey->shows("Links to nowhere")) << link << ": the page stays; " << journey->describe();
    }
    ASSERT_TRUE(journey->back()) << journey->describe();

    // A file to save opened as the first page: refused and told, and nothing waits for it.
    ASSERT_NO_FATAL_FAILURE(open("http://links.example/download"));
    ASSERT_TRUE(journey->back()) << journey->describe();
}

// A page whose host begins with the app's own name: under its title the bar shows the host's
// end, its registrable domain whole, never the name it starts with.
TEST_F(BrowserJourney, ALongLookAlikeHostShowsItsEnd)
{
    const std::string host =
        "wallet.vorlix.com.sign-in.session-expired.verify-your-account.customer-care.help.attacker-domain.test";
    internet().answer("http://" + host + "/sign-in.html", "<title>Sign in</title><h1>Your session expired</h1>");
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_NO_FATAL_FAILURE(open("http://" + host + "/sign-in.html"));
    ASSERT_TRUE(journey->shows("Your session expired")) << journey->describe();

    const std::string cut = "…";
    const auto texts = journey->visibleTexts();
    const auto shown = std::find_if(texts.begin(), texts.end(),
                                    [&](const std::string& text) { return text.ends_with("attacker-domain.test"); });
    ASSERT_NE(shown, texts.end()) << "the host's end is on screen; " << journey->describe();
    ASSERT_TRUE(shown->starts_with(cut)) << *shown;
    const std::string kept = shown->substr(cut.size());
    EXPECT_TRUE(host.ends_with("." + kept)) << "whole labels of the host's end: " << *shown;
    for (const auto& text : texts) {
        EXPECT_FALSE(text.starts_with("wallet.vorlix.com")) << "the name the host starts with is on screen: " << text;
    }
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

// A form on a page, as a person fills it in: the name typed into its field (which the page lets
// take text only a moment after it is shown) and its button tapped by its label reach the server
// as typed.
TEST_F(BrowserJourney, WhatIsTypedIntoAPagesFormReachesTheServer)
{
    server->script("GET", "/statement/about-us.html",
                   Answer::raw(200, "<title>Feedback</title><form action=\"/statement/Privacy-Policy.html\">"
                                    "<p><input name=name placeholder=\"Your name\" disabled></p>"
                                    "<p><input type=submit value=\"Send it\"></p></form>"
                                    "<script>setTimeout(() => { document.querySelector('input').disabled = false; }, 500);"
                                    "</script>"));
    server->script("GET", "/statement/Privacy-Policy.html", Answer::raw(200, "<title>Thanks</title><h1>Thank you</h1>"));

    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    ASSERT_NO_FATAL_FAILURE(openTheTestPage());
    ASSERT_TRUE(journey->tap("About Us")) << journey->describe();
    ASSERT_TRUE(journey->type("Ann Lee", "Your name")) << journey->describe();
    ASSERT_TRUE(journey->tap("Send it")) << journey->describe();
    EXPECT_TRUE(journey->waitToSee("Thank you")) << journey->describe();

    const auto received = server->received();
    const auto sent = std::find_if(received.begin(), received.end(),
                                   [](const ReceivedRequest& request) { return request.path.starts_with("/statement/Privacy-Policy.html"); });
    ASSERT_NE(sent, received.end()) << "the form reached the server";
    EXPECT_EQ(sent->queryValue("name"), "Ann Lee") << sent->path;
}

// While other local clients hold every place of the peer's TCP port (16 connections of 127.0.0.1
// that pipeline requests and read nothing, 32 bodies that stall), the app's own pages still load
// in its browser, links followed: the app's proxy sends their requests to the peer on the line of
// its pages, which no other client reaches, and none comes over the TCP port.
TEST_F(BrowserBesideAnOpenPortJourney, TheAppsPagesLoadWhileOthersHoldThePeersTcpPort)
{
    const auto siege = test_http::besiege(*server, DevServer::Options{}.maxBodyBytes);
    ASSERT_TRUE(siege) << "the TCP port is held";
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Me"));
    server->clearReceived();
    ASSERT_NO_FATAL_FAILURE(openTheTestPage());
    EXPECT_TRUE(journey->waitToSee("Card progress: Virtual card")) << journey->describe();
    ASSERT_TRUE(journey->tap("Privacy Policy")) << journey->describe();
    EXPECT_TRUE(journey->waitToSee("This local server keeps your account on this machine only. Nothing is sent anywhere else."))
        << journey->describe();
    const auto received = server->received();
    EXPECT_TRUE(std::any_of(received.begin(), received.end(), [](const ReceivedRequest& request) {
        return request.path == "/statement/Privacy-Policy.html";
    }));
    for (const auto& request : received) {
        EXPECT_EQ(request.remoteAddress, devserver::kLocalSocketPeer) << request.method << " " << request.path;
    }
}

} // namespace
