#pragma once
// How the lines of a paragraph are placed: alignment, spacing, indents and what happens to text
// that does not fit. A value; the platform's mutable variant is the same type here:
//
//     NSMutableParagraphStyle style;
//     style.lineSpacing = 4;
//     style.alignment = NSTextAlignment::center;
#include "platform/ui/core/Geometry.hpp"

// natural is left for the left-to-right languages the app shows.
enum class NSTextAlignment { left, center, right, justified, natural };

// Wrapping modes break lines at words or characters; the others wrap at words too when a text has
// several lines, and decide only what happens on the last line that is shown.
enum class NSLineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle,
};

struct NSParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::natural;
    CGFloat lineSpacing = 0;         // between the lines, also between paragraphs
    CGFloat paragraphSpacing = 0;    // added after a paragraph that is followed by another
    CGFloat firstLineHeadIndent = 0; // from the leading edge, first line of each paragraph
    CGFloat headIndent = 0;          // from the leading edge, the other lines
    CGFloat tailIndent = 0;          // > 0: line end measured from the leading edge; <= 0: from the trailing edge
    NSLineBreakMode lineBreakMode = NSLineBreakMode::byWordWrapping;
    float hyphenationFactor = 0;     // kept for the app's code; lines are not hyphenated

    bool operator==(const NSParagraphStyle&) const = default;

    static const NSParagraphStyle& defaultStyle()
    {
        static const NSParagraphStyle style;
        return style;
    }
};

using NSMutableParagraphStyle = NSParagraphStyle;
