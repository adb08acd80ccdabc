#pragma once
// A page's style sheets read as CSS reads them, before litehtml does. litehtml's own reader
// knows no CSS tokens: it finds a rule's braces and a selector list's commas by the bare
// characters, and takes a '"' as the start of a quote that runs to the next '"' wherever that
// is. One stray quote near the start of a selector list then makes the rest of the list, up to
// the next quote of the sheet, one selector, which litehtml splits again at each of its parts
// (memory and time growing with the square of the list: 522 MB for 30 KB). CSS's tokenizer
// ends a string that is not closed at the end of its line (a bad string), and its parser leaves
// out the rule (or the declaration) a bad string is in.
//
// So the sheet is written out anew, as CSS reads it, for litehtml to read:
//
// - a rule whose prelude (selector list or at-rule) holds a bad string is left out, block and
//   all, and a declaration that holds one too; so is a rule the sheet ends before its block,
//   and an at-rule nested in 16 others (@media in @media...: litehtml reads each level anew);
// - comments are left out (litehtml takes them out too, but also where they stand in a string);
// - in each string, the characters litehtml's reader would take for structure (quotes, braces,
//   "/*", and in a prelude also ';', brackets and parentheses) are written as CSS escapes
//   ("\7b " for '{'), and so is such a character escaped with a backslash outside a string:
//   every quote litehtml sees opens or closes a string CSS reads, and no brace or semicolon in
//   one ends a rule for litehtml;
// - a string or block the sheet ends in is closed, as CSS closes it.
//
// What a sheet says is kept, but for the strings litehtml never matched as CSS means them
// anyway (it reads no escape), so a sheet without bad strings lays out as before. The rewritten
// sheet is what the page's bounds count (HTMLPageBounds.hpp) and what litehtml reads: the
// container makes each <style> element (HTMLContainer::create_element) as styleElement below.
//
//     html_page::readStyleSheet("p { color: red }\nb \"c { top: 0 }\ni { top: 1px }\nem { top: 2px }")
//     // "p { color: red }\n\nem { top: 2px }": the string runs to the end of its line, and the
//     // rule it is in on to the next block
#include <litehtml/litehtml.h>

#include <memory>
#include <string>
#include <string_view>

namespace html_page {

std::string readStyleSheet(std::string_view sheet);

// The element litehtml makes of a <style> (its el_style), which hands the document its sheet as
// readStyleSheet reads it.
std::shared_ptr<litehtml::element> styleElement(const std::shared_ptr<litehtml::document>& document);

} // namespace html_page
