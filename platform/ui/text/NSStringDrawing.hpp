#pragma once
// Measuring plain text, as the platform's string drawing extensions: the text is set in one set
// of attributes by the measurer in use. Unrounded, like the platform's.
//
//     CGSize size = sizeWithAttributes("12.00", {.font = UIFont::systemFont(14)});
#include "platform/ui/text/NSAttributedString.hpp"

#include <string>

// Every line of the text, unwrapped (String.size(withAttributes:)).
CGSize sizeWithAttributes(const std::string& text, const TextAttributes& attributes);
CGSize sizeWithFont(const std::string& text, const UIFont& font);
// String.boundingRect(with:options:attributes:context:): see NSAttributedString::boundingRect.
CGRect boundingRectWithSize(const std::string& text, CGSize size, NSStringDrawingOptions options,
                            const TextAttributes& attributes);
