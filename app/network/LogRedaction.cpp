#include "app/network/LogRedaction.hpp"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 11> kSecretKeys = {
    "password", "oldPassword", "newPassword", "verificationCode", "newCode", "oldCode",
    "pin",      "cvv",         "cardNumber",  "token",            "documentNo",
};

bool isSecret(std::string_view key)
{
    for (auto secret : kSecretKeys) {
        if (key == secret) {
            return true;
        }
    }
    return false;
}

} // namespace

Json redactedForLog(const Json& value)
{
    if (const auto* object = value.asObject()) {
        Json::Object copy;
        for (const auto& [key, member] : *object) {
            copy.emplace_back(key, isSecret(key) ? Json("***") : redactedForLog(member));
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
