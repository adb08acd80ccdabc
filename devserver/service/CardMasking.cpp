/*
 * Masks a card record in place, so what leaves here is the masked number and stars for the expiry.
 * A key that is absent or holds something other than a string is left as it is, and an empty
 * expiry stays empty.
 */
#include "devserver/service/CardMasking.hpp"

#include "platform/foundation/TextServices.hpp"

#include <nlohmann/json.hpp>

namespace devserver {

namespace {

constexpr std::size_t kShownFirst = 6;
constexpr std::size_t kShownLast = 4;

// The text key of the record hidden as `hidden` when it holds a text that is not empty.
void hideText(nlohmann::json& card, const char* key, const char* hidden)
{
    const auto found = card.find(key);
    if (found != card.end() && found->is_string() && !found->get<std::string>().empty()) {
        *found = hidden;
    }
}

} // namespace

std::string maskedCardNumber(const std::string& number)
{
    const auto characters = text_services::characters(number);
    const std::size_t count = characters.size();
    // Returning here also keeps count - kShownLast below, an unsigned subtraction, from wrapping
    // round.
    if (count <= kShownLast) {
        return number;
    }
    // At 13 characters three stay hidden between the ends; at 12 only two would, so the first six
    // are hidden as well.
    const std::size_t first = count > kShownFirst + kShownLast + 2 ? kShownFirst : 0;
    std::string masked;
    for (std::size_t i = 0; i < count; ++i) {
        masked += i < first || i >= count - kShownLast ? characters[i] : std::string(kHiddenDigit);
    }
    return masked;
}

void hideCardData(nlohmann::json& card)
{
    const auto number = card.find("cardNumber");
    if (number != card.end() && number->is_string()) {
        *number = maskedCardNumber(number->get<std::string>());
    }
    hideText(card, "expireMonth", "**");
    hideText(card, "expireYear", "****");
}

} // namespace devserver
