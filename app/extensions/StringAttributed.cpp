/*
 * Builds attributed strings from UTF-8 text: plain conversion, styling of regex matches, coloured
 * labels and paragraph spacing. Searches on std::string give byte offsets while attributed strings
 * count UTF-16 units, so utf16Range stands between the two. The styling functions start from an
 * unstyled copy of the text and add attributes over ranges of it.
 */
#include "app/extensions/StringAttributed.hpp"

#include "app/extensions/CommonLog.hpp"
#include "platform/foundation/RegularExpression.hpp"
#include "platform/foundation/TextServices.hpp"

namespace {

NSRange wholeRange(const NSAttributedString& text)
{
    return {0, text.length()};
}

// The UTF-16 range of the bytes [start, end) of the text.
NSRange utf16Range(const std::string& text, std::size_t start, std::size_t end)
{
    // Measures the prefix and the piece separately. In "余额100", "100" starts at byte 6 but at
    // UTF-16 unit 2, so its range is {2, 3}. Both offsets must fall on character boundaries.
    const std::size_t location = text_services::utf16Length(std::string_view(text).substr(0, start));
    return {location, text_services::utf16Length(std::string_view(text).substr(start, end - start))};
}

// The description the platform's error gives for a pattern it cannot compile.
std::string invalidPatternDescription(const std::string& pattern)
{
    return "The value \u201C" + pattern + "\u201D is invalid.";
}

NSMutableAttributedString styleMatches(const std::string& text, const std::vector<std::string>& regex,
                                       const TextAttributes& attributes)
{
    NSMutableAttributedString result(text);
    for (const std::string& pattern : regex) {
        auto expression = NSRegularExpression::make(pattern);
        if (!expression) {
            Common::LOG(LogLevel::error, "Failed with error: " + invalidPatternDescription(pattern));
            // A pattern that does not compile ends the loop: styling from earlier patterns stays,
            // and later patterns are not tried.
            break;
        }
        for (const NSTextCheckingResult& match : expression->matches(text)) {
            result.addAttributes(attributes, match.range);
        }
    }
    return result;
}

} // namespace

NSAttributedString toATTR(const std::string& text, const std::optional<TextAttributes>& attributes)
{
    return NSAttributedString(text, attributes.value_or(TextAttributes{}));
}

NSMutableAttributedString toATTRM(const std::string& text, const std::optional<TextAttributes>& attributes)
{
    return NSMutableAttributedString(text, attributes.value_or(TextAttributes{}));
}

std::optional<NSRange> nsRange(const std::string& text, const std::string& substring)
{
    // std::string::find reports an empty substring as found at 0, so without this test the caller
    // would get an empty range instead of nothing.
    if (substring.empty()) {
        return std::nullopt;
    }
    // Finds the first occurrence only; later ones are not reported.
    const std::size_t start = text.find(substring);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    return utf16Range(text, start, start + substring.size());
}

NSMutableAttributedString changeTextChange(const std::string& text, const std::vector<std::string>& regex,
                                           const UIColor& color)
{
    return styleMatches(text, regex, {.foregroundColor = color});
}

NSMutableAttributedString changeTextFont(const std::string& text, const std::vector<std::string>& regex,
                                         const UIFont& font, const UIColor& color)
{
    return styleMatches(text, regex, {.font = font, .foregroundColor = color});
}

NSMutableAttributedString changeTexTiltleColor1(const std::string& text, const std::optional<UIColor>& color,
                                                bool needHeadIndent)
{
    NSMutableAttributedString result(text);
    const std::string separator = ": ";
    // Without a colour or any ": " the colouring is skipped, but the paragraph style below is
    // still applied.
    if (color && text.find(separator) != std::string::npos) {
        const TextAttributes coloured{.foregroundColor = *color};
        auto colourThrough = [&](std::size_t lineStart) {
            const std::size_t found = text.find(separator, lineStart);
            if (found == std::string::npos) {
                return false;
            }
            // The range takes in the separator itself: in "价格: 5" it is found at byte 6 and ends
            // at byte 8, giving the UTF-16 range {0, 4}.
            result.addAttributes(coloured, utf16Range(text, lineStart, found + separator.size()));
            return true;
        };
        // The text's first line has no line break before it, so it is handled ahead of the loop.
        colourThrough(0);
        // "\r\n" ends in "\n" too: the next line starts after the "\n" either way.
        for (std::size_t lineBreak = text.find('\n'); lineBreak != std::string::npos;
             lineBreak = text.find('\n', lineBreak + 1)) {
            // A failed search means no ": " remains from here to the end of the text, so later
            // lines cannot have one either and the loop can stop.
            if (!colourThrough(lineBreak + 1)) {
                break;
            }
        }
    }
    NSMutableParagraphStyle style;
    style.lineSpacing = 10;
    style.paragraphSpacing = 0;
    style.alignment = NSTextAlignment::justified;
    style.firstLineHeadIndent = needHeadIndent ? 34 : 0;
    // Added after the colours and over the full length; addAttributes merges, so the foreground
    // colours set above remain. The length comes from the attributed string, not from the byte
    // count of the text.
    result.addAttributes({.paragraphStyle = style}, wholeRange(result));
    return result;
}

NSMutableAttributedString setlineSpacing(const std::string& text, CGFloat spacing, CGFloat paragraphSpacing)
{
    NSMutableAttributedString result(text);
    NSMutableParagraphStyle style;
    style.lineSpacing = spacing;
    style.paragraphSpacing = paragraphSpacing;
    style.alignment = NSTextAlignment::justified;
    // One style covers the whole text: lineSpacing separates lines within a paragraph,
    // paragraphSpacing adds room after each paragraph's end.
    result.addAttributes({.paragraphStyle = style}, wholeRange(result));
    return result;
}
