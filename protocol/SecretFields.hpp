#pragma once
// The request fields whose values are secrets: passwords, e-mail and SMS codes, a card's PIN,
// CVV, number and expiry, a token, an identity document's number. No log shows their values:
// the app's request and answer lines (app/network/LogRedaction.hpp) and the server peer's
// request lines (devserver/http/RequestLog.hpp) print each as kMaskedValue, by this one list.
#include <string_view>

inline constexpr std::string_view kMaskedValue = "***";

// Whether the value of the field (or JSON key) named `key`, as written, is a secret.
bool isSecretField(std::string_view key);
