/*
 * Measures plain strings by wrapping each in a temporary NSAttributedString with one attribute set
 * over the whole text, so plain and attributed text share one measuring path.
 */
#include "platform/ui/text/NSStringDrawing.hpp"

CGSize sizeWithAttributes(const std::string& text, const TextAttributes& attributes)
{
    return NSAttributedString(text, attributes).size();
}

CGSize sizeWithFont(const std::string& text, const UIFont& font)
{
    return sizeWithAttributes(text, {.font = font});
}

CGRect boundingRectWithSize(const std::string& text, CGSize size, NSStringDrawingOptions options,
                            const TextAttributes& attributes)
{
    return NSAttributedString(text, attributes).boundingRect(size, options);
}
