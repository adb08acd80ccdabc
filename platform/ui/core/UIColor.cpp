/*
 * Named system colours, and conversion of the stored 0...1 components to bytes and text. Each
 * named colour is a function-local static: it is built on first use and every call returns the
 * same object, which comparison by identity relies on.
 */
#include "platform/ui/core/UIColor.hpp"

#include <cstdio>

namespace {
std::uint32_t byte(double component)
{
    // Truncation gives 255 for 1.0 and 127 for 0.5. A factor of 256 would turn 1.0 into 256 and
    // spill into the neighbouring channel in rgb().
    return static_cast<std::uint32_t>(component * 255.999999);
}
} // namespace

const UIColor& UIColor::clear() { static const UIColor c; return c; }
const UIColor& UIColor::black() { static const UIColor c(0, 0, 0); return c; }
const UIColor& UIColor::white() { static const UIColor c(1, 1, 1); return c; }
const UIColor& UIColor::darkGray() { static const UIColor c = fromWhite(1.0 / 3); return c; }
const UIColor& UIColor::lightGray() { static const UIColor c = fromWhite(2.0 / 3); return c; }
const UIColor& UIColor::gray() { static const UIColor c = fromWhite(0.5); return c; }
const UIColor& UIColor::red() { static const UIColor c(1, 0, 0); return c; }
const UIColor& UIColor::systemBlue() { static const UIColor c = fromRGB(0x007AFF); return c; }
const UIColor& UIColor::label() { static const UIColor c(0, 0, 0); return c; }
const UIColor& UIColor::systemGray() { static const UIColor c = fromRGB(0x8E8E93); return c; }

std::uint32_t UIColor::rgb() const
{
    return (byte(red_) << 16) | (byte(green_) << 8) | byte(blue_);
}

std::uint8_t UIColor::alphaByte() const
{
    return static_cast<std::uint8_t>(byte(alpha_));
}

std::ostream& operator<<(std::ostream& out, const UIColor& color)
{
    char text[32];
    std::snprintf(text, sizeof text, "#%06X/%.3f", color.rgb(), color.alphaComponent());
    return out << text;
}
