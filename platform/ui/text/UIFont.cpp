/*
 * Builds fonts as a name and a size, and looks up the rest on each call: FontRegistry knows the
 * names and families, the current TextMeasurer the metrics. No metrics are kept in the font, so
 * equal fonts can report different ones after TextMeasurer::setCurrent.
 */
#include "platform/ui/text/UIFont.hpp"

#include "platform/ui/internal/FontRegistry.hpp"
#include "platform/ui/text/TextMeasurer.hpp"

std::optional<UIFont> UIFont::font(const std::string& name, CGFloat size)
{
    if (!isAvailable(name)) {
        return std::nullopt;
    }
    return UIFont(name, size);
}

// Skips the isAvailable check that font() makes, so it returns a font even when the name is
// withdrawn.
UIFont UIFont::systemFont(CGFloat size, UIFontWeight weight)
{
    switch (weight) {
    case UIFontWeight::regular:
        return UIFont("Roboto-Regular", size);
    case UIFontWeight::medium:
    case UIFontWeight::semibold:
        return UIFont("Roboto-Medium", size);
    case UIFontWeight::bold:
        return UIFont("Roboto-Bold", size);
    }
    // Reached only by a weight outside the enumerators, such as a cast integer.
    return UIFont("Roboto-Regular", size);
}

bool UIFont::isAvailable(const std::string& name)
{
    return FontRegistry::shared().isAvailable(name);
}

bool UIFont::registerFontFile(const std::filesystem::path& path)
{
    return FontRegistry::shared().registerFile(path);
}

std::string UIFont::familyName() const
{
    // An unknown name has no face and gives an empty family.
    auto face = FontRegistry::shared().face(name_);
    return face ? face->familyName : std::string();
}

CGFloat UIFont::lineHeight() const
{
    return TextMeasurer::current()->metrics(*this).lineHeight;
}

CGFloat UIFont::ascender() const
{
    return TextMeasurer::current()->metrics(*this).ascender;
}

CGFloat UIFont::descender() const
{
    return TextMeasurer::current()->metrics(*this).descender;
}

std::ostream& operator<<(std::ostream& out, const UIFont& font)
{
    return out << font.fontName() << " " << font.pointSize();
}
