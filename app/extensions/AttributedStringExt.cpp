/*
 * Converts between the two attributed-string types and restyles parts of a mutable one in place.
 * The colour and font helpers each pass one attribute to changeTextAttributes(), which looks up
 * the substring.
 */
#include "app/extensions/AttributedStringExt.hpp"

#include "app/extensions/StringAttributed.hpp"

NSMutableAttributedString toATTRM(const NSAttributedString& text)
{
    return NSMutableAttributedString(text);
}

NSAttributedString toATTR(const NSMutableAttributedString& text)
{
    return NSAttributedString(text);
}

void changeTextColor(NSMutableAttributedString& text, const std::string& substring, const UIColor& color)
{
    changeTextAttributes(text, substring, {.foregroundColor = color});
}

void changeTextFont(NSMutableAttributedString& text, const std::string& substring, const UIFont& font)
{
    changeTextAttributes(text, substring, {.font = font});
}

void changeTextAttributes(NSMutableAttributedString& text, const std::string& substring,
                          const TextAttributes& attributes)
{
    // Without a range for the substring the text stays as it is, and the caller is not told.
    if (auto range = nsRange(text.string(), substring)) {
        text.addAttributes(attributes, *range);
    }
}

void changeRangeAttributes(NSMutableAttributedString& text, NSRange range, const TextAttributes& attributes)
{
    // The range is used as given, so it must lie within the text.
    text.addAttributes(attributes, range);
}
