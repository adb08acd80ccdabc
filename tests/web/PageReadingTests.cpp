// How a page is read for its layout: a table cell's spans as HTML keeps them (a span of millions
// is no grid of millions), read where the layout reads them, the rest of the page as written; and
// the title as the navigation bar can set it.
#include "platform/foundation/ShapeableText.hpp"
#include "platform/web/HTMLDocument.hpp"
#include "platform/web/internal/HTMLPageBounds.hpp"
#include "platform/web/internal/HTMLTableSpans.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include <string>
#include <string_view>
#include <typeinfo>

namespace {

using PageReadingTest = PlatformTest;

const HTMLDocument::TextRun* runOf(const HTMLDocument& page, const std::string& text)
{
    for (const auto& run : page.textRuns()) {
        if (run.text == text) {
            return &run;
        }
    }
    return nullptr;
}

std::string cells(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += "<td>w" + std::to_string(i) + "</td>";
    }
    return out;
}

// Each page has a cell "x" after a spanning cell, and says which cell of the next row stands
// under it as a browser lays the table out.
TEST_F(PageReadingTest, CellSpansAreLaidOutAsHTMLKeepsThem)
{
    const struct {
        const char* name;
        std::string html;
        const char* under; // the cell in x's column
    } cases[] = {
        {"colspan past the most", "<td colspan=99999999>c</td><td>x</td></tr><tr>" + cells(1002), "w1000"},
        {"colspan quoted, signed, trailing", "<td colspan=' +3px'>c</td><td>x</td></tr><tr>" + cells(4), "w3"},
        {"colspan 0 is 1", "<td colspan=0>c</td><td>x</td></tr><tr>" + cells(2), "w1"},
        {"colspan not a number is 1", "<td colspan=-4>c</td><td>x</td></tr><tr>" + cells(2), "w1"},
        {"colspan without a value is 1", "<td colspan>c</td><td>x</td></tr><tr>" + cells(2), "w1"},
        {"rowspan past the most", "<td rowspan=4294967297>c</td><td>x</td></tr><tr>" + cells(1), "w0"},
        {"rowspan 0 spans the rest of its group", "<td rowspan=0>c</td><td>x</td></tr><tr>" + cells(1), "w0"},
        {"rowspan 0 ends with its group", "<td rowspan=0>c</td><td>x</td></tr></tbody><tbody><tr>" + cells(2), "w1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTMLDocument page("<table><tr>" + c.html + "</tr></table>", std::nullopt);
        page.layout({375, 700});
        ASSERT_TRUE(page.whole());
        const auto* x = runOf(page, "x");
        const auto* under = runOf(page, c.under);
        ASSERT_TRUE(x && under);
        EXPECT_EQ(x->frame.minX(), under->frame.minX());
        EXPECT_LT(x->frame.maxY(), under->frame.minY());
    }
    // A box styled as a cell has no spans in HTML, whatever it says (litehtml would read them).
    std::string boxes;
    for (int i = 0; i < 3; ++i) {
        boxes += "<div class=c>w" + std::to_string(i) + "</div>";
    }
    HTMLDocument page("<style>.t{display:table}.r{display:table-row}.c{display:table-cell}</style><div class=t>"
                      "<div class=r><div class=c colspan=99999999 rowspan=0>c</div><div class=c>x</div></div>"
                      "<div class=r>" + boxes + "</div></div>",
                      std::nullopt);
    page.layout({375, 700});
    const auto* x = runOf(page, "x");
    const auto* under = runOf(page, "w1");
    ASSERT_TRUE(x && under);
    EXPECT_EQ(x->frame.minX(), under->frame.minX());
    EXPECT_LE(x->frame.maxY(), under->frame.minY()); // its rows meet: no border spacing
}

// The spans are read where the layout reads them, so the rest of the page is laid out as written,
// whatever the attribute's form or the elements the parser clones from it: markup inside a value
// stays a value, a self-closing element closes, the next attribute still applies.
TEST_F(PageReadingTest, SpansLeaveTheRestOfThePageAsItWasWritten)
{
    std::string selfClosing = "<svg>";
    for (int i = 0; i < 50; ++i) {
        selfClosing += "<g colspan=\"01\"/><g colspan/>";
    }
    {
        SCOPED_TRACE("a formatting element the parser reopens, markup in a value");
        HTMLDocument page("<p><b colspan=99999999 x=\"><table><tr><td colspan=99999999>z</td></tr></table>\">a</p><p>b",
                          std::nullopt);
        page.layout({375, 700});
        EXPECT_TRUE(page.whole());
        ASSERT_TRUE(runOf(page, "a") && runOf(page, "b"));
        EXPECT_EQ(runOf(page, "z"), nullptr) << "the value's markup is no table";
        EXPECT_LT(runOf(page, "a")->frame.maxY(), runOf(page, "b")->frame.minY());
    }
    {
        SCOPED_TRACE("self-closing elements of SVG");
        HTMLDocument page(selfClosing + "</svg><p>after", std::nullopt);
        page.layout({375, 700});
        EXPECT_TRUE(page.whole()) << "100 elements side by side, not one in another";
        EXPECT_NE(runOf(page, "after"), nullptr);
    }
    {
        SCOPED_TRACE("the next attribute right after the value");
        HTMLDocument page("<table><tr><td colspan=\"01\"style=\"color:#FF0000\">c</td><td>d</td></tr></table>",
                          std::nullopt);
        page.layout({375, 700});
        ASSERT_TRUE(runOf(page, "c") && runOf(page, "d"));
        EXPECT_EQ(runOf(page, "c")->color, UIColor(1, 0, 0));
        EXPECT_EQ(runOf(page, "d")->color, UIColor(0, 0, 0));
    }
}

// A container that leaves every element to litehtml: what the installed litehtml makes of a tag.
class LitehtmlsOwn final : public litehtml::document_container {
public:
    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int, int, litehtml::font_style, unsigned int,
                                   litehtml::font_metrics*) override
    {
        return 0;
    }
    void delete_font(litehtml::uint_ptr) override {}
    int text_width(const litehtml::tchar_t*, litehtml::uint_ptr) override { return 0; }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                   const litehtml::position&) override
    {
    }
    int pt_to_px(int pt) const override { return pt; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    void load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) override {}
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size&) override {}
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) override {}
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override { client = {0, 0, 375, 700}; }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override
    {
        return nullptr;
    }
    void get_media_features(litehtml::media_features&) const override {}
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "en";
        culture = "";
    }
};

// The container makes some elements itself (a cell's spans, a table's attributes), as the class
// litehtml makes of their tag: for every tag of HTML, the class the installed litehtml makes is
// the one the container makes in its place.
TEST_F(PageReadingTest, TheContainerMakesTheClassTheInstalledLitehtmlMakesOfEachTag)
{
    const char* const tags[] = {
        "a", "abbr", "address", "area", "article", "aside", "audio", "b", "base", "bdi", "bdo", "blockquote", "body",
        "br", "button", "canvas", "caption", "center", "cite", "code", "col", "colgroup", "data", "datalist", "dd",
        "del", "details", "dfn", "dialog", "div", "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure",
        "font", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hr", "html", "i", "iframe",
        "img", "input", "ins", "kbd", "label", "legend", "li", "link", "main", "map", "mark", "menu", "meta", "meter",
        "nav", "noscript", "object", "ol", "optgroup", "option", "output", "p", "param", "picture", "pre", "progress",
        "q", "rp", "rt", "ruby", "s", "samp", "section", "select", "slot", "small", "source", "span", "strong", "sub",
        "summary", "sup", "svg", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "time",
        "title", "tr", "track", "u", "ul", "var", "video", "wbr",
    };
    LitehtmlsOwn own;
    litehtml::context context;
    auto document = std::make_shared<litehtml::document>(&own, &context);
    const litehtml::string_map spans = {{"colspan", "2"}};
    int ofTheContainer = 0;
    for (const char* tag : tags) {
        SCOPED_TRACE(tag);
        const auto ours = html_page::elementWithSpans(tag, spans, document);
        if (!ours) {
            continue; // litehtml's own
        }
        ++ofTheContainer;
        const auto theirs = document->create_element(tag, spans);
        ASSERT_NE(theirs, nullptr);
        const litehtml::element& made = *theirs;
        if (std::string_view(tag) == "li") {
            // litehtml makes an el_li, whose header it does not install: a <li> with spans is
            // made an html_tag (its spans kept to HTML's), as HTMLTableSpans.cpp says.
            EXPECT_NE(std::string(typeid(made).name()).find("el_li"), std::string::npos) << typeid(made).name();
            EXPECT_EQ(html_page::litehtmlClassOf(*ours), typeid(litehtml::html_tag));
            continue;
        }
        EXPECT_EQ(html_page::litehtmlClassOf(*ours), typeid(made))
            << "the container makes " << html_page::litehtmlClassOf(*ours).name() << ", litehtml " << typeid(made).name();
    }
    EXPECT_GT(ofTheContainer, 0);
}

TEST_F(PageReadingTest, TheTitleIsShapedAsTheNavigationBarSetsIt)
{
    std::string accents;
    for (int i = 0; i < 500; ++i) {
        accents += "\xCC\x81"; // U+0301, combining acute accent
    }
    // 600 letters without a break: a zero-width space (U+200B) after each 128th but the last.
    std::string word;
    std::string brokenWord;
    for (int i = 0; i < 300; ++i) {
        word += "a\xD7\x90"; // a Latin and a Hebrew letter
        brokenWord += (i > 0 && i % 64 == 0 ? "\xE2\x80\x8B" : "") + std::string("a\xD7\x90");
    }
    const struct {
        std::string title;
        std::string shown;
    } cases[] = {
        {"Rates &amp; fees", "Rates & fees"},
        {"a" + accents, "a" + accents.substr(0, 2 * maxMarksPerCharacter)},
        {word, brokenWord},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(html_page::read("<title>" + c.title + "</title><p>body").title, c.shown);
    }
}

} // namespace
