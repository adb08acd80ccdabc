/*
 * Arranges attributed text into aligned, stacked lines, leaving the line breaking itself to a
 * LineSetter. The text is split into paragraphs, each is set in the width its indents leave, and
 * the lines are stacked until the text or the line limit ends. If the result is too tall,
 * everything is composed once more with the number of fitting lines as the limit. A last pass
 * aligns the lines and converts their byte offsets to UTF-16, keeping layout lines and setter
 * handles in the same order, so that index i means the same line in both.
 */
#include "platform/ui/internal/TextLayoutComposer.hpp"

#include "platform/ui/internal/TextRanges.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace text_layout {
// Besides the blank and the tab only the ideographic space counts; a no-break space does not.
bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0x3000;
}
} // namespace text_layout

namespace {

using text_layout::epsilon;

// Zero, negative, infinite and NaN sizes all mean "no limit"; NaN fails the first comparison.
bool bounded(CGFloat v)
{
    return v > 0 && std::isfinite(v);
}

struct Paragraph {
    std::size_t start = 0;
    std::size_t end = 0; // before the line break
};

// A break at the end of the text opens one more, empty paragraph: "a\n" gives {0, 1} and {2, 2}.
// Empty text gives no paragraphs, and so no lines.
std::vector<Paragraph> splitParagraphs(const std::string& text)
{
    std::vector<Paragraph> paragraphs;
    if (text.empty()) {
        return paragraphs;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto c = text_ranges::decodeAt(text, i);
        std::size_t breakLength = 0;
        if (c.codePoint == '\n' || c.codePoint == 0x2028 || c.codePoint == 0x2029) {
            breakLength = c.byteLength;
        } else if (c.codePoint == '\r') {
            // A carriage return followed by a line feed is one break of two bytes; taken singly
            // they would add an empty paragraph.
            breakLength = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        }
        if (breakLength > 0) {
            paragraphs.push_back({start, i});
            i += breakLength;
            start = i;
        } else {
            i += c.byteLength;
        }
    }
    paragraphs.push_back({start, text.size()});
    return paragraphs;
}

// Runs cover their start byte but not their end byte. A byte outside all of them takes the last
// run's attributes, or the defaults when there are no runs.
TextAttributes attributesAtByte(const std::vector<AttributeRun>& runs, std::size_t byte)
{
    for (const auto& run : runs) {
        if (byte >= run.byteStart && byte < run.byteEnd) {
            return run.attributes;
        }
    }
    return runs.empty() ? TextAttributes{} : runs.back().attributes;
}

// A line as the setter made it, with what finish() needs to align it once the widest line is
// known.
struct PlacedLine {
    SetLine line;
    CGFloat indent = 0;
    CGFloat room = 0; // 0: unbounded
    NSTextAlignment alignment = NSTextAlignment::natural;
    CGFloat top = 0;
};

class Composer {
public:
    Composer(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options, LineSetter& setter)
        : text_(text), options_(options), setter_(setter), runs_(text.runs()), paragraphs_(splitParagraphs(text.string())),
          width_(bounded(maxSize.width) ? maxSize.width : 0), height_(bounded(maxSize.height) ? maxSize.height : 0)
    {
    }

    // Composes by the line limit first, then by the height. Five lines of 20 in a height of 50
    // come to 100; the lines ending at 20 and 40 fit, so the text is composed again with a limit
    // of 2.
    ComposedTextLayout compose()
    {
        std::size_t limit = options_.numberOfLines > 0 ? static_cast<std::size_t>(options_.numberOfLines) : 0;
        ComposedTextLayout result = composeLines(limit);
        if (height_ > 0 && result.layout.size.height > height_ + epsilon) {
            std::size_t fitting = 0;
            for (const auto& line : result.layout.lines) {
                if (line.frame.maxY() <= height_ + epsilon) {
                    ++fitting;
                }
            }
            // One line is kept even when the height is too small for it, also because a limit of 0
            // would mean no limit.
            fitting = std::max<std::size_t>(fitting, 1);
            if (fitting < result.layout.lines.size()) {
                // Dropping the surplus lines would not do: the new last line has to be set again
                // to get its truncation.
                result = composeLines(fitting);
            }
        }
        return result;
    }

private:
    ComposedTextLayout composeLines(std::size_t limit)
    {
        std::vector<PlacedLine> placed;
        bool truncated = false;
        CGFloat y = 0;
        NSParagraphStyle previous;
        for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
            const Paragraph& paragraph = paragraphs_[p];
            bool lastParagraph = p + 1 == paragraphs_.size();
            // An empty paragraph takes the attributes of its line break (the one before it at the end).
            std::size_t probe = paragraph.start < text_.string().size() || paragraph.start == 0 ? paragraph.start
                                                                                                   : paragraph.start - 1;
            TextAttributes attributes = attributesAtByte(runs_, probe);
            NSParagraphStyle style = attributes.paragraphStyle.value_or(NSParagraphStyle{});
            // A mode or alignment given in the options replaces the one in the style of every
            // paragraph.
            if (options_.lineBreakMode) {
                style.lineBreakMode = *options_.lineBreakMode;
            }
            if (options_.alignment) {
                style.alignment = *options_.alignment;
            }
            // The right edge of the lines, 0 when unbounded. A positive tail indent is measured
            // from the left side, any other from the right: a width of 300 with a tail indent of
            // -20 ends at 280.
            CGFloat right = style.tailIndent > 0 ? style.tailIndent : (width_ > 0 ? width_ + style.tailIndent : 0);
            // When there is a right edge, the room stays above 0 even if the indent passes that
            // edge, since a room of 0 would read as unbounded.
            auto roomAfter = [&](CGFloat indent) { return right > 0 ? std::max(right - indent, 0.01) : 0.0; };

            ParagraphRequest request;
            request.start = paragraph.start;
            request.end = paragraph.end;
            request.font = attributes.font.value_or(NSAttributedString::defaultFont());
            request.firstLineWidth = roomAfter(style.firstLineHeadIndent);
            request.otherLinesWidth = roomAfter(style.headIndent);
            request.wrap = style.lineBreakMode == NSLineBreakMode::byCharWrapping ? LineWrap::character : LineWrap::word;
            request.justified = style.alignment == NSTextAlignment::justified;

            std::vector<SetLine> lines = setter_.setParagraph(request);
            // Cannot go below 1 with a limit: a paragraph that fills the limit while others follow
            // counts as cut and ends the loop.
            std::size_t remaining = limit > 0 ? limit - placed.size() : std::numeric_limits<std::size_t>::max();
            // Exactly filling the limit cuts only if more paragraphs follow. With a limit of 3 and
            // two lines placed, a paragraph of one line is cut unless it is the last.
            bool cut = limit > 0 && (lines.size() > remaining || (lines.size() == remaining && !lastParagraph));
            std::size_t keep = cut ? remaining : lines.size();
            for (std::size_t j = 0; j < keep; ++j) {
                SetLine line = lines[j];
                CGFloat room = j == 0 ? request.firstLineWidth : request.otherLinesWidth;
                if (cut && j + 1 == keep) {
                    switch (style.lineBreakMode) {
                    // The wrapping modes keep the line as it was set; the missing text shows only
                    // in the layout's truncated flag.
                    case NSLineBreakMode::byWordWrapping:
                    case NSLineBreakMode::byCharWrapping:
                        break;
                    case NSLineBreakMode::byClipping:
                        // Set again from this line's start, since the setter had broken the line
                        // at a wrapping point that no longer applies.
                        line = setter_.setSingleLine(request, line.start, room, style.lineBreakMode, false);
                        break;
                    case NSLineBreakMode::byTruncatingHead:
                    case NSLineBreakMode::byTruncatingTail:
                    case NSLineBreakMode::byTruncatingMiddle:
                        // Only tail truncation shows that more paragraphs follow.
                        line = setter_.setSingleLine(request, line.start, room, style.lineBreakMode,
                                                     !lastParagraph && style.lineBreakMode == NSLineBreakMode::byTruncatingTail);
                        break;
                    }
                }
                if (!placed.empty()) {
                    // Spacing comes from the style of the line above and is added only between
                    // lines, so there is none above the first or below the last.
                    y += previous.lineSpacing + (j == 0 ? previous.paragraphSpacing : 0);
                }
                PlacedLine out;
                out.line = line;
                out.indent = j == 0 ? style.firstLineHeadIndent : style.headIndent;
                out.room = room;
                out.alignment = style.alignment;
                out.top = y;
                y += line.ascent + line.descent;
                placed.push_back(out);
                previous = style;
            }
            if (cut) {
                truncated = true;
                break;
            }
        }
        return finish(placed, y, truncated);
    }

    ComposedTextLayout finish(std::vector<PlacedLine>& placed, CGFloat height, bool truncated) const
    {
        ComposedTextLayout result;
        CGFloat widest = 0;
        for (auto& p : placed) {
            // A line wider than its room is reported at the width of the room, and `clips` tells
            // the drawing side to cut off the rest. Lines with unbounded room are never cut.
            if (p.room > 0 && p.line.width > p.room + epsilon) {
                result.clips = true;
                truncated = true;
                p.line.width = p.room;
            }
            widest = std::max(widest, p.indent + p.line.width);
        }
        // Without a width limit the widest line acts as the container, so shorter lines are
        // centred or right-aligned against it: 120 centred in 200 moves by 40.
        CGFloat container = width_ > 0 ? width_ : widest;
        const std::string& string = text_.string();
        for (const auto& p : placed) {
            CGFloat room = p.room > 0 ? p.room : container - p.indent;
            CGFloat free = std::max<CGFloat>(room - p.line.width, 0);
            CGFloat offset = 0;
            // Other alignments stay at the left; for justified text the setter was already asked
            // to do the work.
            if (p.alignment == NSTextAlignment::center) {
                offset = free / 2;
            } else if (p.alignment == NSTextAlignment::right) {
                offset = free;
            }
            TextLayoutLine line;
            // The setter counts bytes of UTF-8 while the layout counts UTF-16 units: after a
            // leading "é" the byte offset is 2 but the unit offset 1.
            std::size_t start = text_ranges::utf16Offset(string, p.line.start);
            line.range = {start, text_ranges::utf16Offset(string, p.line.end) - start};
            line.frame = {p.indent + offset, p.top, p.line.width, p.line.ascent + p.line.descent};
            line.baseline = p.top + p.line.ascent;
            line.truncated = p.line.truncated;
            result.layout.lines.push_back(line);
            result.handles.push_back(p.line.handle);
            truncated = truncated || p.line.truncated;
        }
        // The height is the full stack of lines and may exceed the allowed height when a single
        // line is already too tall.
        result.layout.size = {widest, height};
        result.layout.truncated = truncated;
        return result;
    }

    const NSAttributedString& text_;
    const TextDrawingOptions& options_;
    LineSetter& setter_;
    std::vector<AttributeRun> runs_;
    std::vector<Paragraph> paragraphs_;
    CGFloat width_;
    CGFloat height_;
};

} // namespace

// The composer keeps references to all but the size, which is fine as it lives only for this call.
// The handles in the result need `setter` to stay alive for as long as they are used.
ComposedTextLayout composeTextLayout(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options,
                                     LineSetter& setter)
{
    return Composer(text, maxSize, options, setter).compose();
}
