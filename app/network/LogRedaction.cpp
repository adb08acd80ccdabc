/*
 * Copies a JSON value recursively for the log, masking members by key and leaving the input
 * untouched. A secret key hides its whole value, even an object or array, because the key is
 * checked before descending.
 */
#include "app/network/LogRedaction.hpp"

#include "protocol/SecretFields.hpp"

Json redactedForLog(const Json& value)
{
    if (const auto* object = value.asObject()) {
        Json::Object copy;
        for (const auto& [key, member] : *object) {
            copy.emplace_back(key, isSecretField(key) ? Json(kMaskedValue) : redactedForLog(member));
        }
        return copy;
    }
    if (const auto* array = value.asArray()) {
        Json::Array copy;
        for (const auto& element : *array) {
            copy.push_back(redactedForLog(element));
        }
        return copy;
    }
    // Scalars end the recursion.
    return value;
}

Json redactedForLog(const Parameters& parameters)
{
    return redactedForLog(toJSONValue(parameters));
}

std::string shortenedToken(const std::string& token)
{
    return token.size() <= 4 ? token : token.substr(0, 4) + "…";
}
