#pragma once
// Regular expressions as the platform's NSRegularExpression: ICU syntax, UTF-8 text in, ranges
// out in UTF-16 units (NSRange). \d, \s and \w have their Unicode meaning ("٣" is a digit).
// An invalid pattern gives no expression. The compiled pattern is shared by copies and safe to
// use from several threads at once.
#include "platform/foundation/TextRange.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One match: the whole match and each capture group ({NSNotFound, 0} for a group that took no
// part in the match), in UTF-16 units of the searched text. range(at:) is rangeAt(at).
struct NSTextCheckingResult {
    NSRange range;
    std::vector<NSRange> groupRanges; // index 0 is the whole match

    std::size_t numberOfRanges() const { return groupRanges.size(); }
    NSRange rangeAt(std::size_t at) const { return at < groupRanges.size() ? groupRanges[at] : NSRange{NSNotFound, 0}; }
};

class NSRegularExpression {
public:
    struct Options {
        bool caseInsensitive = false;
        bool allowCommentsAndWhitespace = false;
        bool ignoreMetacharacters = false;  // the pattern is literal text
        bool dotMatchesLineSeparators = false;
        bool anchorsMatchLines = false;
    };

    // Compiles the pattern (ICU syntax); nothing when it is not a valid expression.
    static std::optional<NSRegularExpression> make(std::string_view pattern, Options options);
    static std::optional<NSRegularExpression> make(std::string_view pattern) { return make(pattern, Options{}); }

    const std::string& pattern() const { return pattern_; }

    // The first match anywhere in the text (or within `range`, UTF-16 units).
    std::optional<NSTextCheckingResult> firstMatch(std::string_view text) const;
    std::optional<NSTextCheckingResult> firstMatch(std::string_view text, NSRange range) const;
    // The range of the first match, as rangeOfFirstMatch (nothing when there is none).
    std::optional<NSRange> rangeOfFirstMatch(std::string_view text) const;
    // Every match, left to right, not overlapping.
    std::vector<NSTextCheckingResult> matches(std::string_view text) const;
    std::size_t numberOfMatches(std::string_view text) const { return matches(text).size(); }
    // True when the expression matches the whole text (the "SELF MATCHES pattern" predicate).
    bool matchesWhole(std::string_view text) const;
    // Every match replaced by the template ("$1" names a group, "\$" a dollar sign).
    std::string stringByReplacingMatches(std::string_view text, std::string_view replacementTemplate) const;

    // The "SELF MATCHES pattern" predicate in one step: false for an invalid pattern.
    static bool evaluateMatches(std::string_view pattern, std::string_view text);

private:
    struct Compiled;
    NSRegularExpression(std::string pattern, std::shared_ptr<const Compiled> compiled)
        : pattern_(std::move(pattern)), compiled_(std::move(compiled)) {}

    std::string pattern_;
    std::shared_ptr<const Compiled> compiled_;
};
