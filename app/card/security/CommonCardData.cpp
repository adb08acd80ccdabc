#include "app/card/security/CommonCardData.hpp"

#include "app/card/security/CommonVerification.hpp"

namespace Common {

void showCVV(const CardModel&)
{
    // Once the user is proven, the card's data are fetched and shown (card security feature).
    userVerification(true, [](const std::string&) {});
}

} // namespace Common
