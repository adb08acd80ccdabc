#pragma once
// Single ASCII characters as the parsers of text formats read them (JSON numbers, URLs, format
// strings, strings tables, decimals, the scanner): bytes, never Unicode classes.

namespace ascii {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The value of a hexadecimal digit (either case), or -1 for any other character.
constexpr int hexValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace ascii
