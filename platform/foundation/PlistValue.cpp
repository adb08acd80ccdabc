/*
 * Reads a property-list value: looks up a dictionary entry and renders a value of some kind as one
 * line of text. Rendering recurses through arrays and dictionaries, so nested values are written
 * by the same switch as the outer one.
 */
#include "platform/foundation/PlistValue.hpp"

#include <cstdio>

const PlistValue* PlistValue::find(const std::string& key) const
{
    const auto* dictionary = asDictionary();
    if (!dictionary) {
        return nullptr;
    }
    auto it = dictionary->find(key);
    return it == dictionary->end() ? nullptr : &it->second;
}

std::string PlistValue::description() const
{
    // kind() is the variant's index cast to Kind, so the enumerators must stay in the order of the
    // variant's alternatives. Each case relies on this when it dereferences its accessor without a
    // null check.
    switch (kind()) {
    case Kind::null:
        return "(null)";
    case Kind::boolean:
        return *asBool() ? "1" : "0";
    case Kind::integer:
        return std::to_string(*asInteger());
    case Kind::real: {
        char text[32];
        std::snprintf(text, sizeof text, "%g", *asReal());
        return text;
    }
    case Kind::string:
        return "\"" + *asString() + "\"";
    case Kind::data: {
        static constexpr char digits[] = "0123456789abcdef";
        std::string text = "<";
        for (auto byte : *asData()) {
            // High half first: byte 0x0a gives "0", then "a".
            text += digits[byte >> 4];
            text += digits[byte & 0x0f];
        }
        return text + ">";
    }
    case Kind::array: {
        std::string text = "(";
        for (const auto& element : *asArray()) {
            // Only the opening bracket is there before the first element, so a size above 1 means
            // a separator is due.
            text += (text.size() > 1 ? ", " : "") + element.description();
        }
        return text + ")";
    }
    case Kind::dictionary: {
        std::string text = "{";
        for (const auto& [key, element] : *asDictionary()) {
            text += (text.size() > 1 ? "; " : "") + key + " = " + element.description();
        }
        return text + "}";
    }
    }
    return "";
}
