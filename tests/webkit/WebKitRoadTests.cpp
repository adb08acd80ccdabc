// Every road a public page has to a local address is closed: addresses written so that a strict
// parser cannot read them, requests made as the page is left, documents with no host of their
// own, names of local addresses, WebSockets and shared workers. Each test's local port is its
// own. Where the web process's judge is tried, the port is an origin of the app's own (the app
// loaded a page from it), which the app's proxy lets a request without Origin or Referer reach,
// and the public page sends neither (no-referrer): the judge alone stands in the way.
#include "platform/net/HTTPTypes.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class WebKitRoadTest : public WebKitTest {
protected:
    // The app loads a page of its own from the loopback port: an origin of the app's.
    void openOwn(int port)
    {
        web().answer(own(port), "<p>the app's</p>");
        ASSERT_TRUE(open(own(port)));
    }
    static std::string own(int port) { return "http://127.0.0.1:" + std::to_string(port) + "/own.html"; }
};

constexpr const char* kNoReferrer = "<meta name=referrer content=no-referrer>";

// What reached the loopback port through the tests' internet, but the app's own page.
std::vector<std::string> reached(int port)
{
    std::vector<std::string> found;
    const std::string local = "127.0.0.1:" + std::to_string(port);
    for (const auto& request : WebKitTest::web().requests()) {
        if (request.url.find(local) != std::string::npos && !request.url.ends_with("/own.html")) {
            found.push_back(request.method + " " + request.url);
        }
    }
    return found;
}

// "?%zz" and "|" are refused by GLib's and the app's parsers, not by WebKit's: each road, in both
// spellings, judged by its host.
TEST_F(WebKitRoadTest, AddressesAStrictParserCannotReadAreJudgedByTheirHost)
{
    openOwn(18081);
    web().answer("http://public.test/odd-moved.png",
                 WebProxy::Answer{302, "text/html", "", {{"Location", "http://127.0.0.1:18081/moved.png?%zz"}}});
    web().answer("http://public.test/odd.html",
                 std::string(kNoReferrer) +
                     "<img src='http://127.0.0.1:18081/a.png?%zz'>"
                     "<img src='http://127.0.0.1:18081/b|c.png'>"
                     "<img src='http://public.test/odd-moved.png'>"
                     "<link rel=stylesheet href='http://127.0.0.1:18081/s.css?x=%zz'>"
                     "<script src='http://127.0.0.1:18081/s|.js'></script>"
                     "<iframe src='http://127.0.0.1:18081/frame.html?%zz'></iframe>"
                     "<a id=link href='http://127.0.0.1:18081/top|x' style='font-size:40px'>top</a>"
                     "<script>window.settled = 0;"
                     "fetch('http://127.0.0.1:18081/fetch?%zz', {mode: 'no-cors'}).catch(() => {}).finally(() => ++settled);"
                     "const x = new XMLHttpRequest(); x.open('GET', 'http://127.0.0.1:18081/xhr|y');"
                     "x.onloadend = () => ++settled; x.send();"
                     "navigator.sendBeacon('http://127.0.0.1:18081/beacon?%zz', 'b');</script>");
    ASSERT_TRUE(open("http://public.test/odd.html"));
    EXPECT_TRUE(waitFor("settled == 2 && [...document.images].every(i => i.complete)"));
    EXPECT_FALSE(web().requestsTo("http://public.test/odd-moved.png").empty());
    // A link and a script's navigation in either spelling.
    const auto link = centreOf("#link");
    ASSERT_TRUE(link);
    const auto failedBefore = navigations->failures.size();
    engine->tap(*link);
    ASSERT_TRUE(waitUntil([&] { return navigations->failures.size() > failedBefore; }))
        << ::testing::PrintToString(navigations->asked);
    EXPECT_EQ(navigations->failures.back().code, NSURLErrorBadURL);
    const auto askedBefore = navigations->asked.size();
    ASSERT_TRUE(evaluate("location.href = 'http://127.0.0.1:18081/script?%zz', true"));
    ASSERT_TRUE(waitUntil([&] { return navigations->asked.size() > askedBefore; }));
    // A page the app loads after them all: whatever they sent has arrived by then.
    ASSERT_TRUE(open("http://public.test/odd-after.html"));
    EXPECT_EQ(reached(18081), std::vector<std::string>{});
}

// Requests sent as the public page is left for the app's own local page are the public page's,
// though the page's address is already the next one's.
TEST_F(WebKitRoadTest, RequestsMadeAsAPublicPageIsLeftAreJudgedByThatPage)
{
    openOwn(18082);
    web().answer("http://public.test/leave.html",
                 std::string(kNoReferrer) +
                     "<p>leaving</p><script>addEventListener('pagehide', () => {"
                     "fetch('http://127.0.0.1:18082/keepalive', {keepalive: true, mode: 'no-cors'});"
                     "navigator.sendBeacon('http://127.0.0.1:18082/beacon', 'b');"
                     "fetch('http://public.test/left', {keepalive: true, mode: 'no-cors'}); });</script>");
    ASSERT_TRUE(open("http://public.test/leave.html"));
    ASSERT_TRUE(open(own(18082)));
    ASSERT_TRUE(waitUntil([] { return !web().requestsTo("http://public.test/left").empty(); }));
    ASSERT_TRUE(open("http://public.test/leave-after.html"));
    EXPECT_EQ(reached(18082), std::vector<std::string>{});
}

// A public page being left for the app's own page asks, as it goes, for that page's very address
// (the page's address by then): its request is its own, not the app's document, and reaches
// nothing; the app's document itself goes, whether the app loads it or Back returns to it. The
// page's requests are told apart by an Accept of their own (a header a no-cors request may set).
TEST_F(WebKitRoadTest, APageBeingLeftReachesNotTheAddressOfTheAppsPageItIsLeftFor)
{
    openOwn(18090);
    const std::string leave = std::string(kNoReferrer) +
                              "<p>leaving</p><script>addEventListener('pagehide', () => {"
                              "const ask = {keepalive: true, mode: 'no-cors', headers: {Accept: 'vorlix/probe'}};"
                              "fetch('" + own(18090) + "', ask); navigator.sendBeacon('" + own(18090) + "');"
                              "fetch('http://public.test/left', {keepalive: true, mode: 'no-cors'}); });</script>";
    web().answer("http://public.test/leave-for-own.html", leave);
    web().answer("http://public.test/leave-back.html", leave);
    ASSERT_TRUE(open("http://public.test/leave-for-own.html"));
    const auto ownLoads = web().requestsTo(own(18090)).size();
    ASSERT_TRUE(open(own(18090)));
    EXPECT_EQ(web().requestsTo(own(18090)).size(), ownLoads + 1) << "the app's document goes";
    ASSERT_TRUE(waitUntil([] { return !web().requestsTo("http://public.test/left").empty(); }));

    ASSERT_TRUE(open("http://public.test/leave-back.html"));
    const auto left = web().requestsTo("http://public.test/left").size();
    const int finished = navigations->finished;
    webView->goBack();
    ASSERT_TRUE(waitUntil([&] { return navigations->finished > finished; }));
    ASSERT_TRUE(waitUntil([&] { return web().requestsTo("http://public.test/left").size() > left; }));
    ASSERT_TRUE(open("http://public.test/leave-after-own.html"));
    for (const auto& request : web().requestsTo(own(18090))) {
        EXPECT_EQ(request.head.find("vorlix/probe"), std::string::npos) << request.head;
        EXPECT_EQ(request.method, "GET") << request.head;
    }
}

// A public page that moves itself to a document with no host of its own (blob:) is still the
// public page's: the document's scripts and pictures reach no local address.
TEST_F(WebKitRoadTest, ADocumentWithNoHostIsJudgedAsItsCreatorsOrigin)
{
    openOwn(18083);
    const std::string probe = std::string(kNoReferrer) +
                              "<img src='http://127.0.0.1:18083/pic.png'><script>"
                              "fetch('http://127.0.0.1:18083/fetch', {mode: 'no-cors'}).catch(() => {})"
                              ".finally(() => { document.title = 'done'; });</script>";
    web().answer("http://public.test/hostless.html",
                 "<script>function toBlob() { location = URL.createObjectURL(new Blob([" + Json(probe).dump() +
                     "], {type: 'text/html'})); }</script>");
    ASSERT_TRUE(open("http://public.test/hostless.html"));
    ASSERT_TRUE(evaluate("toBlob(), true"));
    EXPECT_TRUE(waitFor("location.protocol == 'blob:' && document.title == 'done' && document.images[0].complete"));
    ASSERT_TRUE(open("http://public.test/hostless-after.html"));
    EXPECT_EQ(reached(18083), std::vector<std::string>{});
}

// Names are judged by the addresses they resolve to: one of loopback, and one of a public and a
// loopback address, reach nothing, whoever asks for them (the app too: neither is a local host
// as written, its own).
TEST_F(WebKitRoadTest, ANameThatResolvesToALocalAddressIsNotReached)
{
    web().answer("http://public.test/names.html",
                 "<img src='http://evil.test/a.png'><img src='http://rebind.test:18087/b.png'>"
                 "<script>window.settled = 0;"
                 "for (const u of ['http://evil.test/f', 'http://rebind.test:18087/f'])"
                 "  fetch(u).catch(() => {}).finally(() => ++settled);</script>");
    web().answer("http://evil.test/top.html", "<p>loopback</p>");
    ASSERT_TRUE(open("http://public.test/names.html"));
    EXPECT_TRUE(waitFor("settled == 2 && [...document.images].every(i => i.complete)"));
    open("http://evil.test/top.html");
    ASSERT_TRUE(open("http://public.test/names-after.html"));
    EXPECT_TRUE(web().requestsTo("http://evil.test").empty()) << web().requestsTo("http://evil.test").front().url;
    EXPECT_TRUE(web().requestsTo("http://rebind.test").empty()) << web().requestsTo("http://rebind.test").front().url;
}

// WebSockets and a shared worker's requests never pass the web process's judge: the app's proxy
// refuses them, to a local address, to a name of one, and to the app's own local origin when a
// public page asks (their Origin says so).
TEST_F(WebKitRoadTest, WebSocketsAndSharedWorkersReachNoLocalAddress)
{
    openOwn(18085);
    web().answer("http://public.test/worker.js",
                 WebProxy::Answer{200, "text/javascript",
                                  "onconnect = async e => { const port = e.ports[0]; let n = 0;"
                                  " for (const u of ['http://127.0.0.1:18084/w', 'http://evil.test/w', 'http://127.0.0.1:18085/w'])"
                                  "  await fetch(u).catch(() => {}).finally(() => ++n);"
                                  " port.postMessage(n); };",
                                  {}});
    web().answer("http://public.test/sockets.html",
                 "<script>window.ended = 0; window.worked = 0;"
                 "for (const u of ['ws://127.0.0.1:18084/s', 'ws://evil.test/s', 'ws://127.0.0.1:18085/s']) {"
                 "  const s = new WebSocket(u); s.onclose = () => ++ended; }"
                 "const w = new SharedWorker('http://public.test/worker.js');"
                 "w.port.onmessage = e => { worked = e.data; }; w.port.start();</script>");
    ASSERT_TRUE(open("http://public.test/sockets.html"));
    EXPECT_TRUE(waitFor("ended == 3 && worked == 3"));
    ASSERT_TRUE(open("http://public.test/sockets-after.html"));
    EXPECT_FALSE(web().requestsTo("http://public.test/worker.js").empty());
    EXPECT_EQ(reached(18084), std::vector<std::string>{});
    EXPECT_EQ(reached(18085), std::vector<std::string>{});
    for (const auto& request : web().requests()) {
        EXPECT_EQ(request.url.find("evil.test"), std::string::npos) << request.method << " " << request.url;
    }
}

// A public page's workers (dedicated and shared) ask for nothing through the web process's judge,
// and a request of theirs with no referrer and no Origin (a no-cors GET) names no document: the
// app's proxy lets the app's own local origin be reached only by a request the app's extension
// let go, which carries its mark. The app's own page still reaches its origin (a style sheet, a
// picture, fetch, a redirect within it, XHR, a beacon), and no server sees the mark.
TEST_F(WebKitRoadTest, APublicPagesWorkersReachNotTheAppsOwnLocalOrigin)
{
    const std::string local = "http://127.0.0.1:18088";
    web().answer(local + "/moved", WebProxy::Answer{302, "text/html", "", {{"Location", local + "/moved-to"}}});
    web().answer(local + "/moved-to", WebProxy::Answer{200, "text/plain", "moved", {}});
    web().answer(local + "/fetched", WebProxy::Answer{200, "text/plain", "fetched", {}});
    web().answer(local + "/own.html",
                 "<link rel=stylesheet href='/style.css'><img src='/pic.png'><script>window.got = '';"
                 "fetch('/fetched').then(r => r.text()).then(t => fetch('/moved').then(r => r.text()))"
                 ".then(t2 => { got = 'fetched ' + t2; }, () => { got = 'failed'; });"
                 "const x = new XMLHttpRequest(); x.open('GET', '/xhr'); x.onloadend = () => { window.xhr = x.status; }; x.send();"
                 "navigator.sendBeacon('/beacon', 'b');</script>");
    ASSERT_TRUE(open(local + "/own.html"));
    EXPECT_TRUE(waitFor("got == 'fetched moved' && xhr == 404 && document.images[0].complete"));
    const std::vector<std::string> ownRequests{"GET " + local + "/fetched", "GET " + local + "/moved",
                                               "GET " + local + "/moved-to", "GET " + local + "/pic.png",
                                               "GET " + local + "/style.css", "GET " + local + "/xhr",
                                               "POST " + local + "/beacon"};
    EXPECT_TRUE(waitUntil([&] { return reached(18088).size() >= ownRequests.size(); }));
    auto own = reached(18088);
    std::sort(own.begin(), own.end());
    auto expected = ownRequests;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(own, expected);

    const std::string asks = "for (const u of ['" + local + "/dedicated', '" + local + "/shared'])"
                             " await fetch(u, {mode: 'no-cors', referrerPolicy: 'no-referrer'}).catch(() => {}).finally(() => ++n);";
    web().answer("http://public.test/dedicated.js",
                 WebProxy::Answer{200, "text/javascript", "(async () => { let n = 0; " + asks + " postMessage(n); })();", {}});
    web().answer("http://public.test/shared.js",
                 WebProxy::Answer{200, "text/javascript",
                                  "onconnect = async e => { let n = 0; " + asks + " e.ports[0].postMessage(n); };", {}});
    web().answer("http://public.test/workers.html",
                 std::string(kNoReferrer) +
                     "<script>window.worked = 0;"
                     "new Worker('http://public.test/dedicated.js').onmessage = e => { worked += e.data; };"
                     "const w = new SharedWorker('http://public.test/shared.js');"
                     "w.port.onmessage = e => { worked += e.data; }; w.port.start();</script>");
    ASSERT_TRUE(open("http://public.test/workers.html"));
    EXPECT_TRUE(waitFor("worked == 4"));
    ASSERT_TRUE(open("http://public.test/workers-after.html"));
    EXPECT_EQ(reached(18088).size(), ownRequests.size()) << ::testing::PrintToString(reached(18088));
    for (const auto& request : web().requests()) {
        EXPECT_EQ(request.head.find("X-Vorlix"), std::string::npos) << request.head;
    }
}

// A public page in a frame of the app's own local page is not the app's: what it asks of a local
// address is refused, with its referrer or without (no-referrer, a picture's own policy), and so
// is a frame of it with no scripts, and its moving itself to the very address of the app's page;
// the app's page's own fetch, made after, still goes.
TEST_F(WebKitRoadTest, APublicFrameInsideTheAppsOwnPageReachesNoLocalAddress)
{
    const std::string local = "http://127.0.0.1:18089";
    web().answer(local + "/fetched", WebProxy::Answer{200, "text/plain", "fetched", {}});
    web().answer("http://public.test/framed.html",
                 "<img referrerpolicy=no-referrer src='" + local + "/framed.png'><script>let n = 0;"
                 "const done = () => { if (++n < 3) return; const away = document.createElement('a');"
                 " away.href = '" + local + "/own.html'; away.rel = 'noreferrer'; away.click();"
                 " parent.postMessage('framed', '*'); };"
                 "fetch('" + local + "/with-referrer', {mode: 'no-cors'}).catch(() => {}).finally(done);"
                 "fetch('" + local + "/no-referrer', {mode: 'no-cors', referrerPolicy: 'no-referrer'}).catch(() => {}).finally(done);"
                 "const x = new XMLHttpRequest(); x.open('GET', '" + local + "/xhr'); x.onloadend = done; x.send();</script>");
    web().answer("http://public.test/scriptless.html",
                 std::string(kNoReferrer) + "<img src='" + local + "/scriptless.png'>");
    web().answer(local + "/own.html",
                 "<script>window.got = ''; addEventListener('message', e => {"
                 " if (e.data != 'framed') return;"
                 " fetch('/fetched').then(r => r.text()).then(t => { got = t; }, () => { got = 'failed'; }); });</script>"
                 "<iframe sandbox src='http://public.test/scriptless.html'></iframe>"
                 "<iframe src='http://public.test/framed.html'></iframe>");
    ASSERT_TRUE(open(local + "/own.html"));
    EXPECT_TRUE(waitFor("got == 'fetched'"));
    ASSERT_TRUE(open("http://public.test/framed-after.html"));
    EXPECT_EQ(reached(18089), std::vector<std::string>{"GET " + local + "/fetched"});
    EXPECT_EQ(web().requestsTo(local + "/own.html").size(), 1u) << "the app's load alone";
}

} // namespace
