// Long pages are ordinary pages: an article of hundreds of kilobytes, in English or in Chinese, is
// laid out by its page process as written (its headings apart from its paragraphs, its last line
// on the page), and a page that passes a bound of the layout shows its text under the notice
// that says so.
#include "platform/web/HTMLPageView.hpp"
#include "platform/web/HTMLTextRun.hpp"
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

// A page laid out taller than any page is drawn shows its text, under the notice.
TEST_F(LongPageTest, APagePastTheTallestShowsItsTextUnderTheNotice)
{
    PageScreen visit(kRealTimeBound);
    ASSERT_TRUE(visit.show("<p>Top</p><div style=\"height:400000px\"></div><p>Bottom</p>"));
    const auto& page = *visit.page;
    EXPECT_FALSE(page.whole());
    ASSERT_TRUE(page.shownAsText());
    ASSERT_GE(page.textRuns().size(), 2u);
    EXPECT_EQ(page.textRuns()[0]->text(), HTMLPageView::notShownWhole);
    EXPECT_EQ(page.textRuns()[1]->text(), "Top Bottom");
}

} // namespace
