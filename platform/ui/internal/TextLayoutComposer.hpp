#pragma once
// The half of text layout both measurers share (rules in TextMeasurer.hpp): paragraphs and
// their styles, stacking and spacing of lines, cutting them at a number of lines or a height,
// truncation of the last line shown, indents and alignment. A LineSetter (Pango, fixed
// metrics) breaks one paragraph into lines and sets single truncated lines.
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"

#include <cstddef>
#include <vector>

enum class LineWrap { word, character };

// A line as a setter set it.
struct SetLine {
    std::size_t start = 0; // bytes of the text the line stands for
    std::size_t end = 0;
    CGFloat width = 0;     // used width: a wrapped line's trailing spaces do not count
    CGFloat ascent = 0;
    CGFloat descent = 0;
    bool truncated = false; // shows an ellipsis
    std::size_t handle = 0; // the setter's own reference to the line
};

struct ParagraphRequest {
    std::size_t start = 0; // the paragraph's bytes, without its line break
    std::size_t end = 0;
    UIFont font = NSAttributedString::defaultFont(); // the font at the paragraph: the height of an empty one
    CGFloat firstLineWidth = 0;                       // room for the lines; 0: unbounded
    CGFloat otherLinesWidth = 0;
    LineWrap wrap = LineWrap::word;
    bool justified = false;
};

class LineSetter {
public:
    virtual ~LineSetter() = default;
    // The lines of one paragraph in order; an empty paragraph has one empty line.
    virtual std::vector<SetLine> setParagraph(const ParagraphRequest& paragraph) = 0;
    // One line standing for the paragraph's bytes from `start` to its end, within `width`
    // (0: unbounded). Truncating modes shorten it with an ellipsis when it does not fit, and
    // end it with one when `moreFollows`; the other modes set it whole and unwrapped.
    virtual SetLine setSingleLine(const ParagraphRequest& paragraph, std::size_t start, CGFloat width,
                                  NSLineBreakMode mode, bool moreFollows) = 0;
};

struct ComposedTextLayout {
    TextLayout layout;
    std::vector<std::size_t> handles; // the setter's line behind each layout line
    bool clips = false;               // a line is wider than its room (byClipping): drawing clips to the width
};

ComposedTextLayout composeTextLayout(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options,
                                     LineSetter& setter);

namespace text_layout {
// What the fixed-metrics setter and the composer treat as a space that may hang at a line end.
bool isSpace(char32_t c);
// Tolerance for comparing widths and heights that went through floating-point sums.
constexpr CGFloat epsilon = 1e-6;
} // namespace text_layout
