/*
 * Splits the number into whole characters through text_services, so a multi-byte character is
 * never cut, and rebuilds the grouped or shortened text from them.
 */
#include "app/card/model/CommonCardNumber.hpp"

#include "platform/foundation/TextServices.hpp"

std::string Common::formattedCardNumber(const std::string& cardNumber)
{
    const auto characters = text_services::characters(cardNumber);
    std::string grouped;
    // Room for the separators too: 16 characters take three gaps, 6 bytes, and 8 are set aside.
    grouped.reserve(cardNumber.size() + characters.size() / 2);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            grouped += "  ";
        }
        grouped += characters[i];
    }
    return grouped;
}

std::string Common::lastFourCharacters(const std::string& cardNumber)
{
    const auto characters = text_services::characters(cardNumber);
    std::string last;
    // The size is compared first because the unsigned subtraction would wrap for fewer than four
    // characters.
    for (std::size_t i = characters.size() > 4 ? characters.size() - 4 : 0; i < characters.size(); ++i) {
        last += characters[i];
    }
    return last;
}
