#pragma once
// The currency-rate cache: the rates of every currency pair (the same for every user, so they
// stay across a sign-out). A refresh replaces the whole list when the answer is good and keeps
// it otherwise. Main thread only.
#include "app/wallet/model/CurrencyRateModel.hpp"
#include "platform/foundation/Object.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CurrencyRateManager : public NSObject {
public:
    static CurrencyRateManager& manager();

    std::vector<CurrencyRateModel> currencyRates;

    // Reloads every rate; while signed out nothing is sent. The completion runs after every
    // answer, or at once when signed out.
    static void updateCurrencyRates(std::function<void()> completion = nullptr);
    // The rate from one currency to another (exact, case-sensitive codes). From a non-empty
    // cache at once, absent when the pair is missing; from an empty one after a reload, under a
    // loading indicator on the view of the screen on display (hidden on that same view).
    static void currency(const std::string& from, const std::string& to,
                         std::function<void(const std::optional<CurrencyRateModel>&)> completion);
};
