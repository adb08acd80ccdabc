/*
 * Transforms and examines UTF-8 text, mostly with ICU. Case mapping, grapheme clusters and range
 * replacement go through an icu::UnicodeString, whose offsets count UTF-16 units; trimming, letter
 * tests and readings walk the code points of the UTF-8 itself and slice it by byte offsets. A
 * reading takes two steps: a code point is classed alone, then an invisible one may be raised to
 * shown by its neighbours. No function keeps state between calls.
 */
#include "platform/foundation/TextServices.hpp"

#include "platform/foundation/internal/IcuText.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unicode/brkiter.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace {

using icu_text::forEachCodePoint;
using icu_text::forEachGraphemeCluster;
using icu_text::utf16;
using icu_text::utf8;

} // namespace

std::string uppercased(std::string_view text)
{
    // The root locale keeps the result the same on every device: under a Turkish locale "i" would
    // become a dotted capital.
    return utf8(utf16(text).toUpper(icu::Locale::getRoot()));
}

std::string lowercased(std::string_view text)
{
    return utf8(utf16(text).toLower(icu::Locale::getRoot()));
}

std::string capitalized(std::string_view text)
{
    const CharacterSet separators = CharacterSet::whitespacesAndNewlines();
    std::string out;
    out.reserve(text.size());
    std::string word;
    auto flushWord = [&] {
        if (word.empty()) {
            return;
        }
        // The whole word is one title-casing unit whose first character is title-cased even
        // when it is not a letter ("1st" stays "1st"); the rest is lower-cased.
        icu::UnicodeString unit = utf16(word);
        unit.toTitle(nullptr, icu::Locale::getRoot(), U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT);
        out += utf8(unit);
        word.clear();
    };
    forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
        if (separators.contains(c)) {
            flushWord();
            out.append(text.substr(start, end - start));
        } else {
            word.append(text.substr(start, end - start));
        }
    });
    // A word is written only when a separator follows it, so the last one is still pending here.
    flushWord();
    return out;
}

std::string trimmingCharacters(std::string_view text, const CharacterSet& set)
{
    // The start values cross over, so a text with nothing to keep leaves first >= last and gives
    // an empty string. Characters of the set between kept ones survive: in "  a b " first ends at
    // 2 and last at 5, giving "a b".
    std::size_t first = text.size();
    std::size_t last = 0;
    forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
        if (!set.contains(c)) {
            first = std::min(first, start);
            last = end;
        }
    });
    return first < last ? std::string(text.substr(first, last - first)) : std::string();
}

namespace text_services {

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    forEachGraphemeCluster(utf16(text), [&](int32_t, int32_t) { ++count; });
    return count;
}

std::vector<std::string> characters(std::string_view text)
{
    const icu::UnicodeString units = utf16(text);
    std::vector<std::string> out;
    forEachGraphemeCluster(units, [&](int32_t start, int32_t end) {
        // The offsets are UTF-16 units of the converted text, so the cut must come from `units`;
        // the same numbers in `text` would be byte positions.
        out.push_back(utf8(icu::UnicodeString(units, start, end - start)));
    });
    return out;
}

std::size_t utf16Length(std::string_view text)
{
    std::size_t length = 0;
    // Code points beyond U+FFFF take a surrogate pair, so "a" followed by one emoji such as
    // U+1F600 has length 3.
    forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t) { length += c > 0xFFFF ? 2 : 1; });
    return length;
}

std::string replacingCharacters(std::string_view text, NSRange range, std::string_view replacement)
{
    icu::UnicodeString units = utf16(text);
    const auto length = static_cast<std::size_t>(units.length());
    // The start is limited first, so that `length - start` cannot wrap below zero. In "abcd" the
    // range {3, 5} becomes start 3, count 1; a location of NSNotFound becomes the end of the text,
    // and the replacement is appended.
    const std::size_t start = std::min(range.location, length);
    const std::size_t count = std::min(range.length, length - start);
    units.replace(static_cast<int32_t>(start), static_cast<int32_t>(count), utf16(replacement));
    return utf8(units);
}

bool isAllLetters(std::string_view text)
{
    const CharacterSet letters = CharacterSet::letters();
    bool all = true;
    forEachCodePoint(text, [&](char32_t c, std::size_t, std::size_t) { all = all && letters.contains(c); });
    return all;
}

namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;

// The reading of a code point by its classes alone, before what is around it is weighed.
CharacterReading readingByClass(char32_t codePoint)
{
    const auto c = static_cast<UChar32>(codePoint);
    const auto category = static_cast<UCharCategory>(u_charType(c));
    // This test has to come first: the direction marks and overrides are format characters too,
    // and the next test would read them as invisible.
    if (category == U_CONTROL_CHAR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR ||
        u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL)) {
        return CharacterReading::control;
    }
    // The property is needed beside the categories, because some characters that draw nothing are
    // filed as marks or letters, such as the variation selectors and the Hangul filler.
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || category == U_FORMAT_CHAR ||
        category == U_PRIVATE_USE_CHAR || category == U_UNASSIGNED) {
        return CharacterReading::invisible;
    }
    return CharacterReading::shown;
}

bool isPictographic(char32_t c)
{
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC);
}

// A character after which an emoji sequence's joiner joins: a pictograph, its skin-tone modifier or
// its variation selector.
bool endsPictograph(char32_t c)
{
    const auto point = static_cast<UChar32>(c);
    return isPictographic(c) || u_hasBinaryProperty(point, UCHAR_EMOJI_MODIFIER) ||
           u_hasBinaryProperty(point, UCHAR_VARIATION_SELECTOR);
}

// A letter whose joining a joiner or non-joiner changes: of a joining script, or a virama.
bool joinsLetters(char32_t c)
{
    const auto point = static_cast<UChar32>(c);
    const auto joining = u_getIntPropertyValue(point, UCHAR_JOINING_TYPE);
    // Combining class 9 is Unicode's class for viramas, which have no joining type that the other
    // tests would catch.
    return joining == U_JT_DUAL_JOINING || joining == U_JT_LEFT_JOINING || joining == U_JT_RIGHT_JOINING ||
           joining == U_JT_JOIN_CAUSING || u_getCombiningClass(point) == 9;
}

bool isLetterOrMark(char32_t c)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK)) != 0;
}

// Whether the invisible code point `point` is one ordinary text needs between `before` and
// `after` (TextServices.hpp), each read by its classes alone; nothing before or after it at the
// text's ends.
bool neededThere(const ReadCodePoint* before, const ReadCodePoint& point, const ReadCodePoint* after)
{
    if (!before) {
        return false;
    }
    const char32_t c = point.codePoint;
    const bool shownBefore = before->reading == CharacterReading::shown;
    // A selector depends only on what precedes it, so it is settled before the test for `after`
    // and can stand at the end of the text.
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR)) {
        return shownBefore && !u_isUWhiteSpace(static_cast<UChar32>(before->codePoint));
    }
    if ((c != kZeroWidthJoiner && c != kZeroWidthNonJoiner) || !after) {
        return false;
    }
    // This case does not ask for `shownBefore`: in U+2764 U+FE0F U+200D U+1F525 the joiner follows
    // a variation selector, which is invisible by its class alone.
    const bool emoji = c == kZeroWidthJoiner && endsPictograph(before->codePoint) && isPictographic(after->codePoint);
    const bool letters = shownBefore && joinsLetters(before->codePoint) && after->reading == CharacterReading::shown &&
                         isLetterOrMark(after->codePoint);
    return emoji || letters;
}

} // namespace

void forEachReading(std::string_view text, const std::function<bool(const ReadCodePoint&)>& visit)
{
    // A window of three code points read by their classes: each is judged against its neighbours'
    // classes, never against another judgement, so the order of the walk changes nothing.
    std::optional<ReadCodePoint> before;
    std::optional<ReadCodePoint> point;
    bool going = true;
    // Judges the code point held in `point`, one step behind the walk, because its successor must
    // be known. For "ab" the first call finds nothing held, the second judges "a" with "b" after
    // it, and the call after the walk judges "b" with nothing after it.
    const auto judge = [&](const ReadCodePoint* after) {
        // The walk itself runs on to the end of the text after `visit` answers false; `going` is
        // what keeps `visit` from being called again.
        if (!point || !going) return;
        // The change is made on a copy, so `before` later receives the reading by class and not
        // the judged one.
        ReadCodePoint judged = *point;
        if (judged.reading == CharacterReading::invisible && neededThere(before ? &*before : nullptr, judged, after)) {
            judged.reading = CharacterReading::shown;
        }
        going = visit(judged);
    };
    forEachCodePoint(text, [&](char32_t c, std::size_t start, std::size_t end) {
        const ReadCodePoint next{c, text.substr(start, end - start), readingByClass(c)};
        judge(&next);
        before = point;
        point = next;
    });
    judge(nullptr);
}

bool hasVisibleCharacter(std::string_view text)
{
    bool visible = false;
    forEachReading(text, [&](const ReadCodePoint& point) {
        const auto c = static_cast<UChar32>(point.codePoint);
        // Joiners and selectors that their neighbours raised to shown still draw nothing
        // themselves, hence the second look at the property. The value is overwritten at each code
        // point, which holds only because the walk stops at the first true.
        visible = point.reading == CharacterReading::shown && !u_isUWhiteSpace(c) &&
                  !u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
        return !visible;
    });
    return visible;
}

bool appendUTF8(std::string& out, char32_t codePoint)
{
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
        return false;
    }
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (codePoint < 0x80) {
        out += byte(codePoint);
    } else if (codePoint < 0x800) {
        out += byte(0xC0 | (codePoint >> 6));
        out += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Each continuation byte carries six bits, and the lead byte takes what is left above
        // them. U+4E2D gives 0xE0 | 0x4, 0x80 | 0x38 and 0x80 | 0x2D, the bytes E4 B8 AD.
        out += byte(0xE0 | (codePoint >> 12));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    } else {
        out += byte(0xF0 | (codePoint >> 18));
        out += byte(0x80 | ((codePoint >> 12) & 0x3F));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    }
    return true;
}

std::string utf8Encoded(char32_t codePoint)
{
    std::string out;
    appendUTF8(out, codePoint);
    return out;
}

bool isValidUTF8(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U8_NEXT moves `i` past what it read, which is why the loop has no step of its own, and
        // sets `c` negative for an ill-formed sequence.
        U8_NEXT(data, i, length, c);
        if (c < 0) {
            return false;
        }
    }
    return true;
}

std::string validUTF8(std::string_view bytes)
{
    if (isValidUTF8(bytes)) {
        return std::string(bytes);
    }
    std::string out;
    // U+FFFD takes three bytes and may replace a single one, so the result can outgrow the input;
    // the extra room is only a hint, and the string still grows when needed.
    out.reserve(bytes.size() + 8);
    icu_text::forEachCodePoint(bytes, [&](char32_t codePoint, std::size_t, std::size_t) { appendUTF8(out, codePoint); });
    return out;
}

} // namespace text_services
