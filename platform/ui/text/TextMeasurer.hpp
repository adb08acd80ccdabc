#pragma once
// Text measurement: one interface, two measurers. PangoTextMeasurer sets text with Pango in the
// app's fonts (the real one, also what the renderer draws with); FixedTextMeasurer has fixed
// metrics so that layout tests can assert exact frames. TextMeasurer::current() is the one in
// use: Pango unless a test chose another; resetProcessState() goes back to Pango.
//
//     TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
//
// Layout rules shared by both: text is split into paragraphs at line breaks ("\n", "\r\n",
// "\r", U+2028, U+2029); each paragraph takes its paragraph style from its first character;
// lines wrap at words (at characters for byCharWrapping); the trailing spaces of a wrapped line
// do not count in its width; lineSpacing goes between lines, paragraphSpacing after a paragraph
// followed by another; the last line shown when lines are cut (numberOfLines, or the height)
// is set by its mode: wrapping modes keep it as wrapped, byClipping sets the rest of the
// paragraph unwrapped (clipped when drawn), truncating modes set it with an ellipsis. Empty
// text has no lines and measures 0 x 0. Sizes are not rounded.
#include "platform/ui/core/Geometry.hpp"

#include <cstddef>
#include <memory>
#include <vector>

class NSAttributedString;
class UIFont;
struct TextDrawingOptions;

struct FontMetrics {
    CGFloat ascender = 0;
    CGFloat descender = 0; // negative: below the baseline
    CGFloat lineHeight = 0;
    bool operator==(const FontMetrics&) const = default;
};

struct TextLayoutLine {
    NSRange range;          // the characters the line stands for (UTF-16 units), before truncation
    CGRect frame;           // from the layout's top left: after indent and alignment; used width; line height
    CGFloat baseline = 0;   // from the layout's top
    bool truncated = false; // an ellipsis stands for text this line does not show
};

struct TextLayout {
    CGSize size;            // the widest line (with its indent) by the height of all lines
    std::vector<TextLayoutLine> lines;
    bool truncated = false; // some of the text is not shown
    std::size_t lineCount() const { return lines.size(); }
};

class TextMeasurer {
public:
    virtual ~TextMeasurer();

    virtual FontMetrics metrics(const UIFont& font) const = 0;
    // Lays out the text within maxSize: a width of 0 or infinity does not wrap; a height of 0 or
    // infinity is unbounded, else lines that would end below it are cut (one line always stays).
    virtual TextLayout layout(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options) const = 0;

    static std::shared_ptr<TextMeasurer> current();
    // nullptr goes back to the Pango measurer.
    static void setCurrent(std::shared_ptr<TextMeasurer> measurer);
};
