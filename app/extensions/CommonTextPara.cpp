/*
 * Builds the paragraph style on the stack and returns it, with no shared state.
 */
#include "app/extensions/CommonTextPara.hpp"

namespace Common {

NSMutableParagraphStyle textPara()
{
    NSMutableParagraphStyle style;
    style.lineSpacing = 3;
    style.alignment = NSTextAlignment::left;
    style.lineBreakMode = NSLineBreakMode::byCharWrapping;
    return style;
}

} // namespace Common
