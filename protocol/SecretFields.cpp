#include "protocol/SecretFields.hpp"

#include <algorithm>
#include <array>

namespace {

// The card's data go under either of two keys for the CVV and each half of the expiry.
constexpr std::array<std::string_view, 17> kSecretKeys = {
    "password",    "oldPassword", "newPassword", "verificationCode", "newCode",    "oldCode",
    "pin",         "cvv",         "cardNumber",  "token",            "documentNo", "cardCvv",
    "securityCode", "expireMonth", "expiryMonth", "expireYear",      "expiryYear",
};

} // namespace

bool isSecretField(std::string_view key)
{
    return std::find(kSecretKeys.begin(), kSecretKeys.end(), key) != kSecretKeys.end();
}
