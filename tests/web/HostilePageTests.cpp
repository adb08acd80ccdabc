// Pages made to break a browser, through the real web view: each is drawn within the bounds of
// internal/HTMLPageBounds.hpp or as its text, and the web view goes back afterwards.
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "platform/web/WKWebView.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "tests/support/PageWait.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/web/RepeatedText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class HostilePageTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        ScriptedWebEngine::setFetchesPages(true);
        web = make<WKWebView>(CGRect{0, 0, 375, 700});
    }
    void TearDown() override
    {
        ScriptedWebEngine::setFetchesPages(false);
        PlatformTest::TearDown();
    }

    void show(const std::string& html)
    {
        web->loadHTMLString(html, URL::fromString("https://pages.example/a.html"));
        ASSERT_TRUE(settlePages(*web));
    }
    bool says(const std::string& text) const
    {
        for (const auto& run : web->pageView()->textRuns()) {
            if (run->text() && run->text()->find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<WKWebView> web;
};

TEST_F(HostilePageTest, EveryPageIsDrawnWithinTheBoundsOrAsItsTextAndBackStillWorks)
{
    const std::string divs = times(50000, "<div>") + "DEEP";
    std::string reopened; // each <b> distinct, so that every paragraph reopens all of them
    for (int i = 0; i < 3000; ++i) {
        reopened += "<p><b id=" + std::to_string(i) + ">x";
    }
    const struct {
        const char* name;
        std::string html;
        const char* text; // what the page still shows
        bool whole = false; // laid out as it is, within the bounds
    } cases[] = {
        // Markup a second reader of HTML would read otherwise than the parser does.
        {"bogus comment", "<p>before</p><?x \"> " + divs + " \">", "before"},
        {"bang comment", "<p>before</p><!-- --!> " + divs + " -->", "before"},
        {"quote in a name", "<p>before</p><p \"> " + divs + " \">", "before"},
        {"bogus declaration", "<p>before</p><!x \"> " + divs + " \">", "before"},
        {"svg title", "<p>before</p><svg><title>" + divs + "</title></svg>", "before"},
        {"nested lists", "<p>before</p>" + times(3000, "<ul><li>") + "deep", "before"},
        {"formatting reopened", reopened + "<p>last", "x"},
        // Shapes that make the layout's work grow faster than the page.
        {"nested tables", times(20, "<table><tr><td>") + "deep", "deep"},
        {"styled tables", "<style>div{display:table-cell}</style>" + times(40, "<div>") + "deep", "deep"},
        {"selector chain", "<style>x div div div div div div{color:red}</style>" + times(95, "<div>") + "deep",
         "deep"},
        {"long selector", "<style>" + times(3000, "a ") + "{color:red}</style><p>mine", "mine"},
        // Comments are left out before litehtml reads the sheet (HTMLStyleSheet.hpp): they cost
        // nothing.
        {"many comments", "<style>" + times(5000, "/**/") + "p{color:red}</style><p>mine", "mine", true},
        {"generated text", "<style>p::before{content:\"" + times(20000, "word ") + "\"}</style>" + times(1000, "<p>") +
                               "<p>mine",
         "mine"},
        {"long title", "<title>" + std::string(200000, 'x') + "</title><p>body", "body", true},
    };
    show("<p>home</p>");
    ASSERT_TRUE(says("home"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.html);
        ASSERT_TRUE(web->pageView()->laidOut());
        EXPECT_EQ(web->pageView()->whole(), c.whole);
        EXPECT_TRUE(says(c.text));
        if (!c.whole) {
            ASSERT_FALSE(web->pageView()->textRuns().empty());
            EXPECT_EQ(web->pageView()->textRuns()[0]->text(), HTMLPageView::notShownWhole) << "it says it is not whole";
        }
        EXPECT_LE(web->pageView()->textRuns().size(), HTMLDocument::maxRuns);
        EXPECT_LE(web->title().value_or("").size(), html_page::maxTitleBytes);
        graphics::renderView(*web, 1);
        // The web view answers: back to the page before.
        ASSERT_TRUE(web->canGoBack());
        web->goBack();
        ASSERT_TRUE(settlePages(*web));
        EXPECT_TRUE(says("home"));
    }
}

// What a page within the bounds is measured at: the tree the parser builds, without a second
// guess of it (these pages are as deep as they look, however their markup is written).
TEST_F(HostilePageTest, APageIsMeasuredOnTheTreeTheParserBuilds)
{
    const struct {
        std::string html;
        std::size_t depth;
    } cases[] = {
        {times(30, "<ul><li>") + "x", 2 + 60 + 1},                  // html, body, 30 × (ul, li), the text
        {"<?x \">" + times(40, "<div>") + "\">", 2 + 40 + 1},        // a bogus comment ends at its first ">"
        {"<!-- --!>" + times(40, "<div>") + "x", 2 + 40 + 1},         // "--!>" ends a comment
        {"<svg><title>" + times(40, "<div>") + "x", 2 + 2 + 40 + 1}, // svg, its title, 40 divs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html.substr(0, 40));
        const auto reading = html_page::read(c.html);
        EXPECT_EQ(reading.depth, c.depth);
        EXPECT_TRUE(reading.whole);
    }
    // The title is the parser's: entities read, blanks collapsed, the first one only.
    EXPECT_EQ(html_page::read("<title> A &amp;\n B </title><title>second</title>").title, "A & B");
    EXPECT_EQ(html_page::read("<p>no title").title, std::nullopt);
}

// A page whose parse is given up is shown as the text of the tree built until then, from that
// one parse: whatever comes after the point where it went past the bounds is not read.
TEST_F(HostilePageTest, APageGivenUpIsShownAsTheTextReadUntilThen)
{
    const std::string words = times(4000, "word "); // 20 KB, more than a text page holds
    const struct {
        const char* name;
        std::string html;
        std::string text; // the text page's paragraph, or its start
    } cases[] = {
        {"too deep", "<p>lead <b>in</b></p>" + times(200, "<div>") + "deep", "lead in"},
        {"too many nodes", times(250000, "n "), "n n n"},
        {"text past the text page", "<p>" + words + "</p>" + times(200, "<div>") + "deep", "word word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reading = html_page::read(c.html);
        EXPECT_FALSE(reading.whole);
        ASSERT_TRUE(reading.laidOut.starts_with("<html><body><p>" + c.text));
        const std::string paragraph = reading.laidOut.substr(15, reading.laidOut.size() - 15 - 22);
        EXPECT_LE(paragraph.size(), html_page::maxTextBytes);
        EXPECT_EQ(paragraph.find("deep"), std::string::npos);
    }
}

} // namespace
