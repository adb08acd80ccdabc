#pragma once
// Text is UTF-8; the platform counts positions in UTF-16 code units (NSRange, lengths of
// attributed strings, text-field ranges). These helpers convert between the two explicitly.
// A byte that does not start a valid UTF-8 sequence counts as one character (U+FFFD).
#include "platform/ui/core/Geometry.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace text_ranges {

// The code point starting at byte `offset` and the number of bytes it takes (at least 1).
struct DecodedCharacter {
    char32_t codePoint = 0;
    std::size_t byteLength = 1;
};
DecodedCharacter decodeAt(std::string_view utf8, std::size_t offset);

// UTF-16 units of one code point: 2 above U+FFFF, else 1.
inline std::size_t utf16Units(char32_t codePoint) { return codePoint > 0xFFFF ? 2 : 1; }

std::size_t utf16Length(std::string_view utf8);

// The byte offset of a UTF-16 offset, clamped to the text. An offset between the two halves of
// a surrogate pair maps to the start of that character.
std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset);

// The UTF-16 offset of a byte offset, clamped to the text. A byte inside a multi-byte sequence
// maps to the start of that character.
std::size_t utf16Offset(std::string_view utf8, std::size_t utf8Offset);

// The bytes of a UTF-16 range (clamped to the text).
std::string substring(std::string_view utf8, NSRange range);

} // namespace text_ranges
