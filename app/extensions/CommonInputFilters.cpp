/*
 * Decides whether an edit may go into a text field and whether a finished text fits a format. The
 * edit filters build the text that the edit would produce and test that whole text, not just the
 * typed part, so pasting and replacing a selection follow the same rules as typing. Two of them,
 * isValid and letterInput, may also write the field themselves and then answer false. The pattern
 * checks go through wholly, which demands a match from the first character to the last.
 */
#include "app/extensions/CommonInputFilters.hpp"

#include "app/extensions/StringOperation.hpp"
#include "platform/foundation/RegularExpression.hpp"
#include "protocol/PasswordRule.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using Options = NSRegularExpression::Options;

// The function-local static compiles the pattern on the first call and keeps it for later ones, as
// the two patterns below do.
const std::optional<NSRegularExpression>& emailPattern()
{
    static const auto pattern = NSRegularExpression::make(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})",
                                                          Options{.caseInsensitive = true});
    return pattern;
}

// Digits with at most one "." anywhere among them.
const std::optional<NSRegularExpression>& amountCharacters()
{
    static const auto pattern = NSRegularExpression::make(R"([0-9]*\.?[0-9]*)");
    return pattern;
}

// The integer reading of a quotient: optional white space, an optional sign, digits, the end.
const std::optional<NSRegularExpression>& integerText()
{
    static const auto pattern = NSRegularExpression::make(R"(\s*[+-]?[0-9]+)");
    return pattern;
}

// A pattern that did not compile matches nothing, so the check answers false instead of letting
// the text through.
bool wholly(const std::optional<NSRegularExpression>& pattern, std::string_view text)
{
    return pattern && pattern->matchesWhole(text);
}

// An amount as the field may hold it: digits, and with decimal places a "." followed by at
// most that many digits.
bool isAmountText(std::string_view text, int decimalNumber)
{
    // Without decimal places even a trailing point is refused: "12" passes, "12." does not.
    if (decimalNumber <= 0) {
        return wholly(NSRegularExpression::make("[0-9]*"), text);
    }
    // The pattern depends on the number of places, so it is built for each call. With 2 places "",
    // "1.", ".5" and "1.25" pass, while "1.255" fails.
    return wholly(NSRegularExpression::make("[0-9]*(\\.[0-9]{0," + std::to_string(decimalNumber) + "})?"), text);
}

// Writes the field's text as if typed: observers see editingChanged.
void setTextAsTyped(UITextField& field, const std::string& text)
{
    field.setText(text);
    field.sendActions(UIControlEvents::editingChanged);
}

} // namespace

bool Common::validateEmail(const std::string& text)
{
    return wholly(emailPattern(), text);
}

bool Common::validatePwd(const std::string& text)
{
    return followsPasswordRule(text);
}

// The outcome is what counts: typing "." after "12" gives "12." and passes, typing it after "1.2"
// gives "1.2." and fails.
bool Common::amountInput(UITextField& textField, NSRange range, const std::string& replacement)
{
    const std::string text = textField.text().value_or("");
    return wholly(amountCharacters(), text_services::replacingCharacters(text, range, replacement));
}

// Switching from an asset with four places to one with two can leave "1.2345" in the field.
// Removing the 5 gives "1.234", which fitsPlaces refuses for 2 places, so deletions are held only
// to the looser pattern.
bool Common::amountInput(UITextField& textField, NSRange range, const std::string& replacement, std::int64_t places)
{
    const std::string next = text_services::replacingCharacters(textField.text().value_or(""), range, replacement);
    if (replacement.empty()) {
        return wholly(amountCharacters(), next); // a deletion never gets stuck on too many places
    }
    return fitsPlaces(next, places);
}

bool Common::fitsPlaces(const std::string& amount, std::int64_t places)
{
    // Clamping comes before the narrowing to int, so a huge count cannot wrap round to a small or
    // negative one. Negative counts act as 0, and counts above 64 act as 64.
    return isAmountText(amount, static_cast<int>(std::clamp<std::int64_t>(places, 0, 64)));
}

bool Common::digitsInput(UITextField& textField, NSRange range, const std::string& replacement, std::size_t maxLength)
{
    const std::string text = text_services::replacingCharacters(textField.text().value_or(""), range, replacement);
    // size() counts bytes, which equals the number of digits whenever the second test holds, since
    // ASCII digits take one byte each. A full field still takes a replacement: with a maximum of
    // 4, pasting "99" over the middle of "1234" gives "1994".
    return text.size() <= maxLength && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Common::beginLetterInput(UITextField& textField)
{
    textField.setSecureTextEntry(false);
    textField.autocapitalizationType = UITextAutocapitalizationType::allCharacters;
    textField.autocorrectionType = UITextAutocorrectionType::yes;
}

bool Common::letterInput(UITextField& textField, NSRange range, const std::string& replacement)
{
    const std::string text = text_services::replacingCharacters(textField.text().value_or(""), range, replacement);
    if (text_services::isAllLetters(text)) {
        textField.setText(uppercased(text));
    }
    // The field already holds the new text, so answering true would have the edit applied a second
    // time. With "JO" in the field, typing "e" writes "JOE"; a refused edit leaves "JO" as it was.
    return false;
}

bool Common::isValid(UITextField& textField, NSRange range, const std::string& replacement, int decimalNumber)
{
    const std::string text = textField.text().value_or("");
    // This test must precede the empty-field case, which would otherwise write "0." into a field
    // that takes no decimals.
    if (decimalNumber <= 0 && replacement == ".") {
        return false;
    }
    if (text.empty() && replacement == ".") {
        setTextAsTyped(textField, "0.");
        return false;
    }
    if (text == "0" && replacement != "0" && replacement != ".") {
        // What is typed or pasted over a lone zero replaces it, when it is an amount itself.
        if (isAmountText(replacement, decimalNumber)) {
            // The range is not consulted: typing 5 before or after the zero gives "5" either way.
            // Deleting the zero also passes through here, because an empty replacement counts as
            // an amount, and leaves the field empty.
            setTextAsTyped(textField, replacement);
        }
        return false;
    }
    // Texts with a point are exempt, so "0.5" can still grow to "0.50" when the places allow it.
    if (text.starts_with('0') && text.find('.') == std::string::npos && replacement == "0") {
        return false; // no second leading zero
    }
    const std::string next = text_services::replacingCharacters(text, range, replacement);
    if (replacement.empty()) {
        // A deletion never gets stuck on a text that already had too many places.
        return wholly(amountCharacters(), next);
    }
    return isAmountText(next, decimalNumber);
}

bool Common::isValidStepValue(const std::string& amount, const std::string& tickSize)
{
    // A step that reads as zero leaves here, before it could become a divisor below.
    if (tickSize.empty() || floatValue(tickSize) == 0) {
        return true;
    }
    if (amount.empty()) {
        return false;
    }
    // The amount fits when the quotient has no fraction. With a step of 0.5, 1.5 gives 3 and
    // passes, while 1.2 gives 2.4 and fails at the point.
    return wholly(integerText(), operation(amount, CommonOperationType::division, tickSize));
}

bool Common::checkVaild(const std::string& text, StringValidType type)
{
    if (text.empty()) {
        return true;
    }
    // All patterns are compiled together on the first call with a non-empty text. Slot i holds the
    // pattern of table row i.
    static const auto patterns = [] {
        std::array<std::optional<NSRegularExpression>, std::size(RawValues<StringValidType>::table)> compiled;
        for (std::size_t i = 0; i < compiled.size(); ++i) {
            compiled[i] = NSRegularExpression::make(RawValues<StringValidType>::table[i].second);
        }
        return compiled;
    }();
    // The type's numeric value is used as the index, so the table's rows must stand in enumerator
    // order, counted from 0 without gaps. A new type needs its row at the matching position.
    return wholly(patterns[static_cast<std::size_t>(type)], text);
}
