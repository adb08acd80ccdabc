#pragma once
// The attributes of a run of attributed text, as the platform's attribute dictionary: one
// optional field per kind the app uses. A field left empty means "not set" (the drawing falls
// back to its default: a 12-point system font, black, the default paragraph style).
//
//     NSMutableAttributedString text("Fee 1.00 USD", {.font = UIFont::systemFont(14)});
//     text.addAttributes({.foregroundColor = UIColor::red()}, {4, 4});
#include "platform/ui/core/Geometry.hpp"
#include "platform/ui/text/NSParagraphStyle.hpp"
#include "platform/ui/text/NSTextAttachment.hpp"
#include "platform/ui/core/UIColor.hpp"
#include "platform/ui/text/UIFont.hpp"

#include <optional>

enum class NSUnderlineStyle { none, single, thick, double_ };

struct TextAttributes {
    std::optional<UIFont> font = std::nullopt;
    std::optional<UIColor> foregroundColor = std::nullopt;
    std::optional<NSParagraphStyle> paragraphStyle = std::nullopt;
    std::optional<CGFloat> kern = std::nullopt; // extra space after each character, in points
    std::optional<NSUnderlineStyle> underlineStyle = std::nullopt;
    std::optional<UIColor> underlineColor = std::nullopt;
    std::optional<NSTextAttachment> attachment = std::nullopt;

    bool operator==(const TextAttributes&) const = default;

    bool isEmpty() const { return *this == TextAttributes{}; }

    // Every field set in `other` replaces this one's; the others stay.
    TextAttributes& merge(const TextAttributes& other)
    {
        auto take = [](auto& mine, const auto& theirs) {
            if (theirs) {
                mine = theirs;
            }
        };
        take(font, other.font);
        take(foregroundColor, other.foregroundColor);
        take(paragraphStyle, other.paragraphStyle);
        take(kern, other.kern);
        take(underlineStyle, other.underlineStyle);
        take(underlineColor, other.underlineColor);
        take(attachment, other.attachment);
        return *this;
    }
};
