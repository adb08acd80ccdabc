// Lines of a page break as browsers break them: no line of Chinese or Japanese begins with closing
// punctuation or ends with opening punctuation, at any width, and no text is lost or doubled by
// the breaking; a Latin word is never broken inside.
#include "platform/web/HTMLDocument.hpp"
#include "platform/web/internal/HTMLLineBreaks.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PageLineBreakTest = PlatformTest;

const std::string closing[] = {"，", "。", "、", "）", "」", "』", "！", "？", "：", "；"};
const std::string opening[] = {"（", "「", "『"};

TEST_F(PageLineBreakTest, NoLineBeginsWithClosingPunctuationOrEndsWithOpeningPunctuation)
{
    const struct {
        const char* name;
        std::string paragraph;
    } cases[] = {
        {"Chinese", "钱包把每一种货币分开保存，卡片从设定的那一种货币里支付。每一笔交易（包括退款）都会记录下来，"
                    "并在“账单”里显示。你可以随时查看、导出或者分享，「设置」里还能改变默认货币！"},
        {"Japanese", "ウォレットは通貨ごとに残高を分けて保存し、カードは設定された通貨から支払います。すべての取引"
                     "（返金を含む）は記録され、「明細」に表示されます。いつでも確認できます！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTMLDocument page("<p>" + c.paragraph + c.paragraph + "</p>", std::nullopt);
        // Every width from a few characters to a phone's: the lines end at every place in turn.
        for (int width = 60; width <= 375; width += 3) {
            SCOPED_TRACE(width);
            page.layout({static_cast<CGFloat>(width), 700});
            std::string text;
            for (const auto& run : page.textRuns()) {
                for (const auto& mark : closing) {
                    EXPECT_FALSE(run.text.starts_with(mark)) << run.text;
                }
                for (const auto& mark : opening) {
                    EXPECT_FALSE(run.text.ends_with(mark)) << run.text;
                }
                text += run.text;
            }
            ASSERT_EQ(text, c.paragraph + c.paragraph) << "each character on one line, once";
            ASSERT_GT(page.textRuns().size(), 1u);
        }
    }
}

TEST_F(PageLineBreakTest, TextIsCutBesideWideCharactersAloneAndKeptWhole)
{
    const struct {
        std::string text;
        std::vector<std::string> pieces; // words as they are, blanks in brackets
    } cases[] = {
        // Latin: at blanks alone, a hyphen or a slash no break, as before.
        {"well-known and/or  x\ty\n", {"well-known", "[ ]", "and/or", "[ ]", "[ ]", "x", "[\t]", "y", "[\n]"}},
        {"Café, naïve", {"Café,", "[ ]", "naïve"}},
        // Chinese: between characters, punctuation kept with the character before or after it.
        {"中文，（中文）。", {"中", "文，", "（中", "文）。"}},
        {"「设置」里", {"「设", "置」", "里"}},
        // Latin beside Chinese breaks beside the Chinese character; a word of Latin stays whole.
        {"用Vorlix付款", {"用", "Vorlix", "付", "款"}},
        // Japanese: no break before a small kana or a prolonged sound mark.
        {"ちょっとコーヒー", {"ちょっ", "と", "コー", "ヒー"}},
    };
    HTMLLineBreaks breaks;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> pieces;
        breaks.split(
            c.text, [&](const char* word) { pieces.emplace_back(word); },
            [&](const char* blank) { pieces.push_back("[" + std::string(blank) + "]"); });
        EXPECT_EQ(pieces, c.pieces);
    }
}

} // namespace
