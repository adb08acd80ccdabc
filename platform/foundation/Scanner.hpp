#pragma once
// A scanner over UTF-8 text, as the platform's Scanner: each scan first skips the characters to
// be skipped (white space and new lines unless told otherwise), then reads what it asks for and
// moves past it; a scan that fails leaves the position where it was.
#include "platform/foundation/CharacterSet.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Scanner {
public:
    explicit Scanner(std::string string) : string_(std::move(string)) {}

    const std::string& string() const { return string_; }
    const CharacterSet& charactersToBeSkipped() const { return skipped_; }
    void setCharactersToBeSkipped(CharacterSet set) { skipped_ = std::move(set); }

    // The position, in UTF-16 units (currentIndex as an offset); setting it past the end clamps.
    std::size_t scanLocation() const;
    void setScanLocation(std::size_t utf16Offset);

    // True when nothing but characters to be skipped remains.
    bool isAtEnd() const;

    // Hexadecimal digits after an optional "0x"/"0X"; saturates at UINT64_MAX past 64 bits.
    std::optional<std::uint64_t> scanHexInt64();
    // [+-]digits; saturates at the type's limits.
    std::optional<std::int64_t> scanInt64();
    std::optional<std::int64_t> scanInt() { return scanInt64(); }
    std::optional<std::int32_t> scanInt32();
    // A decimal number as doubleValue reads it ([+-]digits[.digits][e[+-]digits]).
    std::optional<double> scanDouble();
    // The exact text, when it comes next.
    std::optional<std::string> scanString(std::string_view expected);
    // The longest non-empty run of characters of `set`.
    std::optional<std::string> scanCharacters(const CharacterSet& set);
    // The longest non-empty run of characters not in `set`.
    std::optional<std::string> scanUpToCharacters(const CharacterSet& set);

private:
    std::size_t skip(std::size_t offset) const; // byte offset after skippable characters
    std::size_t runOf(std::size_t offset, const CharacterSet& set, bool inSet) const;

    std::string string_;
    CharacterSet skipped_ = CharacterSet::whitespacesAndNewlines();
    std::size_t offset_ = 0; // in bytes, always at a character boundary
};
