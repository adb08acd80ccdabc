#pragma once
// The side and stage of a trade as a web page reports it: a buy, a sell, or a pending or voucher
// entry of either side (the flag: true for the buy side). It gives the buy/sell badge
// (EdgeLabel::label) its text and colours.
//
//     auto type = CommonTranscationType::pending(false); // a pending sell
//     type.isBuy();        // false
//     type.rawValue();     // "SELL": only the side, never the stage
#include "app/shell/web/CommonBridge.hpp"

#include <optional>
#include <string>

class CommonTranscationType {
public:
    enum class Case { pending, voucher, buy, sell };

    static CommonTranscationType pending(bool isBuy) { return {Case::pending, isBuy}; }
    static CommonTranscationType voucher(bool isBuy) { return {Case::voucher, isBuy}; }
    static CommonTranscationType buy() { return {Case::buy, true}; }
    static CommonTranscationType sell() { return {Case::sell, false}; }

    // The value for a bridge message: "pending" is a pending buy, "buy" and "sell" themselves,
    // every other message none.
    static std::optional<CommonTranscationType> type(CommonBridge with);

    Case kind() const { return case_; }
    bool isBuy() const { return isBuy_; }
    bool isPending() const { return case_ == Case::pending; }
    bool isVoucher() const { return case_ == Case::voucher; }
    // "BUY" or "SELL".
    std::string rawValue() const;
    // "Buy" or "Sell".
    std::string capitalized() const;

    // Same case, and for pending and voucher the same side (buy and sell carry a fixed side).
    bool operator==(const CommonTranscationType&) const = default;

private:
    CommonTranscationType(Case kind, bool isBuy) : case_(kind), isBuy_(isBuy) {}

    Case case_;
    bool isBuy_;
};
