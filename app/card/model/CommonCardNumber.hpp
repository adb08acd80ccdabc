#pragma once
// Card numbers as the app shows them.
#include <string>

namespace Common {

// The text in groups of four characters (as a person counts them: an accented letter or an
// emoji is one) joined by two spaces, the last group holding what remains:
// "1234567890" -> "1234  5678  90". Four characters or fewer come back unchanged.
std::string formattedCardNumber(const std::string& cardNumber);

} // namespace Common
