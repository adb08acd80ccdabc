#pragma once
// HTML's presentational table attributes as browsers map them to style, where litehtml's own
// element classes leave them out. litehtml reads `width`, `align`, `cellspacing` (unitless),
// `border` (its width alone: no line is drawn) and `bgcolor` on a <table>, `width`, `align`,
// `valign`, `bgcolor` and `background` on a <td> or <th>, and `align`, `valign` and `bgcolor` on
// a <tr>. What it leaves out, added here as browsers do:
// - a <table> whose `border` is not 0 (an empty or unreadable value is 1): an outset grey border
//   of that many pixels, and each of its own cells a 1 pixel inset grey border;
// - `cellpadding` on a <table>: the padding of each of its own cells, in pixels;
// - `cellspacing` on a <table>: the spacing of its cells in pixels (litehtml reads it without a
//   unit).
// A page's own style (its sheets and style attributes) goes over these, as over litehtml's.
#include <litehtml/litehtml.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace html_page {

// A value read by HTML's rules for parsing non-negative integers (leading blanks, an optional
// "+", the digits up to the first other character), kept to at most `most`; nothing when it has
// no digit.
std::optional<std::size_t> nonNegativeInteger(std::string_view value, std::size_t most);

// Whether the element is of this tag (litehtml's name for it, in lower case).
bool isTag(const litehtml::element& element, const char* tag);

// The declarations a <table>, <td> or <th> takes from its own attributes and its table's
// ("" for any other element, or none to take).
std::string tableAttributeStyle(const litehtml::element& element);

} // namespace html_page
