/*
 * Stores request parameters as a vector of pairs searched linearly and turns them into text or
 * JSON. Construction and addIfNotEmpty() both go through set(), which keeps each key unique. The
 * output functions walk the pairs as stored, so their order is that of each key's first insertion.
 */
#include "app/network/Parameters.hpp"

Parameters::Parameters(std::initializer_list<Entry> entries)
{
    // A key listed twice keeps its first place and takes its last value: a=1, b=2, a=3 is stored
    // as a=3, b=2.
    for (const auto& [key, value] : entries) {
        set(key, value);
    }
}

void Parameters::set(const std::string& key, ParameterValue value)
{
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

// The pointer leads into the vector, so a later set() that adds a key may leave it dangling.
const ParameterValue* Parameters::find(const std::string& key) const
{
    for (const auto& entry : entries_) {
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

std::string parameterText(const ParameterValue& value)
{
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        return std::to_string(*number);
    }
    return std::get<bool>(value) ? "true" : "false";
}

void addIfNotEmpty(Parameters& parameters, const std::string& key, const std::optional<ParameterValue>& value)
{
    if (!value) {
        return;
    }
    // get_if gives null for an integer or a Boolean, so 0 and false pass this test and are stored.
    if (const auto* text = std::get_if<std::string>(&*value); text && text->empty()) {
        return;
    }
    parameters.set(key, *value);
}

std::string toEncryptSort(const Parameters& parameters)
{
    std::string text;
    for (const auto& [key, value] : parameters) {
        text += key + "=" + parameterText(value) + "&";
    }
    if (!text.empty()) {
        text.pop_back(); // the one separator after the last pair
    }
    return text;
}

Json toJSONValue(const Parameters& parameters)
{
    Json::Object object;
    for (const auto& [key, value] : parameters) {
        // Visiting hands Json the value in its own type, so an integer is not turned into a quoted
        // text.
        std::visit([&](const auto& v) { object.emplace_back(key, Json(v)); }, value);
    }
    return object;
}

std::string toJSON(const Parameters& parameters)
{
    return toJSONValue(parameters).dump();
}
