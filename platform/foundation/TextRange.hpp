#pragma once
// A range of text in UTF-16 code units, as the platform's NSRange. Text is UTF-8 in this code
// base; the services that answer in ranges (regular expressions, scanning) count in UTF-16 units
// so that their ranges mean what the platform's mean.
#include <cstddef>
#include <ostream>

// The platform's "no such position" (NSIntegerMax).
inline constexpr std::size_t NSNotFound = 0x7fffffffffffffff;

struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool operator==(const NSRange&) const = default;
};

// For test failure messages.
inline std::ostream& operator<<(std::ostream& out, const NSRange& range)
{
    return out << "{" << range.location << ", " << range.length << "}";
}
