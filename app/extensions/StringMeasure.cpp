/*
 * Measures text through the platform's string drawing and locates a substring by character count.
 * The functions share no state: each builds the font and attributes it needs and returns the
 * measured result without rounding it up.
 */
#include "app/extensions/StringMeasure.hpp"

#include "platform/foundation/TextServices.hpp"
#include "platform/ui/text/NSStringDrawing.hpp"

CGSize sizeFor(const std::string& text, CGFloat maxW, CGFloat maxH, const UIFont& font)
{
    return boundingRectWithSize(text, {maxW, maxH}, NSStringDrawingOptions::usesLineFragmentOrigin, {.font = font})
        .size;
}

CGFloat summaryHeight(const std::string& text, CGSize contextSize, CGFloat fontSize, CGFloat space)
{
    NSMutableParagraphStyle style;
    style.lineBreakMode = NSLineBreakMode::byCharWrapping;
    style.alignment = NSTextAlignment::left;
    style.lineSpacing = space;
    style.hyphenationFactor = 1.0f;
    style.firstLineHeadIndent = 0;
    style.headIndent = 0;
    style.tailIndent = 0;
    style.paragraphSpacing = 0;
    const TextAttributes attributes{.font = UIFont::systemFont(fontSize), .paragraphStyle = style, .kern = 0};
    return boundingRectWithSize(text, contextSize, NSStringDrawingOptions::usesLineFragmentOrigin, attributes)
        .height();
}

CGSize stringSize(const std::string& text)
{
    return sizeWithAttributes(text, {.font = UIFont::systemFont(16)});
}

int positionOf(const std::string& text, const std::string& sub)
{
    // An empty substring is caught first because find would report it at 0, a match at the start
    // instead of -1.
    const std::size_t start = sub.empty() ? std::string::npos : text.find(sub);
    if (start == std::string::npos) {
        return -1;
    }
    // find counts bytes, so the prefix is counted again in characters: for "1" in "é1", with é
    // stored as two bytes, byte offset 2 becomes 1.
    return static_cast<int>(text_services::characterCount(std::string_view(text).substr(0, start)));
}
