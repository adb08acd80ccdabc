#pragma once
// The bound on what a web page may cost to lay out and draw. Pages come from outside, and the
// layout engine (litehtml, over the gumbo parser) walks the element tree recursively and lays
// out every node, some shapes many times over, so a page is measured before it is laid out, on
// the tree the parser itself builds (gumbo parses without recursion; the tree is walked here
// without recursion too):
//
// - only its first maxBytes bytes are read (cut before a partial UTF-8 character), a NUL read as
//   U+FFFD, and a page longer than that is shown as its text (below): never shortened in silence;
// - a page whose tree is deeper than maxDepth, has more than maxNodes nodes (every element and
//   comment, every word and every run of blanks, and every character from U+0800 up: the layout
//   makes a node of each Chinese character), or whose style asks more than the style
//   bounds below allow, is shown as its text alone: one paragraph of its first maxTextBytes
//   bytes (of a page whose parse is given up, the text of the tree built until then).
//
// Style, which can make the layout's work grow beyond the tree's size: at most maxSelectorParts
// compound parts in one selector (a sheet with a selector of far more is not even read:
// litehtml's reader costs its square; sheets are read as HTMLStyleSheet.hpp reads them) and
// maxSelectors selectors over the page's stylesheets; litehtml tries every selector on every
// element, so the elements times the selectors at most maxSelectorMatches, and the backtracking
// tries of the selectors (SelectorWork) at most maxSelectorTries; and
// no generated content (a `content:` property) of more than maxGeneratedBytes bytes in all.
// After styling, the layout's work (layoutWork below) is bounded: tables and table cells (by
// their `display`, whatever the tag) multiply the work of what they hold; inline blocks and
// floats count as one box each, as any other box.
//
// The laid-out height and the number of text runs a page view keeps are bounded by their own
// limits (HTMLDocument.hpp). The counts are set by what ordinary pages of up to maxBytes hold
// (an article of 1 MiB some 300,000 nodes; a table of 250 × 200 cells a layout work of about
// 1,000,000; a site's style sheet of 9,300 selectors), so that they stop the pages that cost
// more than such pages do; docs/web.md states what a page within the bounds costs.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace litehtml {
class element;
}

namespace html_page {

inline constexpr std::size_t maxBytes = 1024 * 1024;
inline constexpr std::size_t maxDepth = 100;
inline constexpr std::size_t maxNodes = 400000;
// The parse itself is given up past these: its allocations of a node's size counted (which
// children lists and short texts may share, so a page a little under maxNodes may be given up
// too), its bytes, and a node deeper than maxDepth + 1 levels. A page given up counts as past
// maxNodes.
inline constexpr std::size_t maxParsedNodes = maxNodes + 1;
inline constexpr std::size_t maxParseBytes = 256 * 1024 * 1024;
inline constexpr std::size_t maxSelectorParts = 8;
inline constexpr std::size_t maxSelectors = 20000;
inline constexpr double maxSelectorTries = 4e6;
inline constexpr double maxSelectorMatches = 2e7;
inline constexpr std::size_t maxGeneratedBytes = 64 * 1024;
inline constexpr double maxLayoutWork = 5 * static_cast<double>(maxNodes);
inline constexpr std::size_t maxTextBytes = 16 * 1024;
inline constexpr std::size_t maxTitleBytes = 1024;
// A table cell's spans as HTML keeps them; litehtml reads the page's own within these
// (HTMLTableSpans.hpp).
inline constexpr std::size_t maxColumnSpan = 1000;
inline constexpr std::size_t maxRowSpan = 65534;

// A page as read once by the parser.
struct Reading {
    std::size_t depth = 0;      // of its tree, the root element at 1
    std::size_t nodes = 0;      // elements, words and blanks
    // The text of its first <title>, blanks collapsed, at most maxTitleBytes; nothing without one.
    std::optional<std::string> title;
    // Its text (its first maxTextBytes bytes, blanks collapsed), and that text as one paragraph,
    // as a page.
    std::string text;
    std::string textPage;
    // What is laid out: the page within the bounds, else textPage.
    std::string laidOut;
    bool whole = true; // whether laidOut is the page itself
};

Reading read(std::string_view html);
// Its title and text alone (depth, nodes and whole as far as the tree tells), without reading its
// style or making what is laid out: what the app shows of a page without laying it out.
Reading readText(std::string_view html);

// What laying out the styled tree of a page costs, in boxes laid out: litehtml lays out a
// table's contents several times (to measure its columns, then to place them), so every box
// inside n tables (or boxes styled as tables or table cells) counts tableCost^n; what is under
// `display: none` is not laid out and costs nothing. A page whose work is above maxLayoutWork
// is laid out as its text instead (the count stops a little past it). Walked without recursion.
inline constexpr double tableCost = 3;
double layoutWork(const litehtml::element& root);

// The first `limit` bytes of `text`, cut before a UTF-8 character that would not be whole.
std::string_view headOf(std::string_view text, std::size_t limit);
// What of a page the layout needs: its first maxBytes bytes and one more, which tells a page past
// the bound (read() lays it out as its text, under the notice) from one that ends there.
inline std::string_view keptOf(std::string_view html)
{
    return html.substr(0, maxBytes + 1);
}

} // namespace html_page
