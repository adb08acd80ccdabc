// A page's style sheets are read as CSS reads them before the layout reads them: a string not
// closed ends at the end of its line and takes the rule (or the declaration) it is in with it,
// so that one stray quote neither swallows the rest of the sheet nor costs the page process more
// than the sheet without it.
#include "platform/web/HTMLDocument.hpp"
#include "platform/web/internal/HTMLStyleSheet.hpp"
#include "tests/support/PageScreen.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/web/RepeatedText.hpp"

#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include <cstdio>
#include <string>

namespace {

using PageStyleSheetTest = PlatformTest;

TEST_F(PageStyleSheetTest, ASheetIsWrittenOutAsCSSReadsIt)
{
    const struct {
        const char* name;
        std::string sheet;
        std::string read;
    } cases[] = {
        {"a sheet without strings as it is", "a, b > c { color: red; top: 1px }\n@media screen { p { top: 0 } }",
         "a, b > c { color: red; top: 1px }\n@media screen { p { top: 0 } }"},
        {"closed strings as they are", "a[title=\"x y\"] { content: 'z' }", "a[title=\"x y\"] { content: 'z' }"},
        // A bad string: its rule, on to the next block, left out; the rules after it kept.
        {"a bad string in a selector list", "p { top: 0 }\nb, \"c, d { top: 1px }\ni { top: 2px }\nem { top: 3px }",
         "p { top: 0 }\n\nem { top: 3px }"},
        {"a bad string in an at-rule's prelude", "@import \"a.css\nb { top: 1px }\np { top: 0 }", "\np { top: 0 }"},
        {"a bad string in a rule of @media", "@media screen { b\" { top: 1px }\np { top: 0 } }\ni { top: 2px }",
         "@media screen {  }\ni { top: 2px }"},
        {"a bad string in a declaration", "p { color: red; content: \"ab\n; top: 0 }", "p { color: red; top: 0 }"},
        {"a bad string in the last declaration", "p { color: red; content: 'ab\n }\ni { top: 0 }",
         "p { color: red;}\ni { top: 0 }"},
        // An escaped newline goes on with the string.
        {"an escaped newline", "p { content: \"a\\\nb\" }", "p { content: \"a\\\nb\" }"},
        // What the sheet ends in is closed; a rule without its block is left out.
        {"a string and a block the sheet ends in", "p { content: \"ab", "p { content: \"ab\"}"},
        {"rules the sheet ends in", "@media print { p { top: 0", "@media print { p { top: 0}}"},
        {"a selector list without its block", "p { top: 0 }\ni, b", "p { top: 0 }\n"},
        // Characters litehtml would take for structure, in strings and escaped, written as escapes.
        {"braces and a comment in a string", "a[title=\"}{/*\"] { content: \"}\" }",
         "a[title=\"\\7d \\7b /\\2a \"] { content: \"\\7d \" }"},
        {"the other quote in a string", "a[title='say \"hi'] { top: 0 }", "a[title='say \\22 hi'] { top: 0 }"},
        {"an escaped quote", ".a\\\"b, [title=\"\\\"\"] { top: 0 }", ".a\\22 b, [title=\"\\22 \"] { top: 0 }"},
        {"brackets in a selector's string", "a[title=\"])(;\"] { top: 0 }",
         "a[title=\"\\5d \\29 \\28 \\3b \"] { top: 0 }"},
        {"a data address in a declaration", "p { background: url(\"data:image/png;base64,AA(B)\") }",
         "p { background: url(\"data:image/png;base64,AA(B)\") }"},
        {"rules nested past 16 blocks", times(16, "@media screen {") + "@media screen { p { top: 0 } }" + times(16, "}"),
         times(16, "@media screen {") + times(16, "}")},
        {"100,000 nested blocks", times(100000, "@media screen {"), times(16, "@media screen {") + times(16, "}")},
        // Comments left out.
        {"comments", "a /* \"x */ { top: 0 } /* the end", "a  { top: 0 } "},
        {"a '/' a comment leaves before a '*'", "a { top: 0//**/*1 }", "a { top: 0/ *1 }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(html_page::readStyleSheet(c.sheet), c.read);
    }
}

// Every quote litehtml's reader sees in a sheet so read opens or closes a string CSS reads, and no
// brace, semicolon or comment in a string ends anything for it: whatever stands before a list of
// 101 selectors, litehtml reads the list once, as 101 selectors, never as one whose parts it
// splits again.
TEST_F(PageStyleSheetTest, NothingInAStringMakesLitehtmlReadAListAsOneSelector)
{
    const std::string list = times(100, "div.a div.b p.c:not(.d) ~ p, ") + "p { top: 0 }";
    const struct {
        const char* name;
        std::string before;
        std::size_t selectors; // of its own
    } cases[] = {
        {"a brace in a declaration's string", "a { content: \"}\" }\n", 1},
        {"a semicolon in an at-rule's string", "@import \"a;b.css\";\n", 0},
        {"a comment in a string", "a[title=\"/*\"], ", 1},
        {"an escaped quote", ".a\\\" b, ", 1},
        {"a quote in a string of the other quote", "a[title='say \"hi'], ", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = html_page::readStyleSheet(c.before + list + "\ni[title=\"*/\"] { top: 0 }");
        litehtml::css css;
        css.parse_stylesheet(sheet.c_str(), "", nullptr, litehtml::media_query_list::ptr());
        // The list's 101, the rule's before it, and the last rule's one.
        EXPECT_EQ(css.selectors().size(), 101 + c.selectors + 1) << sheet.substr(0, 80);
    }
}

// The rule a bad string is in is left out of the layout, as browsers leave it out: the rules
// before and after it are laid out.
TEST_F(PageStyleSheetTest, TheRuleABadStringIsInIsLeftOutOfTheLayout)
{
    HTMLDocument page("<style>p { color: #ff0000 }\nb \"x { color: #00ff00 }\np { color: #0000ff }\n"
                      "em { color: #00ff00 }</style><p>red <em>green</em></p>",
                      std::nullopt);
    page.layout({375, 700});
    ASSERT_EQ(page.textRuns().size(), 2u);
    EXPECT_EQ(page.textRuns()[0].text, "red");
    EXPECT_EQ(page.textRuns()[0].color, UIColor(1, 0, 0, 1)) << "the rule of the bad string, to its block, left out";
    EXPECT_EQ(page.textRuns()[1].text, "green");
    EXPECT_EQ(page.textRuns()[1].color, UIColor(0, 1, 0, 1)) << "the rule after it laid out";
}

// A list of 30 KB of selectors on one line, with one stray quote near its start, costs the page
// process what the list without it costs: within unclosedQuoteMemory of its peak of resident memory
// and, of its processor time, a quarter more and unclosedQuoteSeconds (a machine busy on every core
// stretches the processor time of both by as much; docs/web.md).
TEST_F(PageStyleSheetTest, AnUnclosedQuoteCostsWhatTheSheetWithoutItCosts)
{
    constexpr std::size_t unclosedQuoteMemory = 16 << 20;
    constexpr double unclosedQuoteSeconds = 0.5;
    const std::string selector = "div.a div.b p.c:not(.d) ~ p, ";
    const std::string list = times(30 * 1024 / static_cast<int>(selector.size()), selector);
    const std::string rest = " { color: #ff0000 }</style><div class=a><div class=b><p class=c>c</p><p>p</p></div></div>";
    const std::string quoted = list.substr(0, selector.size()) + "\"" + list.substr(selector.size());
    struct Cost {
        std::size_t memory = 0;
        double seconds = 0;
    };
    const auto costOf = [&](const std::string& sheet) {
        PageScreen visit(kRealTimeBound);
        EXPECT_TRUE(visit.show("<style>" + sheet + "p\n" + rest));
        EXPECT_TRUE(visit.page->whole());
        return Cost{visit.page->process() ? visit.page->process()->peakResident() : 0, visit.helperSeconds()};
    };
    const Cost without = costOf(list);
    const Cost with = costOf(quoted);
    ASSERT_GT(without.memory, 0u);
    EXPECT_GT(with.memory, 0u) << "its page process lived through the sheet";
    EXPECT_LE(with.memory, without.memory + unclosedQuoteMemory);
    EXPECT_LE(with.seconds, 1.25 * without.seconds + unclosedQuoteSeconds);
    std::printf("30 KB of selectors: the page process at %zu MiB and %.2f s; with a stray quote %zu MiB and %.2f s\n",
                without.memory >> 20, without.seconds, with.memory >> 20, with.seconds);
}

} // namespace
