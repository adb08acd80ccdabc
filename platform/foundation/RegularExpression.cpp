/*
 * Runs ICU regular expressions over UTF-8 text by converting it to UTF-16 first, which is why the
 * ranges handed out count UTF-16 units. The compiled pattern is shared and read-only, while each
 * search makes a matcher of its own to hold its position and groups. ICU reports errors through a
 * status value; here a failure becomes no expression, no match or unchanged text, so callers get
 * no error detail.
 */
#include "platform/foundation/RegularExpression.hpp"

#include "platform/foundation/internal/IcuText.hpp"

#include <algorithm>
#include <unicode/regex.h>
#include <unicode/unistr.h>

struct NSRegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

using icu_text::utf16;

// A negative offset is raised to 0 before the cast, as -1 would turn into a huge unsigned number.
std::size_t toSize(int32_t offset)
{
    return static_cast<std::size_t>(std::max(offset, 0));
}

// Call only after a successful find, as the group offsets belong to the last match. "(a)|(b)" on
// "xb" gives {1, 1}, {NSNotFound, 0}, {1, 1}: ICU reports start -1 for the group that was not
// used.
NSTextCheckingResult resultOf(icu::RegexMatcher& matcher)
{
    NSTextCheckingResult result;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t groups = matcher.groupCount();
    for (int32_t group = 0; group <= groups; ++group) {
        const int32_t start = matcher.start(group, status);
        const int32_t end = matcher.end(group, status);
        if (U_FAILURE(status) || start < 0) {
            result.groupRanges.push_back({NSNotFound, 0});
            // ICU calls do nothing once the status holds a failure, so without this one failed
            // group would make the later ones look absent too.
            status = U_ZERO_ERROR;
        } else {
            result.groupRanges.push_back({toSize(start), toSize(end - start)});
        }
    }
    // Group 0 always exists, so the list is not empty here.
    result.range = result.groupRanges.front();
    return result;
}

} // namespace

std::optional<NSRegularExpression> NSRegularExpression::make(std::string_view pattern, Options options)
{
    uint32_t flags = 0;
    flags |= options.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
    flags |= options.allowCommentsAndWhitespace ? UREGEX_COMMENTS : 0;
    flags |= options.ignoreMetacharacters ? UREGEX_LITERAL : 0;
    flags |= options.dotMatchesLineSeparators ? UREGEX_DOTALL : 0;
    flags |= options.anchorsMatchLines ? UREGEX_MULTILINE : 0;

    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(utf16(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) {
        return std::nullopt;
    }
    auto holder = std::make_shared<Compiled>();
    holder->pattern = std::move(compiled);
    return NSRegularExpression(std::string(pattern), std::move(holder));
}

std::optional<NSTextCheckingResult> NSRegularExpression::firstMatch(std::string_view text) const
{
    return firstMatch(text, NSRange{0, NSNotFound});
}

std::optional<NSTextCheckingResult> NSRegularExpression::firstMatch(std::string_view text, NSRange range) const
{
    // The matcher refers to this string rather than copying it, so it must outlive the matcher.
    const icu::UnicodeString input = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const auto length = static_cast<std::size_t>(input.length());
    const std::size_t start = std::min(range.location, length);
    // The length is cut to what is left before the start is added, so the sum cannot overflow. In
    // a text of 10 units {4, 20} searches 4 to 10, and {12, 3} searches the empty stretch at 10.
    const std::size_t end = std::min(range.length, length - start) + start;
    matcher->region(static_cast<int64_t>(start), static_cast<int64_t>(end), status);
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    return resultOf(*matcher);
}

std::optional<NSRange> NSRegularExpression::rangeOfFirstMatch(std::string_view text) const
{
    if (auto match = firstMatch(text)) {
        return match->range;
    }
    return std::nullopt;
}

std::vector<NSTextCheckingResult> NSRegularExpression::matches(std::string_view text) const
{
    const icu::UnicodeString input = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    std::vector<NSTextCheckingResult> results;
    // ICU steps past an empty match by itself, so the loop ends even for a pattern such as "a*".
    // Matches found before a failure are kept.
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        results.push_back(resultOf(*matcher));
    }
    return results;
}

bool NSRegularExpression::matchesWhole(std::string_view text) const
{
    const icu::UnicodeString input = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) {
        return false;
    }
    // Not the same as comparing the first match with the text: "a|ab" finds "a" first in "ab", yet
    // matches() goes on to the second alternative and succeeds.
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

std::string NSRegularExpression::stringByReplacingMatches(std::string_view text, std::string_view replacementTemplate) const
{
    const icu::UnicodeString input = utf16(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    // Fails, and so leaves the text as it was, when the template names a group the pattern does
    // not have.
    const icu::UnicodeString replaced = matcher->replaceAll(utf16(replacementTemplate), status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string out;
    replaced.toUTF8String(out);
    return out;
}

// Compiles the pattern on every call; for repeated checks keep the result of make().
bool NSRegularExpression::evaluateMatches(std::string_view pattern, std::string_view text)
{
    const auto expression = make(pattern);
    return expression && expression->matchesWhole(text);
}
