/*
 * Converts single JSON values to and from C++ scalars and picks the value a record's field is read
 * from. A reader assigns its output only when the conversion succeeds and returns whether it did,
 * so a refused value leaves the field's default standing. Integers take one path through 64 bits,
 * and the calling template then checks the range of the narrower type.
 */
#include "platform/foundation/JsonMapping.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// True when the number's text has a non-zero digit before any exponent: "0.0" and "-0e5" are
// zero, "1e-400" is not (though a double would round it to zero).
bool isNonZeroNumber(const std::string& lexeme)
{
    for (const char c : lexeme) {
        if (c == 'e' || c == 'E') {
            break;
        }
        if (c >= '1' && c <= '9') {
            return true;
        }
    }
    return false;
}

// "42", "-7", "007": an optional minus and decimal digits, nothing else.
std::optional<std::int64_t> integerFromText(const std::string& text)
{
    const auto* begin = text.data();
    const auto* end = begin + text.size();
    const auto digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // Parses the whole text, minus included: "-9223372036854775808" fits, while its digits alone
    // would overflow. A value out of range sets an error and gives nothing instead of wrapping.
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

namespace json_mapping {

bool readJsonValue(const Json& json, std::string& out)
{
    if (const auto* text = json.asString()) {
        out = *text;
        return true;
    }
    if (const auto* lexeme = json.numberLexeme()) {
        out = *lexeme;
        return true;
    }
    return false;
}

bool readJsonValue(const Json& json, bool& out)
{
    if (const auto* value = json.asBool()) {
        out = *value;
        return true;
    }
    if (const auto* lexeme = json.numberLexeme()) {
        out = isNonZeroNumber(*lexeme);
        return true;
    }
    if (const auto* text = json.asString()) {
        // The match is exact, so "TRUE" or an empty text falls through to false and leaves the
        // output untouched.
        if (*text == "true" || *text == "1") {
            out = true;
            return true;
        }
        if (*text == "false" || *text == "0") {
            out = false;
            return true;
        }
    }
    return false;
}

bool readJsonValue(const Json& json, double& out)
{
    std::optional<double> value;
    if (json.isNumber()) {
        value = json.asDouble();
    } else if (const auto* text = json.asString()) {
        // Text outside the JSON number grammar, such as "+1" or " 1", becomes a null Json here,
        // whose asDouble is empty.
        value = Json::number(*text).asDouble();
    }
    // "1e400" arrives as infinity and is refused; "1e-400" arrives as zero and is accepted.
    if (!value || !std::isfinite(*value)) {
        return false;
    }
    out = *value;
    return true;
}

bool readJsonValue(const Json& json, Json& out)
{
    out = json;
    return true;
}

std::optional<std::int64_t> integerValue(const Json& json)
{
    if (json.isNumber()) {
        return json.asInt64();
    }
    if (const auto* text = json.asString()) {
        return integerFromText(*text);
    }
    return std::nullopt;
}

Json writeJsonValue(const std::string& value)
{
    return Json(value);
}

Json writeJsonValue(bool value)
{
    return Json(value);
}

Json writeJsonValue(double value)
{
    return Json(value);
}

Json writeJsonValue(const Json& value)
{
    return value;
}

const Json* lookUp(const Json& object, std::string_view key, const Alias* aliases, std::size_t aliasCount)
{
    const auto* value = object.find(key);
    // A null under the own key does not end the search, but the pointer is kept for the final
    // return.
    if (value && !value->isNull()) {
        return value;
    }
    for (std::size_t i = 0; i < aliasCount; ++i) {
        if (aliases[i].field != key) {
            continue;
        }
        const auto* aliased = object.find(aliases[i].key);
        if (aliased && !aliased->isNull()) {
            return aliased;
        }
    }
    // Returning the null lets a Json field store it, while the scalar readers refuse it. The
    // pointer refers into the object passed in.
    return value; // the own key's null, or nothing
}

} // namespace json_mapping
