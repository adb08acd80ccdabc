#pragma once
// The bound on what a web page may cost to lay out and draw. Pages come from outside, and the
// layout engine (litehtml over the gumbo parser) walks the element tree recursively and lays out
// every node, so a page is cut down before it is parsed:
//
// - only its first maxBytes bytes are read (cut before a partial UTF-8 character);
// - a quick scan of its tags estimates the depth of the tree a browser would build and the
//   number of its nodes, generously (formatting elements such as <b> that stay open count at
//   every level they may be reopened at, and every word is a node, as the layout makes it); a
//   page estimated deeper than maxDepth or larger than maxNodes is shown as its text alone, one
//   paragraph of its first maxTextBytes bytes.
//
// The laid-out height and the number of text runs a page view keeps are bounded by its own
// limits (HTMLPageView.hpp).
#include <cstddef>
#include <string>
#include <string_view>

namespace html_page {

inline constexpr std::size_t maxBytes = 256 * 1024;
inline constexpr std::size_t maxDepth = 100;
inline constexpr std::size_t maxNodes = 20000;
inline constexpr std::size_t maxTextBytes = 16 * 1024;

struct Estimate {
    std::size_t depth = 0;
    std::size_t nodes = 0;
};

// The generous estimate of the tree of `html` (see above).
Estimate estimateTree(std::string_view html);

// The page as it will be laid out: `html` within the bounds above.
std::string boundedPage(std::string_view html);

} // namespace html_page
