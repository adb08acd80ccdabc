// What a web page makes the app fetch, over loopback: its body only as far as it is laid out,
// a bounded number of pictures within one allowance of bytes (their bytes handed to the page
// process, which decodes them), over a bounded number
// of connections to a host, and nothing from a local address when the page is not itself
// local. Names stand in for hosts on the internet through
// HTTPClient::resolveToLoopbackForTesting: nothing leaves the machine.
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/URLRequest.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKNavigation.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "tests/net/CountingServer.hpp"
#include "tests/net/NetTestSupport.hpp"
#include "tests/support/PageWait.hpp"
#include "tests/support/PlatformTest.hpp"

#include <httplib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace net_test;

namespace {

// A PNG of one pixel padded after its end to `bytes` bytes: a valid picture as large as one
// may be on the wire.
std::string paddedPicture(std::size_t bytes)
{
    std::string file = stringFromData(*UIImage::filled(UIColor(0, 0, 1), {1, 1}, 1)->pngData());
    file.resize(bytes, '\0');
    return file;
}

// A loopback server of pictures (/img/<n>.png; /padded/<n>.png: a picture of image_download::maxBytes - 1 bytes), redirects (/to/<address>)
// and pages (/p/<name>, as given to page()), counting what it was asked and the connections
// open to it at once.
class PictureHost {
public:
    PictureHost()
        : png_(stringFromData(*UIImage::filled(UIColor(1, 0, 0), {4, 4}, 1)->pngData())),
          padded_(paddedPicture(image_download::maxBytes - 1)), server_([this](const std::string& path) { return answer(path); })
    {
    }

    void page(const std::string& name, std::string html)
    {
        std::lock_guard lock(mutex_);
        pages_[name] = std::move(html);
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    int port() const { return server_.port(); }
    std::size_t mostOpenAtOnce() const { return server_.mostOpenAtOnce(); }
    std::set<std::string> asked()
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    std::size_t requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    CountingServer::Answer answer(const std::string& path)
    {
        {
            std::lock_guard lock(mutex_);
            asked_.insert(path);
            ++requests_;
        }
        if (path.starts_with("/img/")) {
            return {200, "image/png", png_, ""};
        }
        if (path.starts_with("/padded/")) {
            return {200, "image/png", padded_, ""};
        }
        if (path.starts_with("/to/")) {
            return {302, "", "", path.substr(4)};
        }
        if (path.starts_with("/p/")) {
            std::lock_guard lock(mutex_);
            return {200, "text/html", pages_[path.substr(3)], ""};
        }
        return {404, "text/plain", "no such picture", ""};
    }

    const std::string png_;
    const std::string padded_;
    std::mutex mutex_; // before the server, so that it outlives its threads
    std::set<std::string> asked_;
    std::map<std::string, std::string> pages_;
    std::size_t requests_ = 0;
    CountingServer server_;
};

class WebPageFetchTest : public PlatformTest {
protected:
    void TearDown() override
    {
        ScriptedWebEngine::setFetchesPages(false);
        HTTPClient::forgetLoopbackNamesForTesting();
        PlatformTest::TearDown();
    }

    // Shows the page as if it came from the local `address`, and waits until its pictures have
    // come (or failed) and no request is left.
    static std::shared_ptr<HTMLPageView> showPage(const std::string& html, const std::string& address)
    {
        auto page = make<HTMLPageView>();
        page->setPage(html, URL::fromString(address), false);
        page->fit({320, 600});
        EXPECT_TRUE(settled());
        return page;
    }
    // A web view that fetched the page at `address` as the app's browser does, once its pictures
    // have come (or failed) and no request is left.
    static std::shared_ptr<WKWebView> loadPage(const std::string& address)
    {
        ScriptedWebEngine::setFetchesPages(true);
        auto web = make<WKWebView>(CGRect{0, 0, 320, 600});
        web->load(URLRequest(*URL::fromString(address)));
        auto& engine = *ScriptedWebEngine::of(*web);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return !engine.pageSource().empty() && !web->isLoading(); }, kWait));
        EXPECT_TRUE(settlePages(*web)); // laid out: its pictures asked for
        EXPECT_TRUE(settled());
        return web;
    }
    static bool settled()
    {
        return RunLoop::main().runUntil(
            [] {
                return PageProcess::requestsInFlight() == 0 && RemoteImageLoader::shared().loadsInFlight() == 0 &&
                       HTTPClient::shared().requestsInFlight() == 0;
            },
            kWait);
    }

    static std::size_t picturesShown(const HTMLPageView& page) { return page.picturesFetched(); }
};

// A page's redirects keep its request's credentials within its origin: a redirect to another
// host (here "localhost" for the page's 127.0.0.1) is asked without the Authorization.
TEST_F(WebPageFetchTest, ARedirectToAnotherOriginDropsTheCredentials)
{
    LoopbackServer server;
    std::mutex heard;
    std::vector<std::string> authorizations; // what /to heard, in order
    server.routes().Get("/same", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/to", 302); });
    server.routes().Get("/other", [&server](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("http://localhost:" + std::to_string(server.port()) + "/to", 302);
    });
    server.routes().Get("/to", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(heard);
        authorizations.push_back(request.get_header_value("Authorization"));
        response.set_content("<p>arrived</p>", "text/html");
    });
    server.start();
    ScriptedWebEngine::setFetchesPages(true);
    for (const char* path : {"/same", "/other"}) {
        SCOPED_TRACE(path);
        auto web = make<WKWebView>(CGRect{0, 0, 320, 600});
        URLRequest request(*URL::fromString(server.url(path)));
        request.allHTTPHeaderFields.emplace_back("Authorization", "Bearer secret");
        web->load(request);
        auto& engine = *ScriptedWebEngine::of(*web);
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !engine.pageSource().empty() && !web->isLoading(); }, kWait));
    }
    std::lock_guard lock(heard);
    EXPECT_EQ(authorizations, (std::vector<std::string>{"Bearer secret", ""}));
}

// A user name and password a page wrote into an address are never sent (curl would send them
// as Authorization: Basic): a picture with them is not asked for at all, nor one that a redirect
// sends there, and a link with them opens without them.
TEST_F(WebPageFetchTest, CredentialsWrittenIntoAPagesAddressesAreNeverSent)
{
    LoopbackServer server;
    std::mutex heard;
    std::vector<std::pair<std::string, std::string>> requests; // path, Authorization
    const auto record = [&](const httplib::Request& request) {
        std::lock_guard lock(heard);
        requests.emplace_back(request.path, request.get_header_value("Authorization"));
    };
    const std::string png = stringFromData(*UIImage::filled(UIColor(1, 0, 0), {4, 4}, 1)->pngData());
    std::string origin; // the page's, once the port is known
    server.routes().Get("/page.html", [&](const httplib::Request& request, httplib::Response& response) {
        record(request);
        const std::string withCredentials = "http://user:secret@" + origin.substr(7);
        response.set_content("<img src=\"" + withCredentials + "/secret.png\"><img src=\"/plain.png\">"
                             "<img src=\"/moved.png\"><p><a href=\"" + withCredentials + "/next.html\">Next</a></p>",
                             "text/html");
    });
    server.routes().Get("/next.html", [&](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content("<p>arrived</p>", "text/html");
    });
    server.routes().Get("/moved.png", [&](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_redirect("http://user:secret@" + origin.substr(7) + "/secret.png", 302);
    });
    server.routes().Get(R"(/(plain|secret)\.png)", [&](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content(png, "image/png");
    });
    server.start();
    HTTPClient::resolveToLoopbackForTesting("news.outside.test", server.port(), true);
    origin = "http://news.outside.test:" + std::to_string(server.port());

    auto web = loadPage(origin + "/page.html");
    EXPECT_EQ(picturesShown(*web->pageView()), 1u) << "the plain picture alone";

    auto& engine = *ScriptedWebEngine::of(*web);
    engine.linkActivated(*URL::fromString("http://user:secret@" + origin.substr(7) + "/next.html"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return engine.pageSource().find("arrived") != std::string::npos && !web->isLoading(); }, kWait));
    EXPECT_EQ(web->url()->absoluteString(), origin + "/next.html");
    EXPECT_EQ(engine.decisions().back().url, origin + "/next.html") << "the policy is asked for where it goes";

    std::lock_guard lock(heard);
    std::vector<std::string> paths;
    for (const auto& [path, authorization] : requests) {
        paths.push_back(path);
        EXPECT_EQ(authorization, "") << path;
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/moved.png", "/next.html", "/page.html", "/plain.png"}));
}

TEST_F(WebPageFetchTest, APageIsReadAsFarAsItIsLaidOutAndTheTransferStopsThere)
{
    // Gzip of a few hundred bytes a MiB, inflating without end.
    const auto endless = endlessGzip("text/html", "<p>endless</p>");
    RawServer bomb(RawServer::Behaviour::repeatUntilClientCloses, endless.head, endless.block);
    ScriptedWebEngine::setFetchesPages(true);
    auto web = make<WKWebView>(CGRect{0, 0, 320, 600});
    web->load(URLRequest(*URL::fromString(bomb.url("/page.html"))));
    auto& engine = *ScriptedWebEngine::of(*web);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !engine.pageSource().empty() && !web->isLoading(); }, kWait));

    EXPECT_GE(engine.pageSource().size(), html_page::maxBytes);
    EXPECT_LE(engine.pageSource().size(), html_page::maxBytes + 3);
    EXPECT_TRUE(engine.pageSource().starts_with("<p>endless</p><p>endless</p>"));
    ASSERT_TRUE(settlePages(*web));
    ASSERT_FALSE(web->pageView()->textRuns().empty()) << "the part read is shown";
    // Longer than the bound: never laid out shortened, but its text under the notice.
    EXPECT_TRUE(web->pageView()->shownAsText());
    const auto& runs = web->pageView()->textRuns();
    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const auto& run) {
        return run->text().value_or("").starts_with("endless");
    }));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return bomb.clientClosed(); }, kWait)) << "the transfer went on";
}

TEST_F(WebPageFetchTest, APageAsksForABoundedNumberOfDistinctPictures)
{
    PictureHost host;
    std::string html;
    // Half as many again as a page may ask for (each picture that arrives lays the page out
    // again, so a page of thousands only makes the test slower, not stronger).
    for (std::size_t i = 0; i < HTMLPageView::maxPictures * 3 / 2; ++i) {
        html += "<img src=\"/img/" + std::to_string(i) + ".png\">";
    }
    html += "<img src=\"/img/0.png\">"; // one asked for again
    auto page = showPage(html, host.url("/page.html"));
    EXPECT_EQ(host.requests(), HTMLPageView::maxPictures);
    EXPECT_EQ(host.asked().size(), HTMLPageView::maxPictures);
    EXPECT_EQ(picturesShown(*page), HTMLPageView::maxPictures);
    // Every one came, over a few connections at a time: the rest waited for one to come free.
    EXPECT_LE(host.mostOpenAtOnce(), static_cast<std::size_t>(HTTPClient::maxConnectionsPerHost));
}

TEST_F(WebPageFetchTest, ThePicturesOfAPageShareOneBudgetOfBytes)
{
    PictureHost host;
    std::string html;
    for (int i = 0; i < 10; ++i) {
        html += "<img src=\"/padded/" + std::to_string(i) + ".png\">";
    }
    auto page = showPage(html, host.url("/page.html"));
    // Four pictures of the largest size fill the budget; the others stop before their bytes
    // and keep their placeholders, wherever they were in the page.
    const std::size_t fit = PictureAllowance::pageBytes / (image_download::maxBytes - 1);
    ASSERT_EQ(fit, 4u);
    EXPECT_EQ(picturesShown(*page), fit);
    std::size_t kept = 0;
    for (int i = 0; i < 10; ++i) {
        kept += RemoteImageLoader::shared().diskImageExists(*URL::fromString(host.url("/padded/" + std::to_string(i) + ".png")));
    }
    EXPECT_EQ(kept, fit) << "only what came whole was written to the disk";

    // Bytes read from the disk count as those from the network: the page shows as much again.
    page.reset();
    RemoteImageLoader::shared().clearMemory();
    EXPECT_EQ(picturesShown(*showPage(html, host.url("/page.html"))), fit);
}

TEST_F(WebPageFetchTest, APublicPageGetsNoPictureFromALocalAddressALocalPageDoes)
{
    PictureHost inside;  // local: 127.0.0.1 by its address, or by a name that resolves to it
    PictureHost outside; // stands in for a host on the internet
    HTTPClient::resolveToLoopbackForTesting("news.outside.test", outside.port(), true);
    HTTPClient::resolveToLoopbackForTesting("printer.inside.test", inside.port());
    const std::string outsideHost = "http://news.outside.test:" + std::to_string(outside.port());
    const std::string insidePort = std::to_string(inside.port());
    const std::string localPictures[] = {
        "http://127.0.0.1:" + insidePort + "/img/1.png",
        "http://localhost:" + insidePort + "/img/2.png",
        "http://printer.inside.test:" + insidePort + "/img/3.png",
        outsideHost + "/to/http://127.0.0.1:" + insidePort + "/img/4.png",
        outsideHost + "/to/http://printer.inside.test:" + insidePort + "/img/5.png",
    };
    std::string html = "<img src=\"" + outsideHost + "/img/9.png\">";
    for (const auto& address : localPictures) {
        html += "<img src=\"" + address + "\">";
    }

    outside.page("news.html", html);
    inside.page("page.html", html);

    // Whether the page is held is the engine's judgement of the page shown: a page a local one
    // redirected to the internet is as held as one the app opened there.
    struct Case {
        const char* name;
        std::string pageAddress;
        std::size_t insideAsked; // pictures, besides the page itself
        std::size_t shown;
    };
    for (const auto& c : {Case{"public page", outsideHost + "/p/news.html", 0, 1},
                          Case{"public page reached from a local one", inside.url("/to/") + outsideHost + "/p/news.html", 0, 1},
                          Case{"loopback page", inside.url("/p/page.html"), 5, 6}}) {
        SCOPED_TRACE(c.name);
        RemoteImageLoader::shared().clearMemory();
        RemoteImageLoader::shared().clearDisk();
        const auto before = inside.asked();
        auto web = loadPage(c.pageAddress);
        std::size_t pictures = 0;
        for (const auto& path : inside.asked()) {
            pictures += path.starts_with("/img/") && !before.contains(path);
        }
        EXPECT_EQ(pictures, c.insideAsked);
        EXPECT_TRUE(outside.asked().contains("/img/9.png"));
        EXPECT_EQ(picturesShown(*web->pageView()), c.shown);
    }
}

// The ends of a web view's navigations: pages finished, and the codes of those that failed.
class Outcomes : public WKNavigationDelegate {
public:
    std::size_t ended() const { return finished + failed.size(); }
    void didFinish(WKWebView&, const std::shared_ptr<WKNavigation>&) override { ++finished; }
    void didFailProvisionalNavigation(WKWebView&, const std::shared_ptr<WKNavigation>&, const NSError& error) override
    {
        failed.push_back(error.code);
    }

    std::size_t finished = 0;
    std::vector<int> failed;
};

// A page of the internet never takes the app to a local address, by its redirect or by a link,
// nor does any page reached from it: the host as written is refused before anything is sent (a
// bad address), a name that resolves to a local address by the client (no connection). A page
// the app opened on a local address may go to local addresses.
TEST_F(WebPageFetchTest, APublicPageNeverTakesTheAppToALocalAddress)
{
    PictureHost inside;  // the machine's own server
    PictureHost outside; // stands in for a host on the internet
    HTTPClient::resolveToLoopbackForTesting("news.outside.test", outside.port(), true);
    HTTPClient::resolveToLoopbackForTesting("printer.inside.test", inside.port());
    const std::string outsideHost = "http://news.outside.test:" + std::to_string(outside.port());
    const std::string secret = "http://127.0.0.1:" + std::to_string(inside.port()) + "/p/secret.html";
    const std::string secretByName = "http://printer.inside.test:" + std::to_string(inside.port()) + "/p/secret.html";
    inside.page("secret.html", "<title>Secret</title><p>secret</p>");
    inside.page("start.html", "<title>Start</title>");
    outside.page("news.html", "<title>News</title>");
    outside.page("more.html", "<title>More</title>");
    ScriptedWebEngine::setFetchesPages(true);

    struct Case {
        const char* name;
        std::string opened;               // what the app loads
        std::vector<std::string> tapped;  // links followed in turn; every one but the last arrives
        std::optional<int> failure;       // the last step's; nothing: it arrives
    };
    const Case cases[] = {
        {"redirect to a local address", outsideHost + "/to/" + secret, {}, NSURLErrorBadURL},
        {"redirect to a name of a local address", outsideHost + "/to/" + secretByName, {}, NSURLErrorCannotConnectToHost},
        {"redirect back through a public page", inside.url("/to/") + outsideHost + "/to/" + secret, {}, NSURLErrorBadURL},
        {"link to a local address", outsideHost + "/p/news.html", {secret}, NSURLErrorBadURL},
        {"link to a name of a local address", outsideHost + "/p/news.html", {secretByName}, NSURLErrorCannotConnectToHost},
        {"link redirected to a local address", outsideHost + "/p/news.html", {outsideHost + "/to/" + secret}, NSURLErrorBadURL},
        {"link of a page reached from a public one", outsideHost + "/p/news.html", {outsideHost + "/p/more.html", secret},
         NSURLErrorBadURL},
        {"link of a public page a local one redirected to", inside.url("/to/") + outsideHost + "/p/news.html", {secret},
         NSURLErrorBadURL},
        // Last: the only case in which the local server is asked for the page.
        {"a local page's link to a local address", inside.url("/p/start.html"), {secret}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto web = make<WKWebView>(CGRect{0, 0, 320, 600});
        auto outcomes = std::make_shared<Outcomes>();
        web->setNavigationDelegate(outcomes);
        auto& engine = *ScriptedWebEngine::of(*web);
        web->load(URLRequest(*URL::fromString(c.opened)));
        for (const auto& link : c.tapped) {
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcomes->ended() > 0 && !web->isLoading(); }, kWait));
            ASSERT_TRUE(outcomes->failed.empty());
            const auto before = outcomes->ended();
            const auto page = web->url();
            engine.linkActivated(*URL::fromString(link));
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcomes->ended() > before && !web->isLoading(); }, kWait));
            if (&link != &c.tapped.back() || !c.failure) {
                continue;
            }
            EXPECT_EQ(web->url(), page) << "the page the link was on is still the one shown";
        }
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcomes->ended() > c.tapped.size() && !web->isLoading(); }, kWait));
        EXPECT_EQ(outcomes->failed, c.failure ? std::vector<int>{*c.failure} : std::vector<int>{});
        EXPECT_EQ(inside.asked().contains("/p/secret.html"), !c.failure) << "the local server was asked";
        EXPECT_EQ(engine.pageSource().find("secret") != std::string::npos, !c.failure);
    }
}

// A page's pictures are decoded in its page process, never in the app: the app fetches their
// bytes and hands them over, and a picture written into the page ("data:") never comes to it.
TEST_F(WebPageFetchTest, APagesPicturesAreDecodedInItsProcessNeverInTheApp)
{
    PictureHost host;
    const Data written = *UIImage::filled(UIColor(0, 0, 1), {4, 4}, 1)->pngData();
    std::string percent;
    for (const auto byte : written) {
        static const char* hex = "0123456789ABCDEF";
        percent += std::string("%") + hex[byte >> 4] + hex[byte & 15];
    }
    const std::size_t decodes = UIImage::decodesForTesting();
    const std::size_t cached = RemoteImageLoader::shared().memoryCache().count();
    auto page = make<HTMLPageView>();
    page->setPage("<body style=\"margin:0\"><img src=\"/img/1.png\" width=40 height=40><img src=\"data:image/png," +
                      percent + "\" width=40 height=40></body>",
                  URL::fromString(host.url("/page.html")), false);
    page->fit({320, 600});
    // Whether the area of the page shows the colour.
    const auto shows = [&](CGFloat left, const UIColor& colour) {
        return graphics::renderView(*page, 1)->colorAt(static_cast<int>(left) + 20, 20) == colour;
    };
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            page->layoutIfNeeded();
            return page->picturesFetched() == 1 && settled() && page->visibleRowsDrawn() && shows(0, UIColor(1, 0, 0)) &&
                   shows(40, UIColor(0, 0, 1));
        },
        kWait))
        << "both pictures drawn";
    EXPECT_EQ(host.asked().count("/img/1.png"), 1u);
    EXPECT_EQ(UIImage::decodesForTesting(), decodes) << "a page's picture decoded in the app";
    EXPECT_EQ(RemoteImageLoader::shared().memoryCache().count(), cached) << "a page's picture in the app's cache";
}

} // namespace
