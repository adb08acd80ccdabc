#pragma once
// The card's data (number, holder, expiry, CVV, balance) for its owner, after the user has been
// proven (Common::userVerification with biometrics first). So far the verification alone: the
// fetch and the card-data sheet come with the card security feature.
#include "app/card/model/CardModel.hpp"

namespace Common {

void showCVV(const CardModel& card);

} // namespace Common
