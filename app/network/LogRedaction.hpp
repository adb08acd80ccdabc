#pragma once
// Secrets never reach the log. Request and answer lines keep their shape, but the values of
// secret keys (protocol/SecretFields.hpp: passwords, codes, PIN, CVV, card number, expiry, token,
// identity document number), at any depth, print as "***". What the server receives is unchanged.
#include "app/network/Parameters.hpp"
#include "platform/foundation/Json.hpp"

#include <string>

Json redactedForLog(const Json& value);
Json redactedForLog(const Parameters& parameters);
// A token shortened for a log line: its first four characters and "…".
std::string shortenedToken(const std::string& token);
