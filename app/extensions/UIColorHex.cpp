/*
 * Converts colours to and from packed numbers, 0 to 255 channels and hexadecimal text. Parsing
 * answers clear when no number can be read, so a caller cannot tell bad text from a fully
 * transparent colour. The random generator is the only state kept between calls.
 */
#include "app/extensions/UIColorHex.hpp"

#include "app/extensions/IntColor.hpp"
#include "platform/foundation/Scanner.hpp"
#include "platform/foundation/TextServices.hpp"

#include <cstdio>
#include <random>
#include <string_view>

UIColor UIColorFromRGB(std::uint64_t rgbValue)
{
    // The mask leaves at most 0xFFFFFF, so the signed cast cannot turn negative: 0xFF0F4CA7
    // becomes 0x0F4CA7.
    return asUIColor(static_cast<std::int64_t>(rgbValue & 0xFFFFFF));
}

UIColor asColor(float red, float green, float blue)
{
    // Divided in single precision, as the channels are given, then widened.
    return UIColor(red / 255.0f, green / 255.0f, blue / 255.0f);
}

UIColor asColor(float value)
{
    return asColor(value, value, value);
}

UIColor hexColor(const std::optional<std::string>& text)
{
    if (!text) {
        return UIColor::clear();
    }
    std::string digits = text_services::trimmingWhitespacesAndNewlines(*text);
    if (!digits.empty() && digits.front() == '#') {
        digits.erase(0, 1);
    }
    auto number = Scanner(digits).scanHexInt64();
    if (!number) {
        return UIColor::clear();
    }
    // The length test counts what stands for the colour: a "0x" prefix is no part of it, or
    // "0x0F4CA7" would read as fully transparent.
    std::string_view counted = digits;
    if (counted.starts_with("0x") || counted.starts_with("0X")) {
        counted.remove_prefix(2);
    }
    // "800F4CA7" counts eight characters, so alpha is 0x80 / 255, about 0.5; "0F4CA7" counts six
    // and stays opaque.
    const double alpha = text_services::characterCount(counted) > 6 ? ((*number >> 24) & 0xFF) / 255.0 : 1.0;
    return UIColor::fromRGB(static_cast<std::uint32_t>(*number & 0xFFFFFF), alpha);
}

std::string hexString(const UIColor& color)
{
    const std::uint32_t rgb = color.rgb();
    // "#AARRGGBB" is nine characters, and the terminating zero fills the tenth.
    char text[10];
    if (color.alphaComponent() == 1.0) {
        std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
    } else {
        std::snprintf(text, sizeof text, "#%02X%06X", static_cast<unsigned>(color.alphaByte()),
                      static_cast<unsigned>(rgb));
    }
    return text;
}

UIColor randomColor()
{
    // Each thread seeds its own generator on its first call, so concurrent callers share no state
    // and need no lock.
    static thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> channel(0, 255);
    const int red = channel(generator);
    const int green = channel(generator);
    const int blue = channel(generator);
    return UIColor(red / 255.0, green / 255.0, blue / 255.0);
}
