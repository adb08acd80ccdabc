#pragma once
// The currency-rate cache. (So far only the refresh the sign-in state asks for; the caches step
// adds the rates themselves and the lookup.)
#include <functional>

class CurrencyRateManager {
public:
    // Reloads every rate; sends nothing while signed out. The completion runs after success
    // and failure alike.
    static void updateCurrencyRates(std::function<void()> completion = nullptr);
};
