#pragma once
// A colour: red, green, blue and alpha in 0...1 (sRGB). A value; views hold an optional colour
// where the platform allows none (a clear background). Palette entries of the app are static
// objects returned by reference, so that they can be compared by identity.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

class UIColor {
public:
    constexpr UIColor() = default; // clear
    constexpr UIColor(double red, double green, double blue, double alpha = 1.0)
        : red_(clamp(red)), green_(clamp(green)), blue_(clamp(blue)), alpha_(clamp(alpha))
    {
    }
    // 0xRRGGBB, opaque unless told otherwise.
    static constexpr UIColor fromRGB(std::uint32_t rgb, double alpha = 1.0)
    {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }
    static constexpr UIColor fromWhite(double white, double alpha = 1.0) { return {white, white, white, alpha}; }

    // System colours.
    static const UIColor& clear();
    static const UIColor& black();
    static const UIColor& white();
    static const UIColor& darkGray();
    static const UIColor& lightGray();
    static const UIColor& gray();
    static const UIColor& red();
    static const UIColor& systemBlue();
    static const UIColor& label();       // black: the default text colour
    static const UIColor& systemGray();

    double redComponent() const { return red_; }
    double greenComponent() const { return green_; }
    double blueComponent() const { return blue_; }
    double alphaComponent() const { return alpha_; }
    // A copy with another alpha (clamped to 0...1).
    UIColor withAlphaComponent(double alpha) const { return {red_, green_, blue_, alpha}; }
    // Components as bytes: component × 255.999999, truncated.
    std::uint32_t rgb() const;
    std::uint8_t alphaByte() const;

    bool operator==(const UIColor&) const = default;

private:
    static constexpr double clamp(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
};

std::ostream& operator<<(std::ostream& out, const UIColor& color);
