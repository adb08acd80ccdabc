#pragma once
// What the card list and the card's detail show of a card's data: enough for its face and its
// "ending 1234", never what lets someone pay with it. The whole number and the expiry come only
// from the proven card-data route (GET "/card/cvv", SandboxCardSecrets.hpp).
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace devserver {

inline constexpr const char* kHiddenDigit = "*";

// The number with its first six and last four characters kept and the rest hidden, one "*" a
// character: "4000123412341234" -> "400012******1234". A number of twelve characters or fewer
// keeps its last four alone ("12345678" -> "****5678"); four or fewer come back as they are.
std::string maskedCardNumber(const std::string& number);

// The card record (as the card list carries it) with its "cardNumber" masked and its
// "expireMonth" and "expireYear" hidden ("**", "****") where they are set; nothing else changes.
void hideCardData(nlohmann::json& card);

} // namespace devserver
