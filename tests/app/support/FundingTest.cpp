/*
 * Seeds the peer with a wallet and exchange rates, then signs in. The order matters: the account
 * is shaped by prepareAccount() first, and wallet and rates are in place before the app can ask
 * for them. A failed seeding ends the set-up before the sign-in.
 */
#include "tests/app/support/FundingTest.hpp"

#include "devserver/service/Sandbox.hpp"
#include "platform/web/RemoteImageLoader.hpp"

#include <gtest/gtest.h>

void FundingTest::SetUp()
{
    BottomSheetTest::SetUp();
    RemoteImageLoader::shared().interceptRequestsForTesting(true); // the icons stay unloaded
    prepareAccount();
    ASSERT_TRUE(server.sandbox().setAssets(
        email, R"([{"assetId":1,"balance":"250.126","currency":"USDT","decimalPlaces":2,"defaultAsset":false,)"
               R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
               R"({"assetId":2,"balance":"12.5","currency":"EUR","decimalPlaces":2,"defaultAsset":true,)"
               R"("icon":"/files/assets/EUR.png","symbol":"€","type":"FIAT_CURRENCY"},)"
               R"({"assetId":3,"balance":"30","currency":"USD","decimalPlaces":2,"defaultAsset":false,)"
               R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])"));
    ASSERT_TRUE(server.sandbox().setCurrencyRates(ratesJson()));
    signIn(email);
    drain();
}

const char* FundingTest::ratesJson()
{
    // The two directions of a pair are not exact inverses, so a conversion using the wrong one
    // shows: 100 USD is 92 EUR by its own rate, but 92.59 when divided by 1.08.
    return R"([{"currencyFrom":"USDT","currencyTo":"USD","value":"1.0002"},)"
           R"({"currencyFrom":"EUR","currencyTo":"USD","value":"1.08"},)"
           R"({"currencyFrom":"USD","currencyTo":"USDT","value":"0.9998"},)"
           R"({"currencyFrom":"USD","currencyTo":"EUR","value":"0.92"},)"
           R"({"currencyFrom":"EUR","currencyTo":"USDT","value":"1.07"}])";
}

CardModel FundingTest::card(const std::string& currency, const std::string& balance)
{
    // Each card gets id 1, so a test with several cards must set distinct ids itself.
    CardModel card;
    card.cardId = 1;
    card.currency = currency;
    card.decimalPlaces = 2;
    card.balance = balance;
    return card;
}
