#pragma once
// A font: a PostScript name and a point size, a value. The app's fonts are Roboto (regular,
// medium, bold, and their italics) and PingFang SC, which is set in Noto Sans CJK SC here; the system
// font is Roboto of the nearest weight. Chinese characters fall back to Noto Sans CJK SC in
// every font. Metrics come from the text measurer in use (TextMeasurer::current()).
//
//     auto title = UIFont::font("Roboto-Medium", 16).value_or(UIFont::systemFont(16, UIFontWeight::medium));
#include "platform/ui/core/Geometry.hpp"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

enum class UIFontWeight { regular, medium, semibold, bold };

class UIFont {
public:
    // The font of that PostScript name, or nothing for a name the app does not know
    // (UIFont(name:size:)). Known: Roboto-Regular, Roboto-Medium, Roboto-Bold, Roboto-Italic,
    // Roboto-MediumItalic, Roboto-BoldItalic, PingFangSC-Regular, PingFangSC-Medium, and the
    // faces of registered font files.
    static std::optional<UIFont> font(const std::string& name, CGFloat size);
    // Roboto: regular → Roboto-Regular, medium and semibold → Roboto-Medium, bold → Roboto-Bold.
    static UIFont systemFont(CGFloat size, UIFontWeight weight = UIFontWeight::regular);
    static UIFont boldSystemFont(CGFloat size) { return systemFont(size, UIFontWeight::bold); }
    // Whether font(name, size) gives a font (tests may withdraw a name:
    // FontRegistry::setUnavailableForTesting).
    static bool isAvailable(const std::string& name);
    // Adds a font file (TTF, OTF, TTC) to the fonts text is set in; its faces become available by
    // their PostScript names. False (and one log line) when the file cannot be read.
    static bool registerFontFile(const std::filesystem::path& path);

    const std::string& fontName() const { return name_; }
    // "Roboto", "PingFang SC", or a registered face's family.
    std::string familyName() const;
    CGFloat pointSize() const { return size_; }
    UIFont withSize(CGFloat size) const { return UIFont(name_, size); }

    // From the measurer in use: the distance between baselines of single-spaced text, the
    // height above the baseline, and the depth below it (negative).
    CGFloat lineHeight() const;
    CGFloat ascender() const;
    CGFloat descender() const;

    bool operator==(const UIFont&) const = default;

private:
    UIFont(std::string name, CGFloat size) : name_(std::move(name)), size_(size) {}

    std::string name_;
    CGFloat size_ = 0;
};

std::ostream& operator<<(std::ostream& out, const UIFont& font);
