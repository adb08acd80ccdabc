/*
 * Builds text in a single style; attr converts what attrm makes, so both forms carry the same
 * attributes.
 */
#include "app/extensions/CommonAttributedText.hpp"

namespace Common {

NSAttributedString attr(const std::string& text, const AttrOptions& options)
{
    return attrm(text, options);
}

NSMutableAttributedString attrm(const std::string& text, const AttrOptions& options)
{
    // Paragraph settings other than these two keep the defaults of a fresh style.
    NSMutableParagraphStyle style;
    style.alignment = options.align;
    style.lineSpacing = options.spacing;
    return NSMutableAttributedString(
        text, {.font = options.font, .foregroundColor = options.textColor, .paragraphStyle = style});
}

} // namespace Common
