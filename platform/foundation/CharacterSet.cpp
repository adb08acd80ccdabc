/*
 * Builds character sets as membership tests, not stored lists: each factory wraps a predicate
 * through matching(), and contains() runs it for one character. The predefined sets ask ICU for
 * the character's general category, sometimes with extra code points. Inversion and union wrap the
 * tests of existing sets, so each combination adds a call to every lookup.
 */
#include "platform/foundation/CharacterSet.hpp"

#include <set>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace {

bool inCategories(char32_t c, uint32_t mask)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Letters and digits are limited to ASCII, unlike in the category-based sets.
bool isUnreservedOrSubDelim(char32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::u32string_view(U"-._~!$&'()*+,;=").find(c) != std::u32string_view::npos;
}

} // namespace

CharacterSet::CharacterSet(std::string_view characters)
{
    std::set<char32_t> members;
    const auto* bytes = reinterpret_cast<const uint8_t*>(characters.data());
    const auto length = static_cast<int32_t>(characters.size());
    for (int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        // U8_NEXT moves past an ill-formed sequence and gives a negative value, which is skipped.
        if (c >= 0) {
            members.insert(static_cast<char32_t>(c));
        }
    }
    *this = matching([members = std::move(members)](char32_t c) { return members.count(c) != 0; });
}

CharacterSet CharacterSet::matching(std::function<bool(char32_t)> test)
{
    CharacterSet set;
    // Copies of a set share this one test, which is why copying is cheap.
    set.test_ = std::make_shared<const std::function<bool(char32_t)>>(std::move(test));
    return set;
}

CharacterSet CharacterSet::whitespaces()
{
    return matching([](char32_t c) { return c == '\t' || inCategories(c, U_GC_ZS_MASK); });
}

CharacterSet CharacterSet::whitespacesAndNewlines()
{
    // The Z categories cover U+2028 and U+2029, but TAB and the control characters among the
    // newlines need their own checks.
    return matching([](char32_t c) { return c == '\t' || isNewline(c) || inCategories(c, U_GC_Z_MASK); });
}

CharacterSet CharacterSet::newlines()
{
    return matching(isNewline);
}

CharacterSet CharacterSet::decimalDigits()
{
    return matching([](char32_t c) { return inCategories(c, U_GC_ND_MASK); });
}

CharacterSet CharacterSet::letters()
{
    return matching([](char32_t c) { return inCategories(c, U_GC_L_MASK | U_GC_M_MASK); });
}

CharacterSet CharacterSet::alphanumerics()
{
    return matching([](char32_t c) { return inCategories(c, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK); });
}

CharacterSet CharacterSet::uppercaseLetters()
{
    return matching([](char32_t c) { return inCategories(c, U_GC_LU_MASK | U_GC_LT_MASK); });
}

CharacterSet CharacterSet::lowercaseLetters()
{
    return matching([](char32_t c) { return inCategories(c, U_GC_LL_MASK); });
}

CharacterSet CharacterSet::punctuationCharacters()
{
    return matching([](char32_t c) { return inCategories(c, U_GC_P_MASK); });
}

CharacterSet CharacterSet::symbols()
{
    return matching([](char32_t c) { return inCategories(c, U_GC_S_MASK); });
}

CharacterSet CharacterSet::urlQueryAllowed()
{
    // '%' and '#' are outside the set.
    return matching([](char32_t c) { return isUnreservedOrSubDelim(c) || c == ':' || c == '@' || c == '/' || c == '?'; });
}

CharacterSet CharacterSet::inverted() const
{
    // The source is captured by value, so the result outlives it. Inverting an empty set gives one
    // that contains every character.
    return matching([self = *this](char32_t c) { return !self.contains(c); });
}

CharacterSet CharacterSet::union_(const CharacterSet& other) const
{
    return matching([a = *this, b = other](char32_t c) { return a.contains(c) || b.contains(c); });
}
