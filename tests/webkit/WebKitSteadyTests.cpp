// No page holds the app: a page whose script never ends has its web process ended within
// seconds, the web view is told why, and the engine waits for nothing of it any more; a page
// that keeps loading itself is stopped; a page waiting for the person's answer to its alert is
// none that hangs, and its leave-page check keeps nobody; a page's print() is told, not left
// waiting for a print dialog; its window.open opens in the view.
#include "platform/net/HTTPTypes.hpp"
#include "platform/web/webkit/WebKitPage.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using WebKitSteadyTest = WebKitTest;

// A page whose answer never ends: `start` (enough of a document for WebKit to show it), then
// forty paragraphs, and no end.
WebProxy::Answer endlessPage(std::string start)
{
    for (int paragraph = 1; paragraph <= 40; ++paragraph) {
        start += "<p>Paragraph " + std::to_string(paragraph) + " of a page whose end never comes.</p>";
    }
    WebProxy::Answer endless{200, "text/html; charset=utf-8", start, {}};
    endless.endless = true;
    return endless;
}

TEST_F(WebKitSteadyTest, APageWhoseScriptNeverEndsIsEndedAndTheViewTold)
{
    web().answer("http://public.test/spin.html",
                 "<p>About to spin</p><script>addEventListener('click', () => { for (;;) {} });</script>");
    ASSERT_TRUE(open("http://public.test/spin.html"));
    ASSERT_TRUE(navigations->ended.empty()) << "the page ended before it was asked anything";
    const auto since = std::chrono::steady_clock::now();
    // The person taps the page, whose script then never ends: the tap's own script waits for it.
    // (A page that started spinning on a timer of its own may be tapped before it does, and
    // leave nothing of the app's unanswered: then nothing ends it, nor need anything.)
    engine->tap({100, 100});
    ASSERT_TRUE(waitUntil([&] { return !navigations->ended.empty(); }));
    // Ended by the rule, once, not by a crash: no sooner than the rule's figure after the tap went
    // unanswered (the wait's own bound, far above it, is the machine's).
    EXPECT_EQ(navigations->ended, std::vector<ContentProcessEnd>{ContentProcessEnd::unresponsive});
    EXPECT_GE(std::chrono::steady_clock::now() - since, std::chrono::seconds(WebKitPage::kUnresponsiveSeconds));
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
}

// A script of the app's that the document had not answered when the page went on (one kept for
// Back would answer when shown again, if ever) is answered as the document goes: the engine
// waits for nothing of a document left.
TEST_F(WebKitSteadyTest, AScriptTheDocumentLeftHadNotAnsweredIsAnsweredAsItGoes)
{
    web().answer("http://public.test/first.html", "<p>First</p>");
    web().answer("http://public.test/second.html", "<p>Second</p>");
    ASSERT_TRUE(open("http://public.test/first.html"));
    std::optional<NSError> failure;
    bool answered = false;
    engine->evaluateOwnForTesting("new Promise(() => {})", [&](std::optional<Json>, std::optional<NSError> error) {
        answered = true;
        failure = std::move(error);
    });
    webView->load(URLRequest(*URL::fromString("http://public.test/second.html")));
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_TRUE(failure);
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
    EXPECT_EQ(evaluate("document.querySelector('p').textContent"), Json("Second"));
}

// A page whose answer never ends (a page of hundreds of megabytes, say) is shown as a browser
// shows it, its first screen while the rest comes: it holds the app's waits (a journey's next
// step, vorlix's snapshot) only until a few seconds after its document came, and the picture
// then is its painting.
TEST_F(WebKitSteadyTest, APageThatNeverEndsLoadingIsShownAsItComes)
{
    web().answer("http://public.test/endless.html", endlessPage("<html><body style='margin:0;background:rgb(0,0,255)'>"));
    const auto since = std::chrono::steady_clock::now();
    webView->load(URLRequest(*URL::fromString("http://public.test/endless.html")));
    ASSERT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - since, WebKitEngine::kLongestWait);
    EXPECT_TRUE(webView->isLoading());
    EXPECT_EQ(WebKitEngine::unpainted(), 0u);
    const auto& picture = engine->picture();
    ASSERT_TRUE(picture);
    // The page's blue, beside its text, where it starts and down the screen.
    for (const int y : {2, picture->pixelHeight() / 2, picture->pixelHeight() - 3}) {
        const UIColor edge = picture->colorAt(picture->pixelWidth() - 3, y);
        EXPECT_NEAR(edge.blueComponent(), 1, 0.05) << y;
        EXPECT_NEAR(edge.redComponent(), 0, 0.05) << y;
    }
}

// A frame that navigates every second (an advertisement's, say) starts no load of the page and
// holds nothing: a page still loading is shown as it comes, as one without such a frame. Before,
// each of the frame's navigations took the one place of the top frame's next load, and the page's
// waits ran to their bounds for as long as the frame went on.
TEST_F(WebKitSteadyTest, AFrameThatKeepsNavigatingHoldsNoWait)
{
    web().answer("http://ads.test/a.html", "<p>A</p><script>setTimeout(() => { location = 'b.html'; }, 1000);</script>");
    web().answer("http://ads.test/b.html", "<p>B</p><script>setTimeout(() => { location = 'a.html'; }, 1000);</script>");
    web().answer("http://public.test/framed.html", endlessPage("<iframe src='http://ads.test/a.html'></iframe>"));
    webView->load(URLRequest(*URL::fromString("http://public.test/framed.html")));
    const auto frameMoves = [&] {
        return std::count(navigations->asked.begin(), navigations->asked.end(), "http://ads.test/b.html");
    };
    ASSERT_TRUE(waitUntil([&] { return frameMoves() >= 1; }));
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; })) << WebKitEngine::busyDescription();
    EXPECT_TRUE(webView->isLoading());
}

// The policy's answers, held once `holding` is set until the test gives them.
class HeldDecisions : public NavigationRecorder {
public:
    void decidePolicyFor(WKWebView& webView, const WKNavigationAction& action,
                         std::function<void(WKNavigationActionPolicy)> decisionHandler) override
    {
        if (!holding) {
            NavigationRecorder::decidePolicyFor(webView, action, std::move(decisionHandler));
            return;
        }
        asked.push_back(action.request.url ? action.request.url->absoluteString() : std::string());
        held.push_back(std::move(decisionHandler));
    }

    bool holding = false;
    std::vector<std::function<void(WKNavigationActionPolicy)>> held;
};

// A navigation away from a page shown as it comes holds the app's waits until the page it goes
// to has come: WebKit says it is loading as soon as the navigation is allowed, before its start
// has reached the engine, and the page left (its document come more than a few seconds before)
// is no longer the page under way. Before, a Back there left the engine idle for a moment, and a
// journey's next look saw the page it had left.
TEST_F(WebKitSteadyTest, ANavigationFromAPageShownAsItComesHoldsUntilItsPageHasCome)
{
    web().answer("http://public.test/first.html", "<p>First</p>");
    web().answer("http://public.test/next.html", "<p>Next</p>");
    web().answer("http://public.test/endless.html", endlessPage(""));
    auto decisions = std::make_shared<HeldDecisions>();
    navigations = decisions;
    webView->setNavigationDelegate(decisions);
    ASSERT_TRUE(open("http://public.test/first.html"));

    struct Case {
        const char* name;
        std::function<void()> go;
        const char* arrivesAt; // the text of the page it goes to
    };
    const Case cases[] = {
        {"Back", [&] { webView->goBack(); }, "First"},
        {"a load of the app's", [&] { webView->load(URLRequest(*URL::fromString("http://public.test/next.html"))); },
         "Next"},
    };
    for (const auto& [name, go, arrivesAt] : cases) {
        webView->load(URLRequest(*URL::fromString("http://public.test/endless.html")));
        ASSERT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; })) << name;
        ASSERT_TRUE(webView->isLoading()) << name << ": shown as it comes";

        decisions->holding = true;
        go();
        ASSERT_TRUE(waitUntil([&] { return !decisions->held.empty(); })) << name;
        decisions->holding = false;
        const auto allow = decisions->held.front();
        decisions->held.clear();
        allow(WKNavigationActionPolicy::allow);
        EXPECT_NE(WebKitEngine::busy(), 0u) << name << ": allowed, not yet started";

        ASSERT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; })) << name;
        EXPECT_EQ(evaluate("document.querySelector('p').textContent"), Json(arrivesAt)) << name;
    }
}

// The page's alerts, held until the test answers them.
class HeldPanels : public NavigationRecorder {
public:
    void runJavaScriptAlertPanelWithMessage(WKWebView&, const std::string&, const WKFrameInfo&,
                                            std::function<void()> completionHandler) override
    {
        held.push_back(std::move(completionHandler));
    }

    std::vector<std::function<void()>> held;
};

// A page whose alert is up waits for the person, however long: it is no page that hangs, and
// what the app sends it meanwhile waits as it does. Before, an alert left up about 10 s (or
// three answered a few seconds apart) had the page ended behind it as unresponsive, and the
// person's answer reached a dead page.
TEST_F(WebKitSteadyTest, APageWaitingForThePersonsAnswerIsNoPageThatHangs)
{
    auto panels = std::make_shared<HeldPanels>();
    navigations = panels;
    webView->setNavigationDelegate(panels);
    webView->setUIDelegate(panels);
    struct Case {
        const char* name;
        int alerts;
        std::chrono::seconds eachUp; // the rule's clock moved on at once, no test waiting that long
    };
    const Case cases[] = {{"one alert up half a minute", 1, std::chrono::seconds(30)},
                          {"three alerts answered seconds apart", 3, std::chrono::seconds(4)}};
    for (const auto& [name, alerts, eachUp] : cases) {
        const std::string page = "http://public.test/alerts-" + std::to_string(alerts) + ".html";
        web().answer(page, "<button id=go style='width:200px;height:80px' onclick=\"for (let i = 0; i < " +
                               std::to_string(alerts) +
                               "; ++i) alert('Note'); document.getElementById('after').textContent = 'After'\">Go</button>"
                               "<p id=after>Before</p>");
        ASSERT_TRUE(open(page)) << name;
        panels->held.clear();
        const auto button = centreOf("#go");
        ASSERT_TRUE(button) << name;
        engine->tap(*button);
        auto answered = std::make_shared<bool>(false);
        for (int shown = 1; shown <= alerts; ++shown) {
            ASSERT_TRUE(waitUntil([&] { return panels->held.size() == std::size_t(shown); })) << name << ": alert " << shown;
            if (shown == 1) {
                // The app's script waits for the person too, holding nobody up meanwhile.
                webView->evaluateJavaScript("1", [answered](std::optional<Json>, std::optional<NSError>) { *answered = true; });
                EXPECT_EQ(WebKitEngine::busy(), 0u) << name << ": " << WebKitEngine::busyDescription();
            }
            engine->passTimeForTesting(eachUp);
            panels->held.back()();
        }
        ASSERT_TRUE(waitUntil([&] {
            const auto after = navigations->ended.empty() ? evaluate("document.getElementById('after').textContent")
                                                          : std::nullopt;
            return !navigations->ended.empty() || after == Json("After");
        })) << name;
        EXPECT_TRUE(navigations->ended.empty()) << name << ": the page was ended behind its alert";
        EXPECT_TRUE(*answered) << name;
    }
}

// A page's leave-page check (its beforeunload) is answered "leave": Back leaves it, whatever its
// panels before. Before, the check went to the confirm panel, whose unseen answer (a fifth panel
// in a row, or none shown) meant "stay", and such a page refused every Back.
TEST_F(WebKitSteadyTest, APageThatAsksToBeKeptIsLeftWithBack)
{
    web().answer("http://public.test/first.html", "<p>First</p>");
    web().answer("http://public.test/keeping.html",
                 "<p>Keeping</p><script>for (let i = 0; i < 5; ++i) alert('Note ' + i);"
                 "addEventListener('beforeunload', (event) => { event.preventDefault(); event.returnValue = 'Stay'; });"
                 "</script>");
    ASSERT_TRUE(open("http://public.test/first.html"));
    ASSERT_TRUE(open("http://public.test/keeping.html"));
    engine->tap({100, 100}); // the person has been on the page: WebKit asks before leaving it
    ASSERT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
    ASSERT_TRUE(webView->goBack());
    EXPECT_TRUE(waitFor("document.querySelector('p').textContent == 'First'"));
}

TEST_F(WebKitSteadyTest, APageThatKeepsLoadingItselfIsStoppedAndTheViewTold)
{
    web().answer("http://public.test/again.html", "<p>Once more</p><script>location.reload();</script>");
    webView->load(URLRequest(*URL::fromString("http://public.test/again.html")));
    const auto stopped = [&] {
        return std::any_of(navigations->failures.begin(), navigations->failures.end(),
                           [](const NSError& error) { return error.code == NSURLErrorHTTPTooManyRedirects; });
    };
    ASSERT_TRUE(waitUntil(stopped));
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
    const auto asked = navigations->asked.size();
    EXPECT_LE(asked, static_cast<std::size_t>(WebKitEngine::kPageLoadsInARow) + 2);
    // The page shown stays, and asks for nothing more.
    EXPECT_EQ(evaluate("document.querySelector('p').textContent"), Json("Once more"));
    EXPECT_EQ(navigations->asked.size(), asked);
}

TEST_F(WebKitSteadyTest, APagesPrintIsToldAndThePageGoesOn)
{
    web().answer("http://public.test/print.html",
                 "<p id=after>Before</p><script>print(); document.getElementById('after').textContent = 'After';</script>");
    ASSERT_TRUE(open("http://public.test/print.html"));
    EXPECT_TRUE(waitUntil([&] { return navigations->printsAsked == 1; }));
    EXPECT_TRUE(waitFor("document.getElementById('after').textContent == 'After'"));
}

// A page that asks for the camera, the microphone or the place is answered at once, as by a
// browser with no such device: there is no camera or microphone to ask for, and the place is
// refused; the page goes on. The page is of a loopback origin, a secure context, where a page may
// ask.
TEST_F(WebKitSteadyTest, APagesCameraMicrophoneAndLocationAreRefusedAtOnce)
{
    web().answer("http://127.0.0.1:18095/devices.html",
                 "<script>window.answers = [];"
                 "const media = c => { try { return navigator.mediaDevices.getUserMedia(c).then(() => 'given', e => e.name); }"
                 " catch (e) { return Promise.resolve(e.name); } };"
                 "media({video: true}).then(a => answers.push(a)); media({audio: true}).then(a => answers.push(a));"
                 "navigator.geolocation.getCurrentPosition(() => answers.push('place given'),"
                 " e => answers.push('place ' + e.code));</script>");
    ASSERT_TRUE(open("http://127.0.0.1:18095/devices.html"));
    ASSERT_TRUE(waitFor("answers.length == 3")) << evaluate("answers")->dump();
    EXPECT_EQ(evaluate("answers.sort().join()"), Json("TypeError,TypeError,place 1"));
}

TEST_F(WebKitSteadyTest, AWindowThePageOpensOpensInTheView)
{
    web().answer("http://public.test/opener.html",
                 "<button id=open style='width:200px;height:80px' "
                 "onclick=\"window.open('http://public.test/opened.html')\">Open</button>");
    web().answer("http://public.test/opened.html", "<p>Opened here</p>");
    ASSERT_TRUE(open("http://public.test/opener.html"));
    const auto button = centreOf("#open");
    ASSERT_TRUE(button);
    engine->tap(*button);
    EXPECT_TRUE(waitUntil([&] { return webView->url() && webView->url()->absoluteString() == "http://public.test/opened.html"; }));
    EXPECT_TRUE(waitFor("document.body.textContent.includes('Opened here')"));
}

// A page that takes memory without end has its web process ended at the limit, and the view is
// told it was for memory.
TEST_F(WebKitSteadyTest, APageThatTakesMemoryWithoutEndIsEndedForIt)
{
    web().answer("http://public.test/greedy.html",
                 "<p>Greedy</p><script>const kept = [];"
                 "setInterval(() => { for (let i = 0; i < 8; ++i) kept.push(new Float64Array(1 << 20).fill(i + 0.5)); }, 20);"
                 "</script>");
    ASSERT_TRUE(open("http://public.test/greedy.html"));
    ASSERT_TRUE(waitUntil([&] { return !navigations->ended.empty(); }));
    EXPECT_EQ(navigations->ended.front(), ContentProcessEnd::outOfMemory);
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
}

} // namespace

// A Back or Forward to an entry of the document shown (an in-page link's) starts no load, and
// WebKit asks nothing about it: the engine holds the app's waits no longer than the page takes to
// move. Before, such a Back held every wait of the app until a later navigation.
TEST_F(WebKitSteadyTest, ABackWithinTheDocumentShownHoldsNothing)
{
    web().answer("http://public.test/long.html", "<p>Top</p><div style='height:3000px'></div><p id=part>Part</p>");
    ASSERT_TRUE(open("http://public.test/long.html"));
    evaluate("location.hash = 'part'; 0");
    ASSERT_TRUE(waitUntil([&] { return webView->canGoBack(); }));

    struct Case {
        const char* name;
        std::function<std::shared_ptr<WKNavigation>()> go;
        const char* arrivesAt;
    };
    const Case cases[] = {
        {"Back", [&] { return webView->goBack(); }, "http://public.test/long.html"},
        {"Forward", [&] { return webView->goForward(); }, "http://public.test/long.html#part"},
    };
    for (const auto& [name, go, arrivesAt] : cases) {
        ASSERT_TRUE(go()) << name;
        EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; })) << name << ": " << WebKitEngine::busyDescription();
        EXPECT_EQ(webView->url()->absoluteString(), arrivesAt) << name;
    }
    EXPECT_TRUE(navigations->failures.empty());
}

// "Load again" over a first page that never came: WebKit has no document to reload, so the
// address is loaded again (refused again, and told), and nothing holds anybody up after it.
TEST_F(WebKitSteadyTest, AReloadWithNoDocumentToReloadHoldsNothing)
{
    webView->load(URLRequest(*URL::fromString("http://evil.test/refused.html"))); // a local address: refused
    ASSERT_TRUE(waitUntil([&] { return !navigations->failures.empty(); }));
    ASSERT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; })) << WebKitEngine::busyDescription();
    webView->reload();
    EXPECT_TRUE(waitUntil([&] { return navigations->failures.size() >= 2; }));
    EXPECT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; })) << WebKitEngine::busyDescription();
    web().answer("http://public.test/after-reload.html", "<p>next</p>");
    EXPECT_TRUE(open("http://public.test/after-reload.html"));
}
