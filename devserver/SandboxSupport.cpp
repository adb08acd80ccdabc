/*
 * Helpers the endpoints share for writing JSON text and for reading requests and records. Those
 * that read report absent or unfit input by an empty result, which the caller has to check.
 */
#include "devserver/SandboxSupport.hpp"

#include <algorithm>

namespace devserver::sandbox {

// Invalid UTF-8 is replaced in the output; by default the library would throw on it.
std::string dumped(const nlohmann::json& json)
{
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonText(const std::string& text)
{
    return dumped(nlohmann::json(text));
}

std::string bearerToken(const ReceivedRequest& request)
{
    const std::string value = request.header("Authorization").value_or("");
    const std::string prefix = "Bearer ";
    // The match is exact, including case and the one space; a shorter value or another scheme
    // gives an empty token.
    return value.compare(0, prefix.size(), prefix) == 0 ? value.substr(prefix.size()) : std::string();
}

std::string signInData(const std::string& token, std::int64_t userId)
{
    return dumped(nlohmann::json{{"token", token}, {"userId", userId}});
}

std::optional<nlohmann::json> objectArray(const std::string& text)
{
    auto json = nlohmann::json::parse(text, nullptr, false);
    // An empty array passes, as all_of holds for no elements.
    if (!json.is_array() ||
        !std::all_of(json.begin(), json.end(), [](const nlohmann::json& element) { return element.is_object(); })) {
        return std::nullopt;
    }
    return json;
}

std::string fieldText(const nlohmann::json& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end()) {
        return "";
    }
    // A value that is no string comes back as its JSON text: 5 gives "5" and null gives "null".
    return found->is_string() ? found->get<std::string>() : found->dump();
}

} // namespace devserver::sandbox
