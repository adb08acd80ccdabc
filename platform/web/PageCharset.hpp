#pragma once
// How a page's bytes become its text, as a browser decides it before it reads them: a byte order
// mark, else the charset of the answer's Content-Type, else (for HTML) the charset a <meta>
// declares within the page's first prescanBytes bytes (<meta charset="..."> or
// <meta http-equiv="Content-Type" content="...; charset=...">), found as browsers prescan
// (comments and other tags' attributes skipped), else UTF-16 where the page's first bytes show
// UTF-16 without a mark (most pairs of bytes a zero beside another byte, the zero on the same
// side: its markup's Latin letters, whatever script its text is in), else UTF-8. A name no
// converter knows counts as none, and the scan goes on to the next place; the web's own aliases
// hold ("latin1" and "us-ascii" are windows-1252, "gb2312" and "gbk" read as gb18030), and a
// <meta> naming UTF-16 means UTF-8 (a page that could read its own <meta> is no UTF-16).
// Encodings browsers refuse (UTF-7, UTF-32 and the like) count as unknown. The bytes are then
// read with ICU's converters (TextEncoding.hpp): a byte sequence the encoding does not map, and
// any byte of an undeclared page that is not UTF-8, becomes U+FFFD.
//
//     page_charset::pageText(body, "text/html; charset=windows-1252", true) // "Café" for "Caf\xE9"
#include <string>
#include <string_view>

namespace page_charset {

inline constexpr std::size_t prescanBytes = 1024;

// The converter the page's bytes are read with (TextEncoding.hpp's names; "UTF-8" when nothing
// known is declared). `contentType`: the answer's Content-Type ("" none); `html`: whether the
// body is HTML (only then is a <meta> looked for).
std::string encodingOf(std::string_view body, std::string_view contentType, bool html);

// The page's text in UTF-8, read in its encoding (a byte order mark left out). `complete`: false
// when the body was cut off, so that a character cut through at its end is left out.
std::string pageText(std::string_view body, std::string_view contentType, bool html, bool complete = true);

} // namespace page_charset
