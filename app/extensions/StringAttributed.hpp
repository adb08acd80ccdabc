#pragma once
// Attributed text made from plain text: with a set of attributes, with the matches of patterns
// coloured, with the label part of "label: value" lines coloured, or with spaced paragraphs.
// Ranges count UTF-16 units, as every attribute range does.
//
//     auto text = toATTRM("Fee 1.00 USD", TextAttributes{.font = UIFontExt::roboto(14)});
//     changeTextColor(text, "1.00", Color::theme());              // AttributedStringExt.hpp
#include "platform/foundation/TextRange.hpp"
#include "platform/ui/text/NSAttributedString.hpp"

#include <optional>
#include <string>
#include <vector>

// String.toATTR(with:) and toATTRM(with:): the text with the attributes over all of it (none
// when absent).
NSAttributedString toATTR(const std::string& text, const std::optional<TextAttributes>& attributes = std::nullopt);
NSMutableAttributedString toATTRM(const std::string& text, const std::optional<TextAttributes>& attributes = std::nullopt);

// String.nsRange(of:): the first occurrence of the substring (literal, case-sensitive) in
// UTF-16 units of the text; nothing when it does not occur (or is empty).
std::optional<NSRange> nsRange(const std::string& text, const std::string& substring);

// String.changeTextChange(regex:color:): the colour on every match of every pattern, the
// patterns in order. A pattern that does not compile ends the work: the log gets an error line
// "Failed with error: " and the reason, and the text built so far is returned.
NSMutableAttributedString changeTextChange(const std::string& text, const std::vector<std::string>& regex,
                                           const UIColor& color);
// String.changeTextFont(regex:font:color:): the same with the font and the colour.
NSMutableAttributedString changeTextFont(const std::string& text, const std::vector<std::string>& regex,
                                         const UIFont& font, const UIColor& color);

// String.changeTexTiltleColor1(color:needHeadIndent:): for "label: value" lines. With a colour,
// the text up to and including its first ": " is coloured, and after every line break ("\n" or
// "\r\n") the text from the next line's start through the next ": " (a break with no ": "
// after it ends the colouring). Always a justified paragraph style over everything: line
// spacing 10 and, with needHeadIndent, a first-line indent of 34.
NSMutableAttributedString changeTexTiltleColor1(const std::string& text, const std::optional<UIColor>& color,
                                                bool needHeadIndent);

// String.setlineSpacing(spacing:ParagraphSpacing:): a justified paragraph style of those
// spacings over the whole text.
NSMutableAttributedString setlineSpacing(const std::string& text, CGFloat spacing, CGFloat paragraphSpacing);
