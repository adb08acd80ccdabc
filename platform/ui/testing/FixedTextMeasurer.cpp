/*
 * Measures and breaks text by arithmetic on the font's point size. layout() hands a
 * FixedLineSetter to composeTextLayout; the setter decodes the wanted bytes into glyphs, then
 * either cuts them greedily into lines or shortens them to a single line with an ellipsis. Both
 * paths start from lineOf or emptyLine, which work out a line's bytes, width and heights. Byte
 * offsets count from the start of the whole text, not of the paragraph.
 */
#include "platform/ui/testing/FixedTextMeasurer.hpp"

#include "platform/ui/internal/TextLayoutComposer.hpp"
#include "platform/ui/internal/TextRanges.hpp"

#include <algorithm>

namespace {

using text_layout::epsilon;

// Kana and Hangul syllables count too, since lines may break between them without a space. The
// last test has no upper bound, while emoji such as U+1F600 lie below it and don't match.
bool isIdeograph(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || c >= 0x20000;
}

// CJK punctuation and full-width forms: never at the start of a line.
bool isClosingPunctuation(char32_t c)
{
    // The range starts after U+3000, the ideographic space, which is therefore not held back as
    // punctuation.
    return (c >= 0x3001 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// One decoded code point with its byte range in the text and its metrics.
struct Glyph {
    std::size_t start = 0; // bytes
    std::size_t end = 0;
    char32_t codePoint = 0;
    CGFloat advance = 0;
    CGFloat ascent = 0;
    // Positive below the baseline, the opposite sign to FixedTextMeasurer::descender, hence the
    // negations where it is filled in.
    CGFloat descent = 0;
    bool space = false;
};

class FixedLineSetter : public LineSetter {
public:
    explicit FixedLineSetter(const NSAttributedString& text) : text_(text.string()), runs_(text.runs()) {}

    // Greedy: a line takes glyphs until one overflows, then looks back for a break. At 16 points
    // in a width of 40, "aaa bbb" overflows at its second b (48), backs up to the first b, and
    // gives "aaa " and "bbb".
    std::vector<SetLine> setParagraph(const ParagraphRequest& paragraph) override
    {
        std::vector<Glyph> glyphs = glyphsOf(paragraph.start, paragraph.end);
        std::vector<SetLine> lines;
        if (glyphs.empty()) {
            lines.push_back(emptyLine(paragraph));
            return lines;
        }
        std::size_t lineStart = 0;
        while (lineStart < glyphs.size()) {
            CGFloat room = lines.empty() ? paragraph.firstLineWidth : paragraph.otherLinesWidth;
            std::size_t lineEnd = glyphs.size();
            CGFloat width = 0;
            for (std::size_t j = lineStart; j < glyphs.size(); ++j) {
                const Glyph& g = glyphs[j];
                // Spaces don't overflow a line, they hang past its edge. The test j > lineStart
                // gives a line at least one glyph however narrow the room, so the outer loop
                // advances. A room of 0 or less means no limit.
                if (!g.space && j > lineStart && room > 0 && width + g.advance > room + epsilon) {
                    lineEnd = j;
                    if (paragraph.wrap == LineWrap::word) {
                        // Stops before lineStart, because a break there would make an empty line
                        // and repeat forever. With no break found, lineEnd stays at j and the word
                        // is cut between characters.
                        for (std::size_t b = j; b > lineStart; --b) {
                            if (canBreakBefore(glyphs, b)) {
                                lineEnd = b;
                                break;
                            }
                        }
                    }
                    break;
                }
                width += g.advance;
            }
            bool lastLine = lineEnd == glyphs.size();
            lines.push_back(lineOf(glyphs, lineStart, lineEnd, !lastLine, paragraph));
            lineStart = lineEnd;
        }
        return lines;
    }

    // Sets everything from `start` to the paragraph's end on one line, and shortens it only in a
    // truncating mode, when it is too wide or more text follows. A width of 0 or less is
    // unbounded.
    SetLine setSingleLine(const ParagraphRequest& paragraph, std::size_t start, CGFloat width, NSLineBreakMode mode,
                          bool moreFollows) override
    {
        std::vector<Glyph> glyphs = glyphsOf(start, paragraph.end);
        SetLine whole = glyphs.empty() ? emptyLine(paragraph) : lineOf(glyphs, 0, glyphs.size(), false, paragraph);
        whole.start = start;
        bool truncating = mode == NSLineBreakMode::byTruncatingHead || mode == NSLineBreakMode::byTruncatingTail ||
                          mode == NSLineBreakMode::byTruncatingMiddle;
        bool overflows = width > 0 && whole.width > width + epsilon;
        if (!truncating || (!overflows && !moreFollows)) {
            return whole;
        }
        // The ellipsis takes the font of the last glyph of the text, whichever end is cut.
        UIFont font = glyphs.empty() ? paragraph.font : fontAt(glyphs.back().start);
        CGFloat ellipsis = FixedTextMeasurer::advance(font.pointSize());
        auto widthOf = [&](std::size_t from, std::size_t to) {
            CGFloat sum = 0;
            for (std::size_t i = from; i < to; ++i) {
                sum += glyphs[i].advance;
            }
            return sum;
        };
        // Which glyphs stay: a prefix, a suffix, or both around the ellipsis.
        std::size_t n = glyphs.size();
        // These values stand when the text fits but more follows in head or middle mode: the
        // glyphs all stay and the ellipsis is added. Tail mode goes on to make room for it.
        std::size_t head = n, tail = 0;
        if (overflows || mode == NSLineBreakMode::byTruncatingTail) {
            auto fits = [&](std::size_t h, std::size_t t) {
                return width <= 0 || widthOf(0, h) + widthOf(n - t, n) + ellipsis <= width + epsilon;
            };
            head = 0;
            tail = 0;
            switch (mode) {
            case NSLineBreakMode::byTruncatingHead:
                while (tail < n && fits(0, tail + 1)) {
                    ++tail;
                }
                break;
            case NSLineBreakMode::byTruncatingMiddle:
                // k is the number of glyphs kept, the odd one going to the head. Ten glyphs of 8
                // in a width of 48 leave room for five beside the ellipsis: head 3, tail 2. As k
                // stops at n, the two parts can't overlap.
                for (std::size_t k = 1; k <= n; ++k) {
                    if (!fits((k + 1) / 2, k / 2)) {
                        break;
                    }
                    head = (k + 1) / 2;
                    tail = k / 2;
                }
                break;
            default:
                while (head < n && fits(head + 1, 0)) {
                    ++head;
                }
                break;
            }
        }
        // The copy keeps the byte range of the full line, hidden glyphs included; width and
        // heights are replaced.
        SetLine line = whole;
        line.width = widthOf(0, head) + widthOf(n - tail, n) + ellipsis;
        line.ascent = FixedTextMeasurer::ascender(font.pointSize());
        line.descent = -FixedTextMeasurer::descender(font.pointSize());
        // Heights come from the ellipsis and the kept glyphs, so a tall glyph that was cut no
        // longer raises the line.
        for (std::size_t i = 0; i < n; ++i) {
            if (i < head || i >= n - tail) {
                line.ascent = std::max(line.ascent, glyphs[i].ascent);
                line.descent = std::max(line.descent, glyphs[i].descent);
            }
        }
        line.truncated = true;
        return line;
    }

private:
    UIFont fontAt(std::size_t byte) const
    {
        for (const auto& run : runs_) {
            if (byte >= run.byteStart && byte < run.byteEnd) {
                return run.attributes.font.value_or(NSAttributedString::defaultFont());
            }
        }
        return NSAttributedString::defaultFont();
    }

    // Walks the text and the runs together. The run index only moves forward, as i does, and the
    // loop also skips runs that cover no bytes.
    std::vector<Glyph> glyphsOf(std::size_t start, std::size_t end) const
    {
        std::vector<Glyph> glyphs;
        std::size_t run = 0;
        for (std::size_t i = start; i < end;) {
            auto c = text_ranges::decodeAt(text_, i);
            while (run < runs_.size() && runs_[run].byteEnd <= i) {
                ++run;
            }
            TextAttributes attributes = run < runs_.size() ? runs_[run].attributes : TextAttributes{};
            CGFloat size = attributes.font.value_or(NSAttributedString::defaultFont()).pointSize();
            Glyph g{i, i + c.byteLength, c.codePoint, FixedTextMeasurer::advance(size), FixedTextMeasurer::ascender(size),
                    -FixedTextMeasurer::descender(size), text_layout::isSpace(c.codePoint)};
            // The attachment's bounds are relative to the baseline: {0, -2, 14, 14} gives advance
            // 14, ascent 12 and descent 2. Bounds wholly above or below it clamp the other side to
            // 0.
            if (attributes.attachment && c.codePoint == 0xFFFC) {
                const CGRect& bounds = attributes.attachment->bounds;
                g.advance = bounds.width();
                g.ascent = std::max<CGFloat>(bounds.maxY(), 0);
                g.descent = std::max<CGFloat>(-bounds.minY(), 0);
            }
            g.advance += attributes.kern.value_or(0);
            glyphs.push_back(g);
            i += c.byteLength;
        }
        return glyphs;
    }

    // Needs b of at least 1, as it reads the glyph before. The refusals come first, so punctuation
    // stays with the ideograph before it, and in "a  b" the one break is before b.
    static bool canBreakBefore(const std::vector<Glyph>& glyphs, std::size_t b)
    {
        const Glyph& before = glyphs[b - 1];
        const Glyph& at = glyphs[b];
        if (at.space || isClosingPunctuation(at.codePoint)) {
            return false;
        }
        return before.space || isIdeograph(at.codePoint) || isIdeograph(before.codePoint);
    }

    // No glyph gives a height here, so the paragraph's own font does, and a blank line keeps its
    // height.
    static SetLine emptyLine(const ParagraphRequest& paragraph)
    {
        SetLine line;
        line.start = line.end = paragraph.start;
        line.ascent = FixedTextMeasurer::ascender(paragraph.font.pointSize());
        line.descent = -FixedTextMeasurer::descender(paragraph.font.pointSize());
        return line;
    }

    static SetLine lineOf(const std::vector<Glyph>& glyphs, std::size_t from, std::size_t to, bool wrapped,
                          const ParagraphRequest& paragraph)
    {
        SetLine line;
        line.start = glyphs[from].start;
        // Ends where the next line starts, trailing spaces included, so the lines cover the
        // paragraph's bytes without gaps.
        line.end = to < glyphs.size() ? glyphs[to].start : paragraph.end;
        std::size_t counted = to;
        // Spaces at a wrap don't count in the width, which matters for alignment; on an unwrapped
        // line they do. Their heights count either way.
        if (wrapped) {
            while (counted > from && glyphs[counted - 1].space) {
                --counted;
            }
        }
        for (std::size_t i = from; i < to; ++i) {
            if (i < counted) {
                line.width += glyphs[i].advance;
            }
            line.ascent = std::max(line.ascent, glyphs[i].ascent);
            line.descent = std::max(line.descent, glyphs[i].descent);
        }
        return line;
    }

    // Borrowed, so the attributed string must outlive the setter; layout() keeps its setter local
    // for this. The runs are a copy.
    const std::string& text_;
    std::vector<AttributeRun> runs_;
};

} // namespace

FontMetrics FixedTextMeasurer::metrics(const UIFont& font) const
{
    CGFloat size = font.pointSize();
    return {ascender(size), descender(size), lineHeight(size)};
}

TextLayout FixedTextMeasurer::layout(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options) const
{
    FixedLineSetter setter(text);
    return composeTextLayout(text, maxSize, options, setter).layout;
}
