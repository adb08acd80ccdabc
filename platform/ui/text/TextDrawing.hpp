#pragma once
// How attributed text is laid out for drawing (CGContext::drawText) and measuring
// (TextMeasurer::layout). A value.
#include "platform/ui/text/NSParagraphStyle.hpp"

#include <optional>

struct TextDrawingOptions {
    // The most lines shown; 0 shows every line. The last line shown is truncated by its
    // paragraph's line-break mode.
    int numberOfLines = 0;
    // Replace every paragraph's line-break mode or alignment.
    std::optional<NSLineBreakMode> lineBreakMode = std::nullopt;
    std::optional<NSTextAlignment> alignment = std::nullopt;

    bool operator==(const TextDrawingOptions&) const = default;
};
