#pragma once
// The parameter map of a request: text keys to text, integer or Boolean values, kept in the
// order the endpoint table builds them (the wire order is free; a fixed order keeps logs and
// tests deterministic). Setting a key that is present replaces its value in place.
#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

using ParameterValue = std::variant<std::string, std::int64_t, bool>;

class Parameters {
public:
    using Entry = std::pair<std::string, ParameterValue>;

    Parameters() = default;
    Parameters(std::initializer_list<Entry> entries);

    void set(const std::string& key, ParameterValue value);
    const ParameterValue* find(const std::string& key) const;
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const Parameters&) const = default;

private:
    std::vector<Entry> entries_;
};

// A value as text: a text unchanged, an integer in decimal, a Boolean as "true" or "false".
std::string parameterText(const ParameterValue& value);

// Dictionary.addIfNotEmpty(key:value:): an absent value or an empty text changes nothing;
// any other value (0 and false included) is stored, replacing an earlier one.
void addIfNotEmpty(Parameters& parameters, const std::string& key, const std::optional<ParameterValue>& value);

// Dictionary.toEncryptSort(): "key=value" pairs joined by "&", in the map's order, nothing
// escaped; the empty map gives "".
std::string toEncryptSort(const Parameters& parameters);

// The map as a JSON object (texts, integer numbers, Booleans), in its order.
Json toJSONValue(const Parameters& parameters);

// Dictionary.toJSON(): the compact JSON text of the map ("/" written as "\/").
std::string toJSON(const Parameters& parameters);
