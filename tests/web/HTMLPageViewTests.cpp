// The page a web view draws: laid out to the width, what it says as text runs in reading order,
// its pictures through the image loader with a placeholder meanwhile, its links told, and pages
// from outside bounded.
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/PageProcess.hpp"
#include "platform/web/PageWire.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/internal/HTMLContainer.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "tests/support/PageWait.hpp"
#include "tests/web/PictureFiles.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

class HTMLPageViewTest : public PlatformTest {
protected:
    static std::shared_ptr<HTMLPageView> pageOf(const std::string& html, CGFloat width = 320)
    {
        auto page = make<HTMLPageView>();
        page->setPage(html, URL::fromString("https://pages.example/docs/a.html"));
        page->fit({width, 600});
        EXPECT_TRUE(waitForPages());
        return page;
    }
    static std::vector<std::string> texts(const HTMLPageView& page)
    {
        std::vector<std::string> texts;
        for (const auto& run : page.textRuns()) {
            texts.push_back(run->text().value_or(""));
        }
        return texts;
    }
    static std::shared_ptr<HTMLTextRun> runOf(const HTMLPageView& page, const std::string& text)
    {
        for (const auto& run : page.textRuns()) {
            if (run->text() == text) {
                return run;
            }
        }
        return nullptr;
    }
    // Whether some pixel inside `area` (points, scale 1) is of the colour, near enough.
    static bool shows(const HTMLPageView& page, const CGRect& area, const UIColor& color)
    {
        auto picture = graphics::renderView(page, 1);
        for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
            for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
                const UIColor seen = picture->colorAt(x, y);
                if (std::abs(seen.redComponent() - color.redComponent()) < 0.1 && std::abs(seen.greenComponent() - color.greenComponent()) < 0.1 &&
                    std::abs(seen.blueComponent() - color.blueComponent()) < 0.1 && seen.alphaComponent() > 0.9) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(HTMLPageViewTest, APageIsDrawnToTheWidthWithItsTextInReadingOrder)
{
    const std::string html = R"html(<!DOCTYPE html><html><head><title>Not shown</title><style>
        body{margin:0;font-family:sans-serif} .box{background:#FF0000;height:40px;border:2px solid #00FF00}
        h1{color:#0000FF} li.current{font-weight:bold}</style>
        <script>document.write("Scripted")</script></head><body>
        <div class="box"></div><h1>Card progress</h1><p>First <b>bold</b> words</p>
        <ol><li class="current">Submitted <span>Completed</span></li><li>Issued</li></ol>
        <ul><li>Dot</li></ul>
        <table><tr><td>Fee</td><td>1.00 USDT</td></tr></table><p>卡片进度</p></body></html>)html";
    auto page = pageOf(html);
    EXPECT_THAT(texts(*page), ElementsAre("Card progress", "First", "bold", "words", "Submitted", "Completed", "Issued",
                                          "Dot", "Fee", "1.00 USDT", "卡片进度"));
    EXPECT_EQ(page->frame().width(), 320);
    // The view is as tall as the page: its last paragraph, then that paragraph's bottom margin
    // (1em: 16 points), into which the body's (8 points) collapses.
    EXPECT_EQ(page->frame().height(), runOf(*page, "卡片进度")->frame().maxY() + 16);
    // A heading is set larger than a paragraph; a list's items are indented by their markers.
    const CGRect heading = runOf(*page, "Card progress")->frame();
    EXPECT_GT(heading.height(), runOf(*page, "First")->frame().height() * 1.5);
    EXPECT_GT(runOf(*page, "Submitted")->frame().minX(), 20);
    // "Fee" and its amount share a table row.
    EXPECT_EQ(runOf(*page, "Fee")->frame().minY(), runOf(*page, "1.00 USDT")->frame().minY());
    EXPECT_GT(runOf(*page, "1.00 USDT")->frame().minX(), runOf(*page, "Fee")->frame().maxX());

    // Backgrounds, borders and coloured text are drawn.
    EXPECT_TRUE(shows(*page, {100, 15, 20, 10}, UIColor(1, 0, 0)));
    EXPECT_TRUE(shows(*page, {100, 0, 20, 2}, UIColor(0, 1, 0)));
    EXPECT_TRUE(shows(*page, heading, UIColor(0, 0, 1)));
    EXPECT_TRUE(shows(*page, runOf(*page, "First")->frame(), UIColor(0, 0, 0)));

    // Narrower, the text wraps and the page grows.
    EXPECT_GT(pageOf(html, 120)->frame().height(), page->frame().height());
}

TEST_F(HTMLPageViewTest, ATappedLinkIsToldWithItsAddress)
{
    // A link of 20,000 letters is followed; one of 70,000, past what the page process carries,
    // is told as an address nothing opens, which the app refuses in words.
    auto page = pageOf(R"html(<p><a href="../b.html?x=1">Next page</a></p><p><a href="https://other.example/">away</a></p>
        <p><a href="javascript:alert(1)">script</a></p><p>plain text</p>)html"
                       "<p><a href=\"https://other.example/?q=" + std::string(20000, 'q') + "\">long</a></p>"
                       "<p><a href=\"https://other.example/?q=" + std::string(70000, 'q') + "\">too long</a></p>");
    std::vector<std::string> tapped;
    page->linkTapped = [&](const URL& url) { tapped.push_back(url.absoluteString()); };
    EXPECT_EQ(runOf(*page, "Next page")->link()->absoluteString(), "https://pages.example/b.html?x=1");
    for (const char* text : {"Next page", "away", "script", "plain text", "long", "too long"}) {
        auto run = runOf(*page, text);
        ASSERT_NE(run, nullptr) << text;
        synthetic_touches::tap(run);
    }
    EXPECT_THAT(tapped, ElementsAre("https://pages.example/b.html?x=1", "https://other.example/",
                                    "https://other.example/?q=" + std::string(20000, 'q'), page_wire::linkNotCarried));
}

TEST_F(HTMLPageViewTest, PicturesComeThroughTheImageLoaderWithAPlaceholderMeanwhile)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    auto page = pageOf(R"html(<body style="margin:0"><img src="pic.png" width="50" height="40"><br>
        <img src="/big.png"><p>After</p></body>)html");
    std::vector<std::string> asked;
    for (const auto& request : RemoteImageLoader::shared().requests()) {
        asked.push_back(request.url->absoluteString());
    }
    EXPECT_THAT(asked, ElementsAre("https://pages.example/docs/pic.png", "https://pages.example/big.png"));
    EXPECT_TRUE(shows(*page, {20, 15, 10, 10}, UIColor::fromWhite(0.93))) << "the placeholder";
    const CGFloat before = runOf(*page, "After")->frame().minY();
    bool resized = false;
    page->sizeChanged = [&] { resized = true; };

    const auto red = graphics::renderImage({50, 40}, 1, [](CGContext& cg) { cg.fillRect({0, 0, 50, 40}, UIColor(1, 0, 0)); });
    const auto big = graphics::renderImage({100, 80}, 1, [](CGContext& cg) { cg.fillRect({0, 0, 100, 80}, UIColor(0, 0, 1)); });
    RemoteImageLoader::shared().deliver(*URL::fromString("https://pages.example/docs/pic.png"), red);
    RemoteImageLoader::shared().deliver(*URL::fromString("https://pages.example/big.png"), big);
    ASSERT_TRUE(settlePages(*page));
    EXPECT_TRUE(resized);
    // The picture without a size of its own takes its picture's (80 points, on a line that held
    // nothing before).
    EXPECT_GE(runOf(*page, "After")->frame().minY(), before + 60);
    EXPECT_TRUE(shows(*page, {20, 15, 10, 10}, UIColor(1, 0, 0)));
    EXPECT_TRUE(shows(*page, {20, 60, 10, 10}, UIColor(0, 0, 1)));
}

// Every format a page brings is drawn as the same picture in PNG is (pixels compared, the page
// drawn by its process, which decodes them): over http (its bytes as the network brings them) and
// written into the page's address ("data:", in Base64 or percent-encoded), which is read by the
// page process from the page itself: never asked of the network, never in the app's image cache.
// A GIF shows its first frame. An SVG is drawn at finer pixels than the PNG (sharp at a phone's
// scale), so where two colours meet they may blend otherwise.
TEST_F(HTMLPageViewTest, EveryPictureFormatIsDrawnAsTheSamePNGIs)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    const auto quarters = graphics::renderImage({40, 40}, 1, [](CGContext& cg) {
        cg.fillRect({0, 0, 20, 20}, UIColor(1, 0, 0));
        cg.fillRect({20, 0, 20, 20}, UIColor(0, 1, 0));
        cg.fillRect({0, 20, 20, 20}, UIColor(0, 0, 1));
        cg.fillRect({20, 20, 20, 20}, UIColor(1, 1, 0));
    });
    const auto black = UIImage::filled(UIColor(0, 0, 0), {40, 40}, 1);
    const Data png = *quarters->pngData();
    std::string percent;
    for (const unsigned char c : png) {
        static const char* hex = "0123456789ABCDEF";
        percent += std::string("%") + hex[c >> 4] + hex[c & 15];
    }
    const Data gif = picture_files::gif(*quarters);
    const std::string svgText = picture_files::quartersSVG();
    const Data svg(svgText.begin(), svgText.end());
    const std::string embeddingText = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"><image "
                                      "width=\"40\" height=\"40\" href=\"data:image/png;base64," +
                                      picture_files::base64(png) + "\"/></svg>";
    const Data embedding(embeddingText.begin(), embeddingText.end());
    // The picture in a box of its size, and again taking its size from itself.
    const auto page = [](const std::string& address) {
        return "<body style=\"margin:0\"><img src=\"" + address + "\" width=40 height=40><br><img src=\"" + address +
               "\"><p>After</p></body>";
    };
    const auto shown = [&](const std::string& address, const std::optional<Data>& overHttp) {
        auto view = pageOf(page(address));
        if (overHttp) {
            EXPECT_EQ(RemoteImageLoader::shared().deliver(*URL::fromString("https://pages.example/docs/" + address), *overHttp),
                      1u);
        }
        EXPECT_TRUE(RunLoop::main().runUntil(
            [&] {
                view->layoutIfNeeded();
                return view->laidOut() && RemoteImageLoader::shared().loadsInFlight() == 0 &&
                       PageProcess::requestsInFlight() == 0 && view->visibleRowsDrawn() && runOf(*view, "After") &&
                       runOf(*view, "After")->frame().minY() >= 80;
            },
            kRealTimeBound));
        return graphics::renderView(*view, 1);
    };
    const auto expected = shown("pic.png", png);
    ASSERT_EQ(expected->colorAt(30, 70), UIColor(1, 1, 0)) << "the PNG over http, its own size below";

    const struct {
        const char* name;
        std::string address;
        std::optional<Data> overHttp; // else written into the address
        double tolerance;             // of a colour's parts
    } cases[] = {
        {"PNG in Base64", "data:image/png;base64," + picture_files::base64(png), std::nullopt, 0},
        {"PNG percent-encoded", "data:image/png," + percent, std::nullopt, 0},
        {"GIF", "pic.gif", gif, 0},
        {"GIF interlaced, of two frames", "two.gif", picture_files::gif(*quarters, true, black.get()), 0},
        {"GIF in Base64", "data:image/gif;base64," + picture_files::base64(gif), std::nullopt, 0},
        {"WebP", "pic.webp", picture_files::webp(*quarters), 0},
        {"SVG", "pic.svg", svg, 0.15},
        {"SVG in Base64", "data:image/svg+xml;base64," + picture_files::base64(svg), std::nullopt, 0.15},
        {"SVG of the PNG written into it", "inner.svg", embedding, 0.15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t asked = RemoteImageLoader::shared().requests().size();
        const std::size_t cached = RemoteImageLoader::shared().memoryCache().count();
        const auto drawn = shown(c.address, c.overHttp);
        EXPECT_EQ(RemoteImageLoader::shared().requests().size(), asked + (c.overHttp ? 1 : 0))
            << "a picture written into the page asked of the network";
        EXPECT_EQ(RemoteImageLoader::shared().memoryCache().count(), cached) << "a page's picture in the app's cache";
        int unlike = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 40; ++x) {
                const UIColor want = expected->colorAt(x, y);
                const UIColor seen = drawn->colorAt(x, y);
                const double most = std::max({std::abs(want.redComponent() - seen.redComponent()),
                                              std::abs(want.greenComponent() - seen.greenComponent()),
                                              std::abs(want.blueComponent() - seen.blueComponent()),
                                              std::abs(want.alphaComponent() - seen.alphaComponent())});
                unlike += c.tolerance == 0 ? (want == seen ? 0 : 1) : (most <= c.tolerance ? 0 : 1);
            }
        }
        EXPECT_EQ(unlike, 0) << "pixels unlike the PNG's";
        EXPECT_EQ(drawn->colorAt(10, 10), UIColor(1, 0, 0));
        EXPECT_EQ(drawn->colorAt(30, 70), UIColor(1, 1, 0));
    }
}

// The view keeps a picture's bytes only until they go to its page process: a page whose process
// was given back asks for its pictures anew, and draws them again.
TEST_F(HTMLPageViewTest, APageWhoseProcessWasGivenBackAsksForItsPicturesAnew)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    const URL address = *URL::fromString("https://pages.example/docs/pic.png");
    const auto red = UIImage::filled(UIColor(1, 0, 0), {40, 40}, 1);
    auto page = pageOf("<body style=\"margin:0\"><img src=\"pic.png\" width=40 height=40><p>After</p></body>");
    const auto drawnRed = [&] {
        return RunLoop::main().runUntil(
            [&] {
                page->layoutIfNeeded();
                return PageProcess::requestsInFlight() == 0 && page->visibleRowsDrawn() &&
                       graphics::renderView(*page, 1)->colorAt(20, 20) == UIColor(1, 0, 0);
            },
            kRealTimeBound);
    };
    ASSERT_EQ(RemoteImageLoader::shared().deliver(address, red), 1u);
    ASSERT_TRUE(drawnRed());
    const std::size_t asked = RemoteImageLoader::shared().requests().size();

    page->giveBack();
    page->fit({320, 600});
    ASSERT_TRUE(waitForPages());
    ASSERT_EQ(RemoteImageLoader::shared().requests().size(), asked + 1) << "asked anew";
    EXPECT_EQ(RemoteImageLoader::shared().deliver(address, red), 1u);
    EXPECT_TRUE(drawnRed());
}

TEST_F(HTMLPageViewTest, APageAsksForItsFirstPicturesOnly)
{
    RemoteImageLoader::shared().interceptRequestsForTesting(true);
    std::string html;
    for (std::size_t i = 0; i < HTMLPageView::maxPictures + 50; ++i) {
        html += "<img src=\"p" + std::to_string(i % (HTMLPageView::maxPictures + 20)) + ".png\" width=2 height=2>";
    }
    auto page = pageOf(html);
    const auto& asked = RemoteImageLoader::shared().requests();
    ASSERT_EQ(asked.size(), HTMLPageView::maxPictures);
    EXPECT_EQ(asked.front().url->absoluteString(), "https://pages.example/docs/p0.png");
    EXPECT_EQ(asked.back().url->absoluteString(), "https://pages.example/docs/p199.png");
}

// Whatever a page is made of, it is drawn without a crash, within its bounds, and what text it
// has is still there.
TEST_F(HTMLPageViewTest, AnyPageIsDrawnWithinItsBounds)
{
    std::string nested;
    for (int i = 0; i < 50000; ++i) {
        nested += "<div>";
    }
    std::string oversized(3 * html_page::maxBytes, 'a');
    oversized += " tail";
    std::string reopened;
    for (int i = 0; i < 3000; ++i) {
        reopened += "<p><b id=" + std::to_string(i) + ">x";
    }
    const struct {
        std::string html;
        const char* text; // a text the page still shows
    } cases[] = {
        {"<p>lead</p>" + nested + "deep end", "lead"},
        {reopened + "<p>last", nullptr}, // its text as read before the parse was given up
        {oversized, nullptr},
        {"<p><b>open <i>crossed</p></b> after</i>", "after"},
        {"<table><td>cell<tr><th>head</table>", "cell"},
        {"</div></div><<<>>> text &amp; &bogus; &#0; &#xFFFFFF;", nullptr},
        {std::string("zero\0byte", 9), "zero\xEF\xBF\xBD" "byte"}, // a NUL read as U+FFFD
        {"<div style=\"height:99999999px;font-size:99999px;margin:-9999px;width:-5px\">huge</div>", nullptr},
        {"<style>@import url(http://x/y.css); p{color:expression(1)} *{display:table-cell}</style><p>styled</p>", "styled"},
        {"<html style=\"display:table-row\"><body style=\"display:table-column\">rows", nullptr},
        {"<img src=\"javascript:alert(1)\"><img src=\"data:image/png;base64,AAAA\"><img src>", nullptr},
        {"<ol start=-5><li>a<li value=99999999999>b</ol><ul style=\"list-style:square\"><li>c</ul>", "c"},
        {"\xff\xfe<p>\xc3(\xa0 bad utf-8 \xe4\xb8</p>", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 60));
        auto page = pageOf(c.html);
        EXPECT_LE(page->frame().height(), HTMLDocument::maxHeight);
        EXPECT_LE(page->textRuns().size(), HTMLDocument::maxRuns);
        graphics::renderView(*page, 1);
        if (c.text) {
            EXPECT_NE(runOf(*page, c.text), nullptr);
        }
    }
    // A page within the bounds is laid out as it is; one beyond them as its text.
    std::string fifty;
    for (int i = 0; i < 50; ++i) {
        fifty += "<div>";
    }
    EXPECT_EQ(html_page::read(fifty + "x").laidOut, fifty + "x");
    // Its text is what the parser had read when it gave up.
    EXPECT_EQ(html_page::read("lead <b>in</b>" + nested + "deep end").laidOut, "<html><body><p>lead in</p></body></html>");
}

// A page its process lays out is shown whole, whatever its bytes or its style make of what the
// process reports: bytes that are not UTF-8 read as U+FFFD, and text or a link's box placed past
// the coordinates of any page is left out.
TEST_F(HTMLPageViewTest, APageItsProcessLaysOutIsShownWholeWhatLiesFarOffLeftOut)
{
    const struct {
        std::string html;
        const char* text;
    } cases[] = {
        {"<p>Caf\xE9 au lait</p>", "Caf\xEF\xBF\xBD au lait"},
        {"<p style=\"position:absolute;left:-30000000px\">far</p><p>near</p>", "near"},
        {"<p style=\"margin-left:30000000px\">far</p><p>near</p>", "near"},
        {"<p style=\"position:absolute;top:-30000000px\">far</p><p>near</p>", "near"},
        {"<a href=\"x\" style=\"display:block;position:absolute;left:-30000000px;width:10px;height:10px\"></a><p>near</p>",
         "near"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        auto page = pageOf(c.html);
        EXPECT_TRUE(page->whole());
        EXPECT_NE(runOf(*page, c.text), nullptr);
        EXPECT_EQ(runOf(*page, "far"), nullptr);
    }
}

// HTML's table attributes draw as browsers draw them: a table's border (its cells' lines
// with it, none for border 0), its padding and spacing of cells, and background colours, on
// cells the container makes itself (those with spans) as on the others.
TEST_F(HTMLPageViewTest, TableAttributesAreDrawnAsBrowsersDrawThem)
{
    // Whether anything is drawn in the area (neither white nor nothing).
    const auto inked = [](const HTMLPageView& page, const CGRect& area) {
        auto picture = graphics::renderView(page, 1);
        for (int y = static_cast<int>(std::floor(area.minY())); y < static_cast<int>(std::ceil(area.maxY())); ++y) {
            for (int x = static_cast<int>(std::floor(area.minX())); x < static_cast<int>(std::ceil(area.maxX())); ++x) {
                const UIColor seen = picture->colorAt(x, y);
                if (seen.alphaComponent() > 0.5 &&
                    (seen.redComponent() < 0.9 || seen.greenComponent() < 0.9 || seen.blueComponent() < 0.9)) {
                    return true;
                }
            }
        }
        return false;
    };
    const std::string rows = "<tr><td>fee</td><td>rate</td></tr><tr><td>one</td><td>two</td></tr></table>";
    const struct {
        const char* name;
        std::string table;
        bool lines;
    } borders[] = {
        {"border 1", "<table border=\"1\">", true},
        {"border without a value", "<table border>", true},
        {"border 3", "<table border=3>", true},
        {"border 0", "<table border=\"0\">", false},
        {"no border", "<table>", false},
    };
    for (const auto& c : borders) {
        SCOPED_TRACE(c.name);
        auto page = pageOf(c.table + rows);
        const CGRect fee = runOf(*page, "fee")->frame();
        const CGRect one = runOf(*page, "one")->frame();
        // Left of the first cell's text, and between the two rows.
        EXPECT_EQ(inked(*page, {0, fee.minY(), fee.minX() - 1, fee.height()}), c.lines);
        EXPECT_EQ(inked(*page, {fee.minX(), fee.maxY() + 0.5, fee.width(), one.minY() - fee.maxY() - 1}), c.lines);
    }

    const auto left = [&](const std::string& table, const char* text) {
        auto page = pageOf(table + rows);
        return runOf(*page, text)->frame();
    };
    EXPECT_GE(left("<table cellpadding=12>", "fee").minX(), left("<table>", "fee").minX() + 10) << "cellpadding";
    EXPECT_GE(left("<table cellpadding=12>", "one").minY(), left("<table>", "one").minY() + 20) << "cellpadding";
    EXPECT_GE(left("<table cellspacing=20 cellpadding=0>", "rate").minX(),
              left("<table cellspacing=0 cellpadding=0>", "rate").minX() + 15)
        << "cellspacing";

    auto coloured = pageOf("<table cellspacing=0><tr><td bgcolor=\"#00ff00\" colspan=2>spanning</td></tr>"
                           "<tr><td bgcolor=\"#0000ff\">plain</td><td>x</td></tr></table>");
    EXPECT_TRUE(shows(*coloured, runOf(*coloured, "spanning")->frame(), UIColor(0, 1, 0)));
    EXPECT_TRUE(shows(*coloured, runOf(*coloured, "plain")->frame(), UIColor(0, 0, 1)));
}

// Italic is set in an italic face, text-transform shows its text in the cases asked for (over
// all of Unicode), and a font size far too large is set at the largest size, with the text
// after it still on the page.
TEST_F(HTMLPageViewTest, StyledTextIsShownAsItsStyleAsks)
{
    auto page = pageOf(R"html(<p><i>slanted</i> <em>stressed</em> <span style="font-style:italic">styled</span>
        <b><i>strong</i></b> upright</p>
        <p style="text-transform:uppercase">straße ähnlich</p><p style="text-transform:capitalize">élan vITAL</p>
        <p style="text-transform:lowercase">ÉCOLE</p>
        <p>before</p><div style="font-size:99999999px">huge <p style="font-size:50%">half</p></div><p>after</p>)html");
    EXPECT_THAT(texts(*page), ElementsAre("slanted", "stressed", "styled", "strong", "upright",
                                          "STRASSE ÄHNLICH", "Élan VITAL", "école", "before", "huge", "half", "after"));
    const struct {
        const char* text;
        const char* font;
    } faces[] = {{"slanted", "Roboto-Italic"}, {"stressed", "Roboto-Italic"}, {"styled", "Roboto-Italic"},
                 {"strong", "Roboto-BoldItalic"}, {"upright", "Roboto-Regular"}};
    for (const auto& face : faces) {
        EXPECT_EQ(runOf(*page, face.text)->font().fontName(), face.font) << face.text;
    }
    EXPECT_EQ(runOf(*page, "huge")->font().pointSize(), HTMLContainer::maxFontSize);
    EXPECT_EQ(runOf(*page, "half")->font().pointSize(), HTMLContainer::maxFontSize / 2) << "relative to the size set";
    const CGRect after = runOf(*page, "after")->frame();
    EXPECT_LT(after.maxY(), page->frame().height());
    EXPECT_LT(page->frame().height(), 2000);
    EXPECT_TRUE(shows(*page, after, UIColor(0, 0, 0)));
    EXPECT_TRUE(shows(*page, runOf(*page, "huge")->frame(), UIColor(0, 0, 0)));
}

// The rows in sight are drawn and rowsAhead rows beside them: a scroll that far shows the page
// drawn at once; a longer one asks for the rows it brings in sight as it scrolls (nothing need
// draw the view for that), drawn once they come.
TEST_F(HTMLPageViewTest, RowsBesideTheVisibleOnesAreDrawnAhead)
{
    std::string html = "<body style=\"margin:0\">";
    for (int i = 0; i < 150; ++i) {
        html += "<p>Line " + std::to_string(i) + "</p>";
    }
    ScriptedWebEngine::setFetchesPages(true); // the web view shows the HTML it is given
    struct Fetching {
        ~Fetching() { ScriptedWebEngine::setFetchesPages(false); }
    } fetching;
    auto web = make<WKWebView>(CGRect{0, 0, 320, 600});
    web->loadHTMLString(html, URL::fromString("https://pages.example/docs/a.html"));
    auto page = web->pageView();
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            web->layoutIfNeeded();
            return page->laidOut() && PageProcess::requestsInFlight() == 0;
        },
        kRealTimeBound));
    ASSERT_GT(page->frame().height(), 12 * HTMLPageView::tileHeight);
    EXPECT_TRUE(page->visibleRowsDrawn());

    auto scroll = web->scrollView();
    scroll->setContentOffset({0, HTMLPageView::rowsAhead * HTMLPageView::tileHeight});
    EXPECT_TRUE(page->visibleRowsDrawn()) << "drawn ahead";
    ASSERT_TRUE(waitForPages());

    scroll->setContentOffset({0, 8 * HTMLPageView::tileHeight});
    EXPECT_FALSE(page->visibleRowsDrawn()) << "beyond the rows drawn ahead";
    ASSERT_TRUE(waitForPages());
    EXPECT_TRUE(page->visibleRowsDrawn()) << "asked for as it scrolled";
}

} // namespace
