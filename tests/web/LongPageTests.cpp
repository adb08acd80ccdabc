// Long pages are ordinary pages: an article of hundreds of kilobytes, in English or in Chinese, or
// of a whole megabyte, is laid out by its page process as written (its headings apart from its
// paragraphs, its last line on the page), and so are the other shapes ordinary pages of that size
// take; a page that passes a bound of the layout shows its text under the notice that says so.
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/HTMLTextRun.hpp"
#include "platform/web/PageDeadline.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "tests/support/OrdinaryPages.hpp"
#include "tests/support/PageScreen.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/web/RepeatedText.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using LongPageTest = PlatformTest;

// An article of at least `bytes` bytes: a heading, paragraphs of the sentence, a second heading
// half way, and a last paragraph.
std::string article(std::size_t bytes, const std::string& sentence)
{
    const std::size_t paragraphs = bytes / (sentence.size() + 8) + 1;
    std::string html = "<html><head><title>Article</title></head><body><h1>First heading</h1>\n";
    for (std::size_t i = 0; i < paragraphs; ++i) {
        if (i == paragraphs / 2) {
            html += "<h2>Middle heading</h2>\n";
        }
        html += "<p>" + sentence + "</p>\n";
    }
    return html + "<p>The last line.</p></body></html>";
}

std::shared_ptr<HTMLTextRun> runReading(const HTMLPageView& page, const std::string& text)
{
    for (const auto& run : page.textRuns()) {
        if (run->text() == text) {
            return run;
        }
    }
    return nullptr;
}

TEST_F(LongPageTest, ALongArticleIsLaidOutWithItsHeadingsApartFromItsParagraphs)
{
    const std::string english =
        times(3, "The wallet keeps each currency apart, and a card spends from the one it is set to. ");
    // 40 Chinese characters (with their punctuation): 750 paragraphs are 30,000 of them.
    const std::string chinese = "钱包把每一种货币分开保存，卡片从设定的那一种货币里支付。每一笔交易都会记录下来。";
    const struct {
        const char* name;
        std::string html;
        std::string paragraph;
    } cases[] = {
        {"200 KB of English", article(200 * 1024, english), english.substr(0, english.find(' '))},
        {"30,000 Chinese characters", article(750 * (chinese.size() + 8), chinese), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageScreen visit(kRealTimeBound);
        ASSERT_TRUE(visit.show(c.html));
        const auto& page = *visit.page;
        ASSERT_TRUE(page.whole()) << "laid out as written, not as its text";
        EXPECT_FALSE(page.shownAsText());
        const auto first = runReading(page, "First heading");
        const auto middle = runReading(page, "Middle heading");
        const auto last = runReading(page, "The last line.");
        ASSERT_TRUE(first && middle && last) << "each heading a line of its own, the last line there";
        ASSERT_GT(page.textRuns().size(), 3u);
        const auto& paragraph = page.textRuns()[1]; // the first paragraph's first line
        EXPECT_GT(first->font().pointSize(), paragraph->font().pointSize());
        EXPECT_GT(middle->font().pointSize(), paragraph->font().pointSize());
        EXPECT_LT(first->frame().maxY(), paragraph->frame().minY());
        EXPECT_LT(middle->frame().maxY(), last->frame().minY());
        EXPECT_LE(last->frame().maxY(), page.frame().height());
        std::printf("%s: %zu bytes laid out, %.0f points tall, %zu runs, the page process at %.2f s\n", c.name,
                    c.html.size(), page.frame().height(), page.textRuns().size(), visit.helperSeconds());
    }
}

// Every shape an ordinary page of up to 1 MiB takes is laid out as written, none shown as its text.
TEST_F(LongPageTest, OrdinaryPagesOfUpToAMegabyteAreLaidOutAsWritten)
{
    const struct {
        const char* name;
        std::string html;
        const char* firstRun; // its first text run, a line of its own
        const char* lastRun;
    } cases[] = {
        {"an article of 1 MiB", ordinary_pages::article(html_page::maxBytes), "Article heading", "The last line."},
        {"99,000 one-letter words", ordinary_pages::oneLetterWords(99000), nullptr, nullptr},
#ifndef VORLIX_PAGE_SANITIZED
        // The sanitizers' build styles a table's cells six times slower than the others and
        // grants no more for them: a table of 100 x 200 cells there is past its deadline.
        {"a table of 250 x 200 cells", ordinary_pages::table(250, 200), "0", "49999"},
#endif
        {"18,700 one-word paragraphs", ordinary_pages::oneWordParagraphs(18700), "word", "word"},
        {"a style sheet of 9,300 selectors", ordinary_pages::styleSheetOf(9300), "Styled", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.html.size(), html_page::maxBytes);
        PageScreen visit(kRealTimeBound);
        ASSERT_TRUE(visit.show(c.html));
        const auto& page = *visit.page;
        EXPECT_TRUE(page.whole()) << "laid out as written, not as its text";
        EXPECT_FALSE(page.shownAsText());
        ASSERT_FALSE(page.textRuns().empty());
        if (c.firstRun) {
            EXPECT_EQ(page.textRuns().front()->text(), c.firstRun);
        }
        if (c.lastRun) {
            EXPECT_EQ(page.textRuns().back()->text(), c.lastRun);
            EXPECT_LE(page.textRuns().back()->frame().maxY(), page.frame().height());
        }
        std::printf("%s: %zu bytes laid out, %.0f points tall, %zu runs, the page process at %.2f s\n", c.name,
                    c.html.size(), page.frame().height(), page.textRuns().size(), visit.helperSeconds());
    }
}

// A page longer than the layout reads is never shown shortened without a word: its text, under the
// notice, as for any page not shown whole.
TEST_F(LongPageTest, APagePastTheBodyBoundShowsItsTextUnderTheNotice)
{
    const std::string html = ordinary_pages::article(html_page::maxBytes) + times(5000, "<p>Past the bound</p>");
    ASSERT_GT(html.size(), html_page::maxBytes);
    PageScreen visit(kRealTimeBound);
    ASSERT_TRUE(visit.show(html));
    const auto& page = *visit.page;
    EXPECT_FALSE(page.whole());
    ASSERT_TRUE(page.shownAsText());
    ASSERT_GE(page.textRuns().size(), 2u);
    EXPECT_EQ(page.textRuns()[0]->text(), HTMLPageView::notShownWhole);
    EXPECT_EQ(page.textRuns()[1]->text().value_or("").rfind("Article heading For the other uses", 0), 0u) << "the text that was read";
}

// A page laid out taller than any page is drawn shows its text, under the notice.
TEST_F(LongPageTest, APagePastTheTallestShowsItsTextUnderTheNotice)
{
    PageScreen visit(kRealTimeBound);
    ASSERT_TRUE(visit.show("<p>Top</p><div style=\"height:5000000px\"></div><p>Bottom</p>"));
    const auto& page = *visit.page;
    EXPECT_FALSE(page.whole());
    ASSERT_TRUE(page.shownAsText());
    ASSERT_GE(page.textRuns().size(), 2u);
    EXPECT_EQ(page.textRuns()[0]->text(), HTMLPageView::notShownWhole);
    EXPECT_EQ(page.textRuns()[1]->text(), "Top Bottom");
}

} // namespace
