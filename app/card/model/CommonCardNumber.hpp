#pragma once
// Card numbers as the app shows them.
#include <string>

namespace Common {

// The text in groups of four characters (as a person counts them: an accented letter or an
// emoji is one) joined by two spaces, the last group holding what remains:
// "1234567890" -> "1234  5678  90". Four characters or fewer come back unchanged.
std::string formattedCardNumber(const std::string& cardNumber);

} // namespace Common

namespace Common {

// The last four characters of the number as the server sent it (counted as formattedCardNumber
// counts them); the whole text when it is shorter: "5288001122334321" -> "4321", "123" -> "123".
std::string lastFourCharacters(const std::string& cardNumber);

} // namespace Common
