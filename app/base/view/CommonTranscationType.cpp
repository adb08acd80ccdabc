/*
 * Turns bridge messages into trade values and a trade's side into text. A voucher never results
 * from a message here.
 */
#include "app/base/view/CommonTranscationType.hpp"

std::optional<CommonTranscationType> CommonTranscationType::type(CommonBridge with)
{
    switch (with) {
    case CommonBridge::pending:
        // The flag makes rawValue return "BUY".
        return pending(true);
    case CommonBridge::buy:
        return buy();
    case CommonBridge::sell:
        return sell();
    default:
        return std::nullopt;
    }
}

std::string CommonTranscationType::rawValue() const
{
    return isBuy_ ? "BUY" : "SELL";
}

std::string CommonTranscationType::capitalized() const
{
    return isBuy_ ? "Buy" : "Sell";
}
