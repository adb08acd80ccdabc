#pragma once
// A property-list value: what user defaults, the keyed archive, the keychain's item attributes
// and the bundle's information dictionary hold. Each value keeps its kind: a Boolean is not a
// number, an integer is not a real.
#include "platform/foundation/Data.hpp"

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class PlistValue {
public:
    using Array = std::vector<PlistValue>;
    using Dictionary = std::map<std::string, PlistValue>;
    enum class Kind { null, boolean, integer, real, string, data, array, dictionary };

    PlistValue() = default;
    PlistValue(bool value) : value_(value) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    PlistValue(I value) : value_(static_cast<std::int64_t>(value)) {}
    PlistValue(double value) : value_(value) {}
    PlistValue(const char* value) : value_(std::string(value)) {}
    PlistValue(std::string_view value) : value_(std::string(value)) {}
    PlistValue(std::string value) : value_(std::move(value)) {}
    PlistValue(Data value) : value_(std::move(value)) {}
    PlistValue(Array value) : value_(std::move(value)) {}
    PlistValue(Dictionary value) : value_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The value when it is of that kind, else nullptr.
    const bool* asBool() const { return std::get_if<bool>(&value_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&value_); }
    const double* asReal() const { return std::get_if<double>(&value_); }
    const std::string* asString() const { return std::get_if<std::string>(&value_); }
    const Data* asData() const { return std::get_if<Data>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&value_); }

    // Entry of a dictionary value; nullptr when this is no dictionary or has no such key.
    const PlistValue* find(const std::string& key) const;

    // A one-line text of the value for log lines: {SSID = "Home"; n = 1}, ("a", 2), <0aff>.
    std::string description() const;

    bool operator==(const PlistValue& other) const = default;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Array, Dictionary> value_;
};
