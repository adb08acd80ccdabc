/*
 * Reads numbers from text, leniently or strictly. The lenient readings skip white space and scan
 * by hand for the part that counts, while the strict ones give nothing unless the whole text fits.
 * Floating-point text ends in strtod_l with one shared "C" locale; integers are built digit by
 * digit, with the range checked before each step so that nothing overflows.
 */
#include "platform/foundation/NumericReadings.hpp"

#include "platform/foundation/AsciiCharacters.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {


// The byte offset after the leading white space (Unicode White_Space, new lines included).
std::size_t skipWhiteSpace(std::string_view text)
{
    std::size_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < text.size()) {
        auto next = static_cast<int32_t>(offset);
        UChar32 c = 0;
        // U8_NEXT moves next past a whole code point and sets c negative for malformed UTF-8. The
        // offset follows only once c is known to be white space, so it stops in front of the first
        // other character.
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        offset = static_cast<std::size_t>(next);
    }
    return offset;
}

std::size_t skipDigits(std::string_view text, std::size_t offset)
{
    while (offset < text.size() && ascii::isDigit(text[offset])) {
        ++offset;
    }
    return offset;
}

// One "C" locale for the whole process, so that a process locale never changes the decimal point.
locale_t cLocale()
{
    // Made once, on first use, with the thread-safe initialisation of a local static, and kept
    // until the process ends.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// The leading [+-]digits of `text` (after white space), saturated to [low, high].
std::int64_t leadingInteger(std::string_view text, std::int64_t low, std::int64_t high)
{
    std::size_t offset = skipWhiteSpace(text);
    bool negative = false;
    if (offset < text.size() && (text[offset] == '+' || text[offset] == '-')) {
        negative = text[offset] == '-';
        ++offset;
    }
    std::int64_t value = 0;
    for (; offset < text.size() && ascii::isDigit(text[offset]); ++offset) {
        const int digit = text[offset] - '0';
        if (negative) {
            // The limit is tested before multiplying. For 32 bits, "-2147483648" reaches
            // -214748364 with digit 8 left, and (low + 8) / 10 is also -214748364, so the step is
            // taken. With digit 9 the bound is -214748363 and the value becomes low, where any
            // further digits leave it.
            value = value < (low + digit) / 10 ? low : value * 10 - digit;
        } else {
            value = value > (high - digit) / 10 ? high : value * 10 + digit;
        }
    }
    return value;
}

} // namespace

double doubleValue(std::string_view text)
{
    const std::size_t start = skipWhiteSpace(text);
    std::size_t offset = start;
    if (offset < text.size() && (text[offset] == '+' || text[offset] == '-')) {
        ++offset;
    }
    const std::size_t integerEnd = skipDigits(text, offset);
    std::size_t end = integerEnd;
    // Digits on either side of the point are enough: "5." and ".5" are read, while "." and "-."
    // give 0.
    bool anyDigit = integerEnd > offset;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fractionEnd = skipDigits(text, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit) {
        return 0;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t exponentEnd = skipDigits(text, exponent);
        // An exponent counts only when it has digits, so "2e+" reads as 2.
        if (exponentEnd > exponent) {
            end = exponentEnd;
        }
    }
    // strtod_l sees only the span checked above, otherwise it would take forms such as "0x10",
    // which reads as 0 here.
    const std::string number(text.substr(start, end - start));
    return strtod_l(number.c_str(), nullptr, cLocale()); // HUGE_VAL or 0 when out of range
}

float floatValue(std::string_view text)
{
    return static_cast<float>(doubleValue(text));
}

std::int32_t intValue(std::string_view text)
{
    // The bounds passed in are those of 32 bits, so the cast loses nothing.
    return static_cast<std::int32_t>(leadingInteger(text, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

std::int64_t integerValue(std::string_view text)
{
    return leadingInteger(text, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

bool boolValue(std::string_view text)
{
    std::size_t offset = skipWhiteSpace(text);
    if (offset < text.size() && (text[offset] == '+' || text[offset] == '-')) {
        ++offset;
    }
    while (offset < text.size() && text[offset] == '0') {
        ++offset;
    }
    // Text made up only of zeros ends here. "0.5" goes on and is false too, because the character
    // after the zeros is the point.
    if (offset >= text.size()) {
        return false;
    }
    const char c = text[offset];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::optional<double> Double(std::string_view text)
{
    // strtod_l would skip leading white space by itself, so it has to be refused beforehand.
    // Trailing white space fails the end test below.
    if (text.empty() || skipWhiteSpace(text) != 0) {
        return std::nullopt;
    }
    const std::string copy(text); // NUL-terminated; an embedded NUL stops the reading short
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> Int(std::string_view text)
{
    std::size_t offset = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        offset = 1;
    }
    // Empty text and a lone sign both stop here; the loop below would let them through as 0.
    if (offset == text.size()) {
        return std::nullopt;
    }
    // Accumulate negatively: the most negative value has no positive counterpart.
    std::int64_t value = 0;
    constexpr std::int64_t low = std::numeric_limits<std::int64_t>::min();
    for (; offset < text.size(); ++offset) {
        if (!ascii::isDigit(text[offset])) {
            return std::nullopt;
        }
        const int digit = text[offset] - '0';
        if (value < (low + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
    }
    if (!negative) {
        // "9223372036854775808" gets this far as the lowest value. It is valid with a minus sign,
        // but negating it would overflow.
        if (value == low) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}
