#pragma once
// Colours from numbers and text, and colours back to text. The number form is 0xRRGGBB
// (asUIColor in IntColor.hpp); the text form is hexadecimal with an optional "#":
//
//     hexColor("#0F4CA7")      // opaque 0x0F4CA7
//     hexColor("#800F4CA7")    // the same at alpha 0x80 (eight digits read AARRGGBB)
//     hexString(color)         // "#0F4CA7", or "#800F4CA7" when alpha is not 1
//
// Text is written in the form it is read, so hexColor(hexString(c)) gives c back (to 8 bits).
#include "platform/ui/core/UIColor.hpp"

#include <cstdint>
#include <optional>
#include <string>

// UIColor.UIColorFromRGB: the same colour as asUIColor; bits above the third byte are ignored.
UIColor UIColorFromRGB(std::uint64_t rgbValue);
// UIColor.asColor(r:g:b:): channels on the 0...255 scale, opaque (values outside are clamped).
UIColor asColor(float red, float green, float blue);
// UIColor.asColor(_:): an opaque grey of one channel value on the 0...255 scale.
UIColor asColor(float value);

// UIColor.hexColor: blanks and line breaks around the text are ignored, then one leading "#";
// the hexadecimal number at the start (an optional "0x" prefix, reading stops at the first other
// character) gives red, green and blue from its lowest three bytes. When the text (without "#"
// and "0x") is longer than 6 characters, the fourth byte is alpha, else alpha is 1. No text, or
// no number at its start: the clear colour. "#FFF" is 0x000FFF (no shorthand).
UIColor hexColor(const std::optional<std::string>& text);

// UIColor.hexString: "#RRGGBB" in upper case for an opaque colour, "#AARRGGBB" otherwise; each
// component × 255.999999, truncated (alpha 0.5 is 7F).
std::string hexString(const UIColor& color);

// UIColor.random: a new opaque colour of three random bytes on every call.
UIColor randomColor();
