// The app's own loads are told from the page's navigations by what they are, not by when WebKit
// asks about them: a load of an address by the mark its request carries, which no server sees.
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

namespace {

using WebKitOwnLoadTest = WebKitTest;

// The requests the tests' internet was sent from the `from`th on whose fields carry the app's mark.
std::vector<std::string> marked(std::size_t from)
{
    std::vector<std::string> found;
    const auto requests = WebKitTest::web().requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
        std::string head = requests[i].head;
        std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
        if (head.find("\r\nx-vorlix-load:") != std::string::npos) {
            found.push_back(requests[i].method + " " + requests[i].url);
        }
    }
    return found;
}

// A public page moves itself to a local address just as the app loads a page of its own from
// this machine: the page asks first (its script has answered before WebKit asks about the move,
// and the app loads right then), so the app's load waits while WebKit asks about the page's. The
// page's move is the page's (refused: it is held), and the app's load is the app's (loaded, not
// held).
//
// WebKit asks about the move only where the web process has begun it before the app's load
// reaches it: a move the page has only scheduled is ended by a later load, as a browser ends it,
// and then only the app's load is asked about (or the move begins while WebKit asks about the
// load, and ends it). On a loaded machine either may come; a try that ended so leaves the move
// unloaded, and the race is run again until WebKit has asked about both, the page's first.
TEST_F(WebKitOwnLoadTest, APagesMoveAsTheAppLoadsIsThePagesAndTheAppsLoadIsTheApps)
{
    const std::string own = "http://127.0.0.1:18091/own.html";
    const std::string local = "http://127.0.0.1:18091/local.html";
    web().answer(own, "<title>own</title><p>the app's</p>");
    web().answer(local, "<title>local</title><p>not for a public page</p>");
    web().answer("http://public.test/mover.html", "<meta name=referrer content=no-referrer><p>moves</p>");
    const std::size_t from = web().requests().size();
    const auto until = std::chrono::steady_clock::now() + kRealTimeBoundDuration;
    std::vector<std::string> askedSince;
    int finished = 0;
    int tries = 0;
    while (askedSince != std::vector<std::string>{local, own}) {
        ASSERT_LT(std::chrono::steady_clock::now(), until)
            << "WebKit asked about the page's move before the app's load in none of " << tries << " tries";
        ++tries;
        ASSERT_TRUE(open("http://public.test/mover.html"));
        ASSERT_TRUE(webView->shownPage() && webView->shownPage()->held);
        finished = navigations->finished;
        const std::size_t asked = navigations->asked.size();
        bool loaded = false;
        webView->evaluateJavaScript("location = " + Json(local).dump() + "; 0", [&](std::optional<Json>, std::optional<NSError>) {
            webView->load(URLRequest(*URL::fromString(own)));
            loaded = true;
        });
        // Until the app's load has been asked about and whatever came of it has settled.
        const auto ownAsked = [&] { return std::find(navigations->asked.begin() + asked, navigations->asked.end(), own) != navigations->asked.end(); };
        ASSERT_TRUE(waitUntil([&] { return loaded && ownAsked() && WebKitEngine::busy() == 0; })) << WebKitEngine::busyDescription();
        askedSince.assign(navigations->asked.begin() + asked, navigations->asked.end());
        EXPECT_TRUE(web().requestsTo(local).empty());
    }
    EXPECT_EQ(navigations->finished, finished + 1);
    const auto shown = webView->shownPage();
    ASSERT_TRUE(shown && shown->address);
    EXPECT_EQ(shown->address->absoluteString(), own);
    EXPECT_FALSE(shown->held);
    ASSERT_TRUE(evaluate("document.title") == Json("own"));
    EXPECT_TRUE(web().requestsTo(local).empty());
    EXPECT_EQ(marked(from), std::vector<std::string>{});
}

// The mark the app's loads carry reaches no server: not the page's, nor a redirect's, nor what
// the page then asks for.
TEST_F(WebKitOwnLoadTest, TheAppsMarkReachesNoServer)
{
    web().answer("http://public.test/moved", WebProxy::Answer{302, "text/html", "", {{"Location", "http://public.test/there.html"}}});
    web().answer("http://public.test/there.html",
                 "<img src='/pic.png'><script>fetch('/fetched').finally(() => { document.title = 'done'; });</script>");
    const std::size_t from = web().requests().size();
    ASSERT_TRUE(open("http://public.test/moved"));
    EXPECT_TRUE(waitFor("document.title == 'done' && document.images[0].complete"));
    ASSERT_TRUE(open("http://public.test/there.html"));
    EXPECT_FALSE(web().requestsTo("http://public.test/there.html").empty());
    EXPECT_FALSE(web().requestsTo("http://public.test/fetched").empty());
    EXPECT_EQ(marked(from), std::vector<std::string>{});
}

} // namespace
