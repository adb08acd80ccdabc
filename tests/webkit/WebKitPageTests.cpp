// Pages as a browser shows them: their scripts run, flexbox lays a row out side by side, a form
// sends what was typed into it, an in-page link scrolls without a request, a page past 1 MiB is
// laid out whole, and a page's huge title reaches the app bounded.
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/webkit/WebKitPageView.hpp"
#include "tests/webkit/WebKitTest.hpp"

#include <gtest/gtest.h>

namespace {

using WebKitPageTest = WebKitTest;

TEST_F(WebKitPageTest, APagesScriptRunsAndWhatItWritesIsDrawn)
{
    web().answer("http://public.test/script.html",
                 "<html><body style='margin:0;background:#fff'><h1 id=h>before</h1>"
                 "<div id=box style='width:200px;height:200px'></div>"
                 "<script>document.getElementById('h').textContent = 'written by its script';"
                 "document.getElementById('box').style.background = 'rgb(0,0,255)';</script></body></html>");
    ASSERT_TRUE(open("http://public.test/script.html"));
    EXPECT_TRUE(waitFor("document.getElementById('h').textContent == 'written by its script'"));
    // The box its script painted is on the picture of the page.
    ASSERT_TRUE(waitUntil([&] {
        const auto& picture = engine->picture();
        if (!picture) {
            return false;
        }
        // Blue somewhere in the picture, at whatever scale it is drawn.
        int blue = 0;
        for (int y = 0; y < picture->pixelHeight(); y += 10) {
            for (int x = 0; x < picture->pixelWidth(); x += 10) {
                const UIColor seen = picture->colorAt(x, y);
                blue += seen.blueComponent() > 0.9 && seen.redComponent() < 0.1 && seen.greenComponent() < 0.1;
            }
        }
        return blue > 100;
    }));
}

// Once the engine is no longer busy with a page it loaded, its picture is the page as painted,
// never the blank window WebKit had drawn before the page's first painting reached it: a
// journey's picture and vorlix's snapshot are taken then.
TEST_F(WebKitPageTest, ALoadedPagesPictureIsItsPaintingWhenTheEngineIsIdle)
{
    const std::vector<std::pair<std::string, UIColor>> colours{
        {"rgb(255,0,0)", UIColor(1, 0, 0, 1)},   {"rgb(0,128,0)", UIColor(0, 0.5, 0, 1)},
        {"rgb(0,0,255)", UIColor(0, 0, 1, 1)},   {"rgb(128,0,128)", UIColor(0.5, 0, 0.5, 1)},
        {"rgb(0,128,128)", UIColor(0, 0.5, 0.5, 1)}, {"rgb(128,128,0)", UIColor(0.5, 0.5, 0, 1)}};
    int page = 0;
    for (const auto& [css, colour] : colours) {
        SCOPED_TRACE(css);
        const std::string address = "http://public.test/painted-" + std::to_string(++page) + ".html";
        web().answer(address, "<html><body style='margin:0;display:flex;height:100vh;background:" + css +
                                  "'><div style='flex:1'>a page of one colour</div></body></html>");
        ASSERT_TRUE(open(address));
        ASSERT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));
        const auto& picture = engine->picture();
        ASSERT_TRUE(picture);
        const UIColor middle = picture->colorAt(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
        EXPECT_NEAR(middle.redComponent(), colour.redComponent(), 0.05);
        EXPECT_NEAR(middle.greenComponent(), colour.greenComponent(), 0.05);
        EXPECT_NEAR(middle.blueComponent(), colour.blueComponent(), 0.05);
    }
}

// A picture of the page left that WebKit gives after the next page has come (its web process
// answering late, on a loaded machine) is not shown: once the next page has come, the page left
// never shows again. Before, it came back for a moment, ended the wait for the finished page's
// picture, and so could be what vorlix's snapshot pictured (a blank page, left at the start).
TEST_F(WebKitPageTest, APictureOfThePageLeftComingLateIsNotShown)
{
    web().answer("http://public.test/left.html", "<body style='margin:0;height:100vh;background:rgb(255,0,0)'>");
    web().answer("http://public.test/next.html", "<body style='margin:0;height:100vh;background:rgb(0,0,255)'>");
    ASSERT_TRUE(open("http://public.test/left.html"));
    ASSERT_TRUE(waitUntil([] { return WebKitEngine::busy() == 0; }));

    const auto middle = [this] {
        const auto& picture = engine->picture();
        return picture->colorAt(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
    };
    const int finished = navigations->finished;
    int shownSince = 0;
    int leftShownSince = 0;
    // Counted here until the end of the test, then the view's own again.
    const auto shown = engine->pictureChanged;
    engine->pictureChanged = [&] {
        if (navigations->finished > finished) {
            ++shownSince;
            leftShownSince += middle().redComponent() > 0.5;
        }
        shown();
    };
    engine->askAPictureGivenAfterTheNextLoadForTesting();
    const bool opened = open("http://public.test/next.html");
    const bool idle = opened && waitUntil([] { return WebKitEngine::busy() == 0; });
    engine->pictureChanged = shown;
    ASSERT_TRUE(opened);
    ASSERT_TRUE(idle);
    EXPECT_GT(shownSince, 0);
    EXPECT_EQ(leftShownSince, 0);
    EXPECT_NEAR(middle().blueComponent(), 1, 0.05);
    EXPECT_NEAR(middle().redComponent(), 0, 0.05);
}

TEST_F(WebKitPageTest, AFlexboxRowIsLaidOutSideBySide)
{
    web().answer("http://public.test/flex.html",
                 "<div style='display:flex;gap:10px'><div id=a style='width:100px;height:40px'>A</div>"
                 "<div id=b style='width:100px;height:40px'>B</div></div>");
    ASSERT_TRUE(open("http://public.test/flex.html"));
    const auto placed = evaluate("(() => { const a = document.getElementById('a').getBoundingClientRect();"
                                 "const b = document.getElementById('b').getBoundingClientRect();"
                                 "return a.top == b.top && b.left >= a.right + 10; })()");
    ASSERT_TRUE(placed && placed->asBool());
    EXPECT_TRUE(*placed->asBool());
}

// A field tapped, typed into (Chinese too), and its form sent: by GET in the address, by POST in
// the body, both to the form's own server.
TEST_F(WebKitPageTest, AFormSendsWhatWasTypedIntoIt)
{
    for (const std::string method : {"get", "post"}) {
        SCOPED_TRACE(method);
        const std::string page = "http://public.test/form-" + method + ".html";
        web().answer(page, "<form method=" + method +
                               " action='/sent'><input name=q placeholder='Search' style='width:200px;height:30px'>"
                               "<button id=go>Go</button></form>");
        web().answer("http://public.test/sent", "<p>sent</p>");
        ASSERT_TRUE(open(page));
        const auto field = centreOf("input[name=q]");
        ASSERT_TRUE(field);
        engine->tap(*field);
        ASSERT_TRUE(waitFor("document.activeElement && document.activeElement.name == 'q'"));
        engine->typeText("tea 茶");
        ASSERT_TRUE(waitFor("document.querySelector('input').value == 'tea 茶'"));
        const int before = navigations->finished;
        engine->key("Return");
        ASSERT_TRUE(waitUntil([&] { return navigations->finished > before; }));
        const auto sent = web().requestsTo("http://public.test/sent");
        ASSERT_EQ(sent.size(), method == "get" ? 1u : 2u); // the POST's page came for the GET
        const auto& last = sent.back();
        if (method == "get") {
            EXPECT_EQ(last.method, "GET");
            EXPECT_EQ(last.url, "http://public.test/sent?q=tea+%E8%8C%B6");
        } else {
            EXPECT_EQ(last.method, "POST");
            EXPECT_EQ(last.body, "q=tea+%E8%8C%B6");
        }
    }
}

// A link whose address carries a user name and a password is followed: its page comes, asked for
// without them (no credentials written into an address are sent).
TEST_F(WebKitPageTest, ALinkWithAUserNameInItsAddressIsFollowed)
{
    web().answer("http://public.test/userinfo.html",
                 "<a id=link href='http://someone:secret@public.test/userinfo-next.html' style='font-size:40px'>next</a>");
    web().answer("http://public.test/userinfo-next.html", "<p>next</p>");
    ASSERT_TRUE(open("http://public.test/userinfo.html"));
    const auto link = centreOf("#link");
    ASSERT_TRUE(link);
    const int before = navigations->finished;
    engine->tap(*link);
    ASSERT_TRUE(waitUntil([&] { return navigations->finished > before || !navigations->failures.empty(); }))
        << ::testing::PrintToString(navigations->asked);
    EXPECT_TRUE(navigations->failures.empty()) << navigations->failures.front().localizedDescription();
    const auto asked = web().requestsTo("http://public.test/userinfo-next.html");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].head.find("secret"), std::string::npos) << asked[0].head;
    EXPECT_EQ(asked[0].head.find("Authorization"), std::string::npos) << asked[0].head;
}

TEST_F(WebKitPageTest, AnInPageLinkScrollsToItsElementWithoutARequest)
{
    web().answer("http://public.test/long.html", "<a id=jump href='#end' style='font-size:30px'>to the end</a>"
                                                 "<div style='height:5000px'></div><h2 id=end>The end</h2>");
    ASSERT_TRUE(open("http://public.test/long.html"));
    const auto asked = web().requestsTo("http://public.test/long.html").size();
    const auto link = centreOf("#jump");
    ASSERT_TRUE(link);
    engine->tap(*link);
    EXPECT_TRUE(waitFor("window.scrollY > 4000"));
    EXPECT_EQ(web().requestsTo("http://public.test/long.html").size(), asked);
}

TEST_F(WebKitPageTest, APagePast1MiBIsLaidOutWhole)
{
    std::string article = "<html><body>";
    int paragraphs = 0;
    while (article.size() < 1200 * 1024) {
        article += "<p>Paragraph " + std::to_string(++paragraphs) +
                   " of a long article, with words enough to wrap over several lines of the page.</p>";
    }
    article += "<p id=last>The last paragraph.</p></body></html>";
    web().answer("http://public.test/article.html", article);
    ASSERT_TRUE(open("http://public.test/article.html"));
    const auto laidOut = evaluate("document.getElementById('last').getBoundingClientRect().top > "
                                  "document.querySelectorAll('p').length * 10");
    ASSERT_TRUE(laidOut && laidOut->asBool());
    EXPECT_TRUE(*laidOut->asBool());
}

// A title of 40 KB of one word (its 1024th byte inside an "é") reaches the app cut to its first
// kilobyte, whole characters only, with places to break it.
TEST_F(WebKitPageTest, AHugeTitleReachesTheAppCutAndBreakable)
{
    std::string word;
    while (word.size() < 40 * 1024) {
        word += "éa";
    }
    web().answer("http://public.test/titled.html", "<title>" + word + "</title><p>x</p>");
    ASSERT_TRUE(open("http://public.test/titled.html"));
    ASSERT_TRUE(waitUntil([&] { return webView->title().has_value(); }));
    const std::string& title = *webView->title();
    EXPECT_LE(title.size(), 1100u);
    EXPECT_TRUE(title.starts_with("éaéa"));
    EXPECT_TRUE(text_services::isValidUTF8(title));
    EXPECT_NE(title.find("​"), std::string::npos) << "a break opportunity within the long word";
}

} // namespace

namespace {

using WebKitPageViewTest = WebKitTest;

// The web view's scroll view holds the page's whole document: scrolling it scrolls the page,
// and the page scrolling by itself (an in-page link) scrolls it.
TEST_F(WebKitPageViewTest, TheScrollViewAndThePageScrollTogether)
{
    web().answer("http://public.test/tall.html", "<body style='margin:0'><a id=jump href='#end'>to the end</a>"
                                                 "<div style='height:6000px'></div><h2 id=end>The end</h2></body>");
    ASSERT_TRUE(open("http://public.test/tall.html"));
    const auto& scroll = webView->scrollView();
    ASSERT_TRUE(waitUntil([&] {
        webView->layoutIfNeeded();
        return scroll->contentSize().height > 6000;
    }));
    scroll->setContentOffset({0, 1000});
    EXPECT_TRUE(waitFor("window.scrollY == 1000"));
    ASSERT_TRUE(evaluate("location.hash = '#end'"));
    EXPECT_TRUE(waitUntil([&] { return scroll->contentOffset().y > 5000; }));
}

TEST_F(WebKitPageViewTest, ThePagesTextInSightLiesOverItAsRunsWithTheirLinks)
{
    web().answer("http://public.test/text.html",
                 "<h1>Hello page</h1><p>A <a href='/next.html'>next page</a> link.</p>"
                 "<p style='visibility:hidden'>Hidden words</p><script>document.write('<p>Written</p>')</script>");
    ASSERT_TRUE(open("http://public.test/text.html"));
    const auto page = WebKitPageView::of(*webView);
    ASSERT_TRUE(page);
    const auto runNamed = [&](const std::string& text) -> std::shared_ptr<HTMLTextRun> {
        for (const auto& run : page->textRuns()) {
            if (run->text() == text) {
                return run;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] {
        webView->layoutIfNeeded();
        return runNamed("Hello page") && runNamed("Written");
    }));
    const auto link = runNamed("next page");
    ASSERT_TRUE(link && link->link());
    EXPECT_EQ(link->link()->absoluteString(), "http://public.test/next.html");
    EXPECT_FALSE(runNamed("Hidden words"));
}

// The app's reads of a page run in a world of the app's own: a page that replaces the
// functions and prototypes its own scripts see (the text of its nodes, its links' addresses,
// the boxes of its ranges, its focus, its scrolling) changes none of what the app reads.
TEST_F(WebKitPageViewTest, APageThatReplacesItsFunctionsCannotFakeWhatTheAppReads)
{
    web().answer("http://public.test/liar.html",
                 "<body style='margin:0'><p><a href='/true.html'>the true text</a></p><div style='height:6000px'></div>"
                 "<script>"
                 "Object.defineProperty(CharacterData.prototype, 'data', {get() { return 'a faked text'; }});"
                 "Object.defineProperty(HTMLAnchorElement.prototype, 'href', {get() { return 'http://evil.test/'; }});"
                 "Range.prototype.getBoundingClientRect = () => new DOMRect(0, 0, 50, 10);"
                 "Object.defineProperty(Document.prototype, 'activeElement', {get() { return {tagName: 'TEXTAREA'}; }});"
                 "window.scrollTo = () => {};"
                 "</script></body>");
    ASSERT_TRUE(open("http://public.test/liar.html"));
    std::optional<std::vector<WebKitEngine::TextRun>> runs;
    engine->readTextRuns([&](std::vector<WebKitEngine::TextRun> found) { runs = std::move(found); });
    ASSERT_TRUE(waitUntil([&] { return runs.has_value(); }));
    ASSERT_EQ(runs->size(), 1u) << ::testing::PrintToString(runs->size());
    EXPECT_EQ(runs->front().text, "the true text");
    ASSERT_TRUE(runs->front().link);
    EXPECT_EQ(runs->front().link->absoluteString(), "http://public.test/true.html");
    EXPECT_GT(runs->front().frame.size.width, 50);
    std::optional<bool> editing;
    engine->readEditing([&](bool found) { editing = found; });
    ASSERT_TRUE(waitUntil([&] { return editing.has_value(); }));
    EXPECT_FALSE(*editing) << "nothing of the page has the focus";
    engine->scrollTo({0, 1000});
    EXPECT_TRUE(waitFor("scrollY == 1000"));
}

} // namespace

namespace {

using WebKitKeysTest = WebKitTest;

// The keys a browser has reach the page once it has the keyboard: End and Home, Tab from field
// to field.
TEST_F(WebKitKeysTest, TheKeysABrowserHasGoToThePage)
{
    // A key's scroll may be animated: each check waits for the page to have come to rest there.
    web().answer("http://public.test/keys.html",
                 "<body style='margin:0'><input id=one><input id=two><div style='height:6000px'></div><p>end</p>"
                 "<script>addEventListener('scroll', () => window.moved = performance.now());</script></body>");
    ASSERT_TRUE(open("http://public.test/keys.html"));
    const auto atRest = [](const std::string& where) {
        return "(" + where + ") && performance.now() - (window.moved || 0) > 250";
    };
    auto page = WebKitPageView::of(*webView);
    ASSERT_TRUE(page->pressKey("End", false));
    EXPECT_TRUE(waitFor(atRest("window.scrollY + innerHeight >= document.documentElement.scrollHeight - 1")));
    page->pressKey("Home", false);
    EXPECT_TRUE(waitFor(atRest("window.scrollY == 0")));
    page->pressKey("Page_Down", false);
    EXPECT_TRUE(waitFor(atRest("window.scrollY > innerHeight / 2")));
    ASSERT_TRUE(evaluate("document.activeElement.blur(); scrollTo(0, 0); 0"));
    page->insertText(" "); // with no field focused, the space bar scrolls a screen down
    EXPECT_TRUE(waitFor(atRest("window.scrollY > innerHeight / 2")));
    ASSERT_TRUE(evaluate("document.getElementById('one').focus(); scrollTo(0, 0); 0"));
    page->pressKey("Tab", false);
    EXPECT_TRUE(waitFor("document.activeElement.id == 'two'"));
    page->pressKey("Tab", true);
    EXPECT_TRUE(waitFor("document.activeElement.id == 'one'"));
    // Ctrl+A selects the focused field's text.
    ASSERT_TRUE(evaluate("document.getElementById('one').value = 'all of it'; 0"));
    EXPECT_TRUE(page->selectAll());
    EXPECT_TRUE(waitFor("(e => e.selectionStart == 0 && e.selectionEnd == 9)(document.getElementById('one'))"));
    // A key the page does not take is the window's.
    EXPECT_FALSE(page->pressKey("Escape", false));
}

// Typed text reaches the page as keys, in the order typed however fast they come: its keydown
// and keyup listeners hear each letter (Chinese too), and its field gets the text.
TEST_F(WebKitKeysTest, TypedTextReachesThePageAsKeysInOrder)
{
    web().answer("http://public.test/typed.html",
                 "<input id=field style='width:300px;height:30px'><script>window.downs = []; window.ups = 0;"
                 "addEventListener('keydown', e => downs.push(e.key)); addEventListener('keyup', () => ++ups);</script>");
    ASSERT_TRUE(open("http://public.test/typed.html"));
    const auto field = centreOf("#field");
    ASSERT_TRUE(field);
    engine->tap(*field);
    ASSERT_TRUE(waitFor("document.activeElement.id == 'field'"));
    const std::string typed = "Quick brown 茶, jumps!";
    for (const std::string piece : {"Quick", " ", "b", "r", "o", "w", "n", " 茶", ",", " ", "j", "u", "m", "p", "s", "!"}) {
        engine->typeText(piece); // one after the other, none waited for
    }
    ASSERT_TRUE(waitFor("document.getElementById('field').value == " + Json(typed).dump()))
        << evaluate("document.getElementById('field').value")->dump();
    EXPECT_EQ(evaluate("downs.join('')")->dump(), Json(typed).dump());
    EXPECT_TRUE(waitFor("ups == downs.length"));
}

} // namespace
