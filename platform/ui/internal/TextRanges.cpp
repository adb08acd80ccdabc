/*
 * Walks UTF-8 text character by character while counting bytes and UTF-16 units side by side.
 * decodeAt decides where a character ends, and the other functions advance by its byteLength, so
 * lengths, offsets and substrings agree on malformed text too. The conversions scan from the start
 * of the text, so their cost grows with the offset.
 */
#include "platform/ui/internal/TextRanges.hpp"

#include <cstdint>

namespace text_ranges {

// `offset` must lie before the end of the text: the lead byte is read unchecked.
DecodedCharacter decodeAt(std::string_view utf8, std::size_t offset)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    unsigned char lead = byte(offset);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || offset + length > utf8.size()) {
        return {0xFFFD, 1};
    }
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) {
            // Consumes the lead byte alone, so the byte that broke the sequence is decoded afresh:
            // C3 41 gives U+FFFD, then 'A'.
            return {0xFFFD, 1};
        }
        // Six bits join per continuation byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        return {0xFFFD, 1};
    }
    return {cp, length};
}

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = decodeAt(utf8, i);
        units += utf16Units(c.codePoint);
        i += c.byteLength;
    }
    return units;
}

std::size_t utf8Offset(std::string_view utf8, std::size_t utf16Offset)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto c = decodeAt(utf8, i);
        std::size_t next = units + utf16Units(c.codePoint);
        // For U+1F600 followed by 'a', offset 1 yields byte 0 and offset 2 yields byte 4.
        if (next > utf16Offset) {
            break;
        }
        units = next;
        i += c.byteLength;
    }
    return i;
}

std::size_t utf16Offset(std::string_view utf8, std::size_t utf8Offset)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = decodeAt(utf8, i);
        if (i + c.byteLength > utf8Offset) {
            break;
        }
        units += utf16Units(c.codePoint);
        i += c.byteLength;
    }
    return units;
}

std::string substring(std::string_view utf8, NSRange range)
{
    std::size_t start = utf8Offset(utf8, range.location);
    // Saturates instead of wrapping round, so an oversized length reaches to the end of the text.
    std::size_t last = range.length > SIZE_MAX - range.location ? SIZE_MAX : range.location + range.length;
    std::size_t end = utf8Offset(utf8, last);
    return std::string(utf8.substr(start, end - start));
}

} // namespace text_ranges
