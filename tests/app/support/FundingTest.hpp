#pragma once
// The fixture of the card funding views: a sheet test (remote pictures are held by the image
// loader, never fetched) signed in as an account whose wallet and rates the peer serves:
// - assets USDT (id 1, "250.126", 2 places: "250.13" once mapped), EUR (id 2, "12.5", the
//   default) and USD (id 3, "30");
// - rates USDT->USD 1.0002, EUR->USD 1.08, USD->USDT 0.9998, USD->EUR 0.92, EUR->USDT 1.07,
//   and on purpose none from USD to USD.
#include "app/card/model/CardModel.hpp"
#include "tests/app/support/BottomSheetTest.hpp"

#include <string>

class FundingTest : public BottomSheetTest {
protected:
    void SetUp() override;
    // Runs before the account's wallet is seeded and it signs in: a fixture shapes the account.
    virtual void prepareAccount() {}

    // The rates above, as the peer sends them.
    static const char* ratesJson();
    // A card of the account in that currency with that balance, keeping 2 decimal places.
    static CardModel card(const std::string& currency, const std::string& balance);

    std::string email = "ann@example.com";
};
