#pragma once
// A card's data (balance, holder, full number, expiry, CVV) for its owner, shown once in the
// card-data sheet (CvvSheet). Nothing is kept: every call proves the user and asks again.
//
// showCVV(card) proves the user (Common::userVerification with biometrics first) and then runs
// getCVV(card); a user who gives up sees nothing more.
//
// getCVV(card) asks the service (API::cardCvv, under the window's indicator, hidden first
// whatever the answer). A failure shows only what the request layer shows; a success without a
// record shows nothing. A record of the channel "UTGL" (exactly so) with an address is fetched
// from that address (CardDataFetch.hpp); the sheet then shows the service's balance and holder
// with the fetched number, expiry and CVV, and the fetched values are reported back
// (API::cardCvvUpdate, whose answer is ignored). Any other record is shown as it came.
#include "app/card/model/CardModel.hpp"

namespace Common {

void showCVV(const CardModel& card);
void getCVV(const CardModel& card);

} // namespace Common
