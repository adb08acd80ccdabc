#pragma once
// Whether a text field may take an edit while the person types (the amount filters, called
// from the delegate's textField(field, range, replacementString) with the range in UTF-16
// units), and checks of finished texts (e-mail, password, classes of text).
//
//     std::optional<bool> textField(UITextField& field, NSRange range, const std::string& text) override
//     {
//         return Common::isValid(field, range, text, 2);
//     }
#include "app/extensions/StringValidType.hpp"
#include "platform/foundation/TextRange.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

class UITextField;

namespace Common {

// The whole text is one e-mail address: a local part of letters, digits and . _ % + -, "@", a
// domain of letters, digits, . and -, a dot and at least two letters; any letter case.
bool validateEmail(const std::string& text);

// 8 to 24 characters, each a decimal digit (any script's), an ASCII letter or one of
// ~ ! / @ # $ % ^ & * ( ) - _ = + | [ { } ] ; : ' " , < . > ?
bool validatePwd(const std::string& text);

// The text the edit would give holds only ASCII digits and at most one "." (any number of
// digits around it, leading zeros included: ".", "007" and "1." pass). Deleting all passes.
bool amountInput(UITextField& textField, NSRange range, const std::string& replacement);

// An amount of an asset or card that keeps `places` decimal places: the text the edit would
// give is digits with at most one "." followed by at most `places` digits (no "." at all when
// it is 0 or less). A deletion always passes, so that a text with more places than a newly
// chosen asset keeps can be corrected.
bool amountInput(UITextField& textField, NSRange range, const std::string& replacement, std::int64_t places);
// The whole text is digits with at most one "." followed by at most `places` digits ("" passes).
bool fitsPlaces(const std::string& amount, std::int64_t places);

// The stricter amount filter: the text the edit would give must be ASCII digits with at most
// one "." followed by at most `decimalNumber` digits (no "." at all when it is 0 or less).
// Besides, on an empty field a typed "." makes the text "0."; on the text "0" another amount
// (or nothing) replaces the zero, and a second "0" is refused. Those two write the field's text
// themselves, send editingChanged and answer false.
bool isValid(UITextField& textField, NSRange range, const std::string& replacement, int decimalNumber);

// The amount is a whole multiple of the step (decimal division, exact). An empty step or one
// that reads as 0 allows everything; an empty amount, or one that is not a number, fails.
bool isValidStepValue(const std::string& amount, const std::string& tickSize);

// The text the edit would give holds only ASCII digits, at most `maxLength` of them (a PIN, a
// card number). Deleting all passes.
bool digitsInput(UITextField& textField, NSRange range, const std::string& replacement, std::size_t maxLength);

// Letters-only fields (the names of the identity form). beginLetterInput, once editing has
// begun: secure entry off again (the caller switches it on when editing is asked for, so that
// the keyboard that comes up is a Latin one), every character capitalised, autocorrection on.
// letterInput, for every proposed edit: when the whole text the edit gives is letters or marks
// of any script (no other character, no length limit), the field's text becomes it in upper
// case, written by code (no event); the answer is always false.
void beginLetterInput(UITextField& textField);
bool letterInput(UITextField& textField, NSRange range, const std::string& replacement);

// The text is empty, or wholly of the type's class.
bool checkVaild(const std::string& text, StringValidType type);

} // namespace Common
