#pragma once
// Unicode services on UTF-8 text, as the platform's String gives them: case mapping,
// trimming (global functions with the platform's names, the text first), and counting
// characters as a person sees them (grapheme clusters), UTF-16 lengths, letter tests and how each
// code point reads (shown, a control, invisible: namespace text_services). Bytes that are not
// valid UTF-8 read as U+FFFD.
#include "platform/foundation/CharacterSet.hpp"
#include "platform/foundation/TextRange.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Full Unicode case mapping, locale-independent ("straße" uppercases to "STRASSE").
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);
// Each word's first character in title case and the rest in lower case, locale-independent.
// A word is a run of characters between white space or line breaks ("hello wORLD-wide" gives
// "Hello World-wide"; "1st" gives "1st").
std::string capitalized(std::string_view text);

// The text without the characters of `set` at either end.
std::string trimmingCharacters(std::string_view text, const CharacterSet& set);

namespace text_services {

// Characters as a person counts them (extended grapheme clusters, as Swift's String.count): a
// family emoji, a flag or "e" followed by a combining accent each count 1.
std::size_t characterCount(std::string_view text);
// The characters themselves, in order (each the UTF-8 of one grapheme cluster).
std::vector<std::string> characters(std::string_view text);
// Length in UTF-16 code units (NSString's length; Swift's utf16.count).
std::size_t utf16Length(std::string_view text);
// The text with a UTF-16 range replaced (NSString's replacingCharacters(in:with:), what a text
// field's proposed edit gives). A range reaching past the end is cut to the text.
std::string replacingCharacters(std::string_view text, NSRange range, std::string_view replacement);
// True when every code point is in general category L (letters) or M (marks): Chinese, accented
// and decomposed letters pass; digits, spaces and punctuation do not. Empty text is all letters.
bool isAllLetters(std::string_view text);
// The one UTF-8 encoder of the code base. Appends the bytes of one Unicode scalar value; a
// surrogate (U+D800...U+DFFF) or a value beyond U+10FFFF is no character: nothing is appended
// and the answer is false, so the text never holds bytes that are not UTF-8.
bool appendUTF8(std::string& out, char32_t codePoint);
// The same as a text of its own: "\xE4\xB8\xAD" for U+4E2D; empty for a non-character.
std::string utf8Encoded(char32_t codePoint);
// True when the bytes are well-formed UTF-8 (no stray continuation bytes, overlong forms,
// surrogates or code points above U+10FFFF), as String(data:encoding: .utf8) requires.
bool isValidUTF8(std::string_view bytes);
// The bytes as UTF-8 text: each ill-formed sequence in them becomes U+FFFD (as
// String(decoding:as: UTF8.self) reads them); well-formed text comes back as it is.
std::string validUTF8(std::string_view bytes);

// How a reader meets a code point, by Unicode's own classes (ICU's character data).
enum class CharacterReading {
    shown,     // read as itself: letters, marks, digits, punctuation, symbols, spaces
    control,   // changes how the text around it reads: controls (Cc), the line and paragraph
               // separators (Zl, Zp), the direction marks, embeddings, overrides and isolates
               // (Bidi_Control)
    invisible, // shows nothing, or means nothing yet: Default_Ignorable_Code_Point, format (Cf),
               // private use (Co), unassigned and noncharacters (Cn); a text-wide rule, no list
};
// One code point of a text, its bytes in it (a view into the text given) and how it reads.
struct ReadCodePoint {
    char32_t codePoint;
    std::string_view bytes;
    CharacterReading reading;
};
// Calls `visit` with each code point of UTF-8 text in order, as a reader meets it there, until it
// answers false (bytes that are not UTF-8 read as U+FFFD, shown). Nothing is kept: a text of
// any length is read in one pass. Ordinary text keeps what it needs of the invisible classes, read as
// shown where they join or vary what a person sees:
// - a variation selector (the emoji form of "❤", an ideographic variant) after a shown character
//   that is no white space;
// - the zero-width joiner inside an emoji sequence (a pictograph, with its modifier or variation
//   selector, before it; a pictograph after it);
// - the zero-width joiner and non-joiner between two letters where they change how the letters
//   join: after a letter of a joining script (Arabic, Syriac, Mongolian: Joining_Type dual, left,
//   right or join-causing) or after a virama (Indic scripts), before a letter or mark.
// Anywhere else they are invisible (a joiner between Latin letters, at either end, two in a row).
void forEachReading(std::string_view text, const std::function<bool(const ReadCodePoint&)>& visit);
// Whether the text has a character a reader sees: a code point that reads as shown and is no
// white space. A text of spaces, of fillers or of nothing has none.
bool hasVisibleCharacter(std::string_view text);

// The two trims the app uses: white space and line breaks; white space only (Zs and TAB).
inline std::string trimmingWhitespacesAndNewlines(std::string_view text)
{
    return trimmingCharacters(text, CharacterSet::whitespacesAndNewlines());
}
inline std::string trimmingWhitespaces(std::string_view text)
{
    return trimmingCharacters(text, CharacterSet::whitespaces());
}

} // namespace text_services
