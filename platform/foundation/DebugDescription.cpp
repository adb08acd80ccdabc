/*
 * Prints a Json tree into a single string, depth first. debugDescription() owns the string;
 * appendValue() adds one value to it and calls itself for elements and members, so the call stack
 * grows with the nesting. Texts and object keys share the same quoting.
 */
#include "platform/foundation/DebugDescription.hpp"

namespace {

void appendText(std::string& out, std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    out += '"';
    for (const char ch : text) {
        // Plain char may be signed: a UTF-8 byte above 0x7F would then be negative and pass the c
        // < 0x20 test. As unsigned, such bytes reach the output unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\0': out += "\\0"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u{";
                out += hex[c >> 4];
                out += hex[c & 0xF];
                out += '}';
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendValue(std::string& out, const Json& value)
{
    switch (value.kind()) {
    case Json::Kind::null:
        out += "nil";
        break;
    case Json::Kind::boolean:
        out += *value.asBool() ? "true" : "false";
        break;
    case Json::Kind::number:
        out += *value.numberLexeme();
        break;
    case Json::Kind::string:
        appendText(out, *value.asString());
        break;
    case Json::Kind::array: {
        out += '[';
        // Empty before the first element and ", " from then on, so none trails.
        const char* separator = "";
        for (const auto& element : *value.asArray()) {
            out += separator;
            separator = ", ";
            appendValue(out, element);
        }
        out += ']';
        break;
    }
    case Json::Kind::object: {
        const auto& members = *value.asObject();
        if (members.empty()) {
            out += "[:]";
            break;
        }
        out += '[';
        const char* separator = "";
        for (const auto& [key, member] : members) {
            out += separator;
            separator = ", ";
            appendText(out, key);
            out += ": ";
            appendValue(out, member);
        }
        out += ']';
        break;
    }
    }
}

} // namespace

std::string debugDescription(const Json& value)
{
    std::string out;
    appendValue(out, value);
    return out;
}
