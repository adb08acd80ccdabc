#pragma once
// A JSON value that keeps the exact text of its numbers.
//
// Amounts, rates and identifiers come from the server as JSON numbers ("10.50",
// 1714521600000); reading them into a double would turn "10.50" into 10.5 and large
// identifiers into 1.7e+12. So a number is held as its lexeme, exactly as it came, and is
// converted only when asked (asInt64, asDouble). Objects keep the order of their members as
// written (or as inserted); keys are unique.
//
// Parsing never throws: invalid, truncated or trailing-garbage text, nesting deeper than
// Json::maxDepth, invalid UTF-8 and lone UTF-16 surrogates in escapes give nullopt. When a key
// occurs twice in one object, the last value wins and keeps the position of the first.
//
// dump() writes compact text as the platform's JSON writer does: no blanks or line breaks,
// members in stored order, "/" written as "\/", non-ASCII characters as UTF-8 bytes (no \u
// escapes), control characters as \b \f \n \r \t or \u00xx, numbers as their lexeme.
#include "platform/foundation/Data.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class Json {
public:
    enum class Kind { null, boolean, number, string, array, object };
    using Array = std::vector<Json>;
    // Members in the order of the text or of insertion; keys unique.
    using Object = std::vector<std::pair<std::string, Json>>;

    // Deepest nesting of arrays and objects that parse accepts.
    static constexpr int maxDepth = 512;

    Json() = default; // null
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Json(I value) : value_(Number{std::to_string(value)})
    {
    }
    // Shortest text that reads back as the same double; NaN and infinities become null.
    Json(double value);
    Json(const char* value) : value_(std::string(value)) {}
    Json(std::string value) : value_(std::move(value)) {}
    Json(std::string_view value) : value_(std::string(value)) {}
    Json(Array value) : value_(std::move(value)) {}
    Json(Object value) : value_(std::move(value)) {}

    // A number given by its exact text ("10.50", "1714521600000", "1e400"). Text that is not a
    // JSON number ("+1", ".5", "1.", "0x10", "") gives null.
    static Json number(std::string lexeme);
    static Json array() { return Json(Array{}); }
    static Json object() { return Json(Object{}); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::null; }
    bool isBool() const { return kind() == Kind::boolean; }
    bool isNumber() const { return kind() == Kind::number; }
    bool isString() const { return kind() == Kind::string; }
    bool isArray() const { return kind() == Kind::array; }
    bool isObject() const { return kind() == Kind::object; }

    // The value when it is of that kind, else nullptr.
    const bool* asBool() const { return std::get_if<bool>(&value_); }
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Object* asObject() const { return std::get_if<Object>(&value_); }
    Array* asArray() { return std::get_if<Array>(&value_); }
    Object* asObject() { return std::get_if<Object>(&value_); }

    // The number's exact text, or nullptr when this is no number.
    const std::string* numberLexeme() const;
    // A number whose text is a whole decimal integer ("42", "-7", "-0") within range; nothing
    // for fractions and exponents ("1.0", "1e2"), other kinds, or values out of range.
    std::optional<std::int64_t> asInt64() const;
    // Any number; one too large for a double gives an infinity, one too small a zero.
    std::optional<double> asDouble() const;

    // Member of an object; nullptr when this is no object or has no such key.
    const Json* find(std::string_view key) const;
    Json* find(std::string_view key);
    // Member of an object: the existing one, or a null member appended. A value that is not an
    // object (null included) becomes an empty object first.
    Json& operator[](const std::string& key);
    // Removes an object member; false when there was none.
    bool erase(std::string_view key);
    // Appends to an array. A value that is not an array (null included) becomes an empty array
    // first.
    void push_back(Json value);
    // Elements of an array or members of an object; 0 for other kinds.
    std::size_t size() const;

    // Numbers compare by lexeme ("1.0" is not "1"); objects compare as sets of members, in any
    // order; arrays element by element.
    bool operator==(const Json& other) const;

    static std::optional<Json> parse(std::string_view text);
    static std::optional<Json> parse(const Data& bytes);

    std::string dump() const;

private:
    struct Number {
        std::string lexeme;
        bool operator==(const Number&) const = default;
    };
    std::variant<std::monostate, bool, Number, std::string, Array, Object> value_;
};
