#pragma once
// How much room a text needs, and where a substring starts. Measured by the text measurer in
// use (TextMeasurer::current()), unrounded, like the platform's.
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <string>

// String.sizeFor(maxW:maxH:font:): the size of the text's lines within the box, in the font
// (multi-line layout, no font leading); fractions are kept.
CGSize sizeFor(const std::string& text, CGFloat maxW, CGFloat maxH, const UIFont& font);
// String.summaryHeight(contextSize:font:space:): the height the text needs within the box in
// the system font of `fontSize`, wrapped at characters, left aligned, `space` between lines.
CGFloat summaryHeight(const std::string& text, CGSize contextSize, CGFloat fontSize, CGFloat space);
// String.stringSize(): the text on one line in the 16-point system font.
CGSize stringSize(const std::string& text);
// String.positionOf(sub:): characters (as a person counts them) before the first occurrence of
// the substring; -1 when it does not occur (or is empty).
int positionOf(const std::string& text, const std::string& sub);
