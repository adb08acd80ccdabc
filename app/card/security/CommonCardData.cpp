/*
 * Shows a card's data after the user is verified. showCVV leads through userVerification to
 * getCVV, which asks the service and then either shows the record as it came or passes its address
 * to fetchCardData and on to showFetched. The callbacks carry copies of what they need, since they
 * run after the calling function has returned.
 */
#include "app/card/security/CommonCardData.hpp"

#include "app/card/model/CardCvvModel.hpp"
#include "app/card/security/CardDataFetch.hpp"
#include "app/card/security/CommonVerification.hpp"
#include "app/card/security/CvvSheet.hpp"
#include "app/extensions/CommonWindowToast.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"

#include <string>

namespace {

constexpr const char* kFetchedChannel = "UTGL";

void showSheet(const CardCvvModel& record)
{
    make<CvvSheet>(record)->showPopup(BasePopupView::Style::actionSheet);
}

// The fetched data with the service's balance and holder: shown, then reported back.
void showFetched(const std::string& cardId, const CardCvvModel& answered, CardCvvModel fetched)
{
    // The parameter is taken by value so that these two fields can be overwritten; the sheet and
    // the report below then carry the same merged record.
    fetched.balance = answered.balance;
    fetched.cardHolder = answered.cardHolder;
    showSheet(fetched);
    API::cardCvvUpdate(cardId, fetched).apiRequest<CommonResponse>(nullptr);
}

} // namespace

namespace Common {

void showCVV(const CardModel& card)
{
    // The code is ignored: it is empty after a biometric pass, and the sheet has had it checked
    // otherwise.
    userVerification(true, [card](const std::string&) { getCVV(card); });
}

void getCVV(const CardModel& card)
{
    showLoading();
    const std::string cardId = std::to_string(card.cardId);
    API::cardCvv(cardId).apiRequest<CardCvvModel>(
        [cardId](const APIModel<CardCvvModel>& model, std::int64_t code, const std::string&) {
            hideLoading();
            // Null for a failed request and for a success without a record, so one test covers
            // both.
            const CardCvvModel* record = isSuccess(code) ? model.asRecord() : nullptr;
            if (!record) {
                return;
            }
            if (record->url.empty() || record->channel != kFetchedChannel) {
                showSheet(*record);
                return;
            }
            // The record is copied because the pointer leads into the model, which is only a
            // reference parameter of this callback.
            fetchCardData(record->url, [cardId, answered = *record](const CardCvvModel& fetched) {
                showFetched(cardId, answered, fetched);
            });
        });
}

} // namespace Common
