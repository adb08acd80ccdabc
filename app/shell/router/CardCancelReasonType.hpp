#pragma once
// Why a card is cancelled: the raw value is what the server is sent, descrption() the label of
// the reason sheet (in the app's current language). The sheet lists allCases() in this order.
#include "app/resources/R.hpp"
#include "platform/foundation/RawEnum.hpp"

#include <string>
#include <string_view>

enum class CardCancelReasonType { lost, stolen, damaged, expired, other };

template <>
struct RawValues<CardCancelReasonType> {
    static constexpr std::pair<CardCancelReasonType, std::string_view> table[] = {
        {CardCancelReasonType::lost, "LOST"},
        {CardCancelReasonType::stolen, "STOLEN"},
        {CardCancelReasonType::damaged, "DAMAGED"},
        {CardCancelReasonType::expired, "EXPIRED"},
        {CardCancelReasonType::other, "OTHER"},
    };
};

inline std::string descrption(CardCancelReasonType type)
{
    switch (type) {
    case CardCancelReasonType::lost:
        return RS::card_Cancel_Reason_Lost();
    case CardCancelReasonType::stolen:
        return RS::card_Cancel_Reason_Stolen();
    case CardCancelReasonType::damaged:
        return RS::card_Cancel_Reason_Damaged();
    case CardCancelReasonType::expired:
        return RS::card_Cancel_Reason_Expired();
    case CardCancelReasonType::other:
        return RS::card_Cancel_Reason_Other();
    }
    return {};
}
