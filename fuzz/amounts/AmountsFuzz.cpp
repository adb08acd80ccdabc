// Decimal amounts as the server and the user give them: Decimal::fromString and the amount
// helpers of StringOperation.hpp (operation, scale, comparisons, currency and symbol texts).
//
// Input: one byte choosing the operation and rounding mode, one byte of scale (signed), then
// two texts separated by a line break. Properties: a decimal's text reads back as the same
// decimal and is written the same; comparisons are antisymmetric and agree with Decimal;
// addition and multiplication do not depend on the order of the operands; a rounded result has
// no more decimal places than asked, also at a server's wild scale (the second text read as a
// 64-bit integer), and re-scaling a re-scaled amount gives it back; a URL-encoded text decodes
// back to itself.
#include "app/extensions/AmountRescale.hpp"
#include "app/extensions/StringOperation.hpp"
#include "fuzz/support/FuzzCheck.hpp"
#include "fuzz/support/ScratchProcess.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/foundation/URL.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void checkDecimal(const std::string& text, std::string_view input)
{
    const Decimal value = Decimal::fromString(text);
    const std::string written = value.stringValue();
    const Decimal again = Decimal::fromString(written);
    fuzz::check(again == value, "a decimal's text reads back as the decimal", input);
    fuzz::check(again.stringValue() == written, "a decimal's text is written the same again", input);
    fuzz::check(value.isNaN() || value.significantDigitCount() <= Decimal::maxDigits, "at most 38 digits", input);
}

ComparisonResult reversed(ComparisonResult result)
{
    switch (result) {
    case ComparisonResult::orderedAscending:
        return ComparisonResult::orderedDescending;
    case ComparisonResult::orderedDescending:
        return ComparisonResult::orderedAscending;
    default:
        return result;
    }
}

std::size_t decimalPlaces(const std::string& text)
{
    const auto point = text.find('.');
    return point == std::string::npos ? 0 : text.size() - point - 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::useScratchProcess();
    const auto input = fuzz::asText(data, size);
    if (size < 2) {
        return 0;
    }
    const unsigned choice = data[0];
    const auto places = static_cast<std::int8_t>(data[1]);
    const auto texts = input.substr(2);
    const auto lineBreak = texts.find('\n');
    const std::string a(texts.substr(0, lineBreak));
    const std::string b(lineBreak == std::string_view::npos ? std::string_view() : texts.substr(lineBreak + 1));

    checkDecimal(a, input);
    checkDecimal(b, input);

    const auto order = compare(a, b);
    fuzz::check(order == reversed(compare(b, a)), "comparison is antisymmetric", input);
    fuzz::check(order == Decimal::fromString(a).compare(Decimal::fromString(b)),
                "comparison is Decimal's", input);
    fuzz::check(isBetweenIn(a, a, b) == isBetweenIn(a, b, a), "bounds in either order", input);

    const auto type = static_cast<CommonOperationType>(choice % 4);
    const auto mode = static_cast<RoundingMode>((choice >> 2) % 4);
    const std::string result = operation(a, type, b, places, mode);
    if (type == CommonOperationType::add || type == CommonOperationType::multiply) {
        fuzz::check(result == operation(b, type, a, places, mode), "the order of the operands does not matter", input);
    }
    if (result != "NaN") {
        fuzz::check(decimalPlaces(result) <= static_cast<std::size_t>(std::max<int>(places, 0)),
                    "a rounded result has at most the places asked", input);
    }
    const std::string rounded = scale(a, places);
    if (rounded != "NaN") {
        fuzz::check(decimalPlaces(rounded) <= static_cast<std::size_t>(std::max<int>(places, 0)),
                    "a scaled amount has at most the places asked", input);
    }
    operation(a, type, b, places, mode, "#,##0.00");

    // A record's decimalPlaces, any 64-bit value the server sends.
    const std::int64_t wide = integerValue(b);
    const std::string once = rescaled(a, wide);
    fuzz::check(rescaled(once, wide) == once, "re-scaling a re-scaled amount gives it back", input);
    if (once != "NaN" && wide >= 0) {
        fuzz::check(decimalPlaces(once) <= static_cast<std::size_t>(std::min<std::int64_t>(wide, 32767)),
                    "a re-scaled amount has at most the places asked", input);
    }

    currency(a);
    Common::currency(b, "--", "€");
    addSymbol(a);
    addMoneySymbol(a, b);
    toDecimalString(a);
    setMoneyNubWithType(a, static_cast<NumberFormatter::Style>(choice % 3));
    length(a);
    if (text_services::isValidUTF8(a)) {
        fuzz::check(removingPercentEncoding(urlEncoded(a)) == a, "a URL-encoded text decodes back", input);
    }
    return 0;
}
