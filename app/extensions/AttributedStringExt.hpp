#pragma once
// Copies between the two kinds of attributed text, and restyling part of a mutable one. The
// substring operations act on the first occurrence of the substring in the text's own
// characters (literal, case-sensitive), add their attributes there (other kinds stay) and do
// nothing at all when the substring does not occur.
//
//     auto text = Common::attrm(RS::invite_Tip(amount));
//     changeTextColor(text, amount, Color::orangeText());
#include "platform/foundation/TextRange.hpp"
#include "platform/ui/text/NSAttributedString.hpp"

#include <string>

// NSAttributedString.toATTRM(): a mutable copy.
NSMutableAttributedString toATTRM(const NSAttributedString& text);
// NSMutableAttributedString.toATTR(): an immutable copy.
NSAttributedString toATTR(const NSMutableAttributedString& text);

void changeTextColor(NSMutableAttributedString& text, const std::string& substring, const UIColor& color);
void changeTextFont(NSMutableAttributedString& text, const std::string& substring, const UIFont& font);
void changeTextAttributes(NSMutableAttributedString& text, const std::string& substring,
                          const TextAttributes& attributes);
// The attributes over the range (cut at the end of the text).
void changeRangeAttributes(NSMutableAttributedString& text, NSRange range, const TextAttributes& attributes);
