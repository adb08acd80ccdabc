/*
 * Builds the script for a call into the page: JSON encoding does the quoting of the argument, and
 * one pass over its bytes then escapes the two separators.
 */
#include "app/shell/web/PageCall.hpp"

#include "platform/foundation/Json.hpp"

std::string javaScriptStringLiteral(const std::string& text)
{
    // UTF-8 never starts a character inside another one's bytes, so these byte runs are
    // exactly the two line separators.
    static const std::string lineSeparator = "\xE2\x80\xA8";
    static const std::string paragraphSeparator = "\xE2\x80\xA9";
    std::string json = Json(text).dump();
    std::string literal;
    literal.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        // Near the end compare takes the fewer bytes left, which cannot equal a three-byte
        // separator.
        if (json.compare(i, 3, lineSeparator) == 0) {
            literal += "\\u2028";
            // Together with the loop's ++i this passes all three bytes.
            i += 2;
        } else if (json.compare(i, 3, paragraphSeparator) == 0) {
            literal += "\\u2029";
            i += 2;
        } else {
            literal += json[i];
        }
    }
    return literal;
}

std::string pageCall(const std::string& name, const std::optional<std::string>& argument)
{
    if (!argument) {
        return name + "()";
    }
    return name + "(" + javaScriptStringLiteral(*argument) + ")";
}
