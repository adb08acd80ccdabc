#pragma once
// A measurer with fixed metrics, for layout tests that assert exact frames. For a font of size
// s: every character advances s / 2 (plus its kern), the ascender is s, the descender -s / 4 and
// a line is 1.25 s high (16 points: 8 per character, lines of 20). An attachment advances its
// bounds' width. Lines wrap after spaces and around CJK ideographs, a word longer than the line
// breaks at characters, and an ellipsis is one character wide. The layout rules are the Pango
// measurer's (TextMeasurer.hpp).
#include "platform/ui/text/TextMeasurer.hpp"

class FixedTextMeasurer : public TextMeasurer {
public:
    static CGFloat advance(CGFloat size) { return size / 2; }
    static CGFloat ascender(CGFloat size) { return size; }
    static CGFloat descender(CGFloat size) { return -size / 4; }
    static CGFloat lineHeight(CGFloat size) { return size * 5 / 4; }

    FontMetrics metrics(const UIFont& font) const override;
    TextLayout layout(const NSAttributedString& text, CGSize maxSize, const TextDrawingOptions& options) const override;
};
