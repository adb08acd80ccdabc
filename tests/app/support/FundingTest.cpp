#include "tests/app/support/FundingTest.hpp"

#include "app/popup/BasePopupViewGroup.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/device/RemoteImageLoader.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <gtest/gtest.h>

void FundingTest::SetUp()
{
    ScreenTest::SetUp();
    auto delegate = std::make_shared<UIApplicationDelegate>();
    delegate->window = window;
    UIApplication::shared().setDelegate(delegate);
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
    return R"([{"currencyFrom":"USDT","currencyTo":"USD","value":"1.0002"},)"
           R"({"currencyFrom":"EUR","currencyTo":"USD","value":"1.08"},)"
           R"({"currencyFrom":"USD","currencyTo":"USDT","value":"0.9998"},)"
           R"({"currencyFrom":"USD","currencyTo":"EUR","value":"0.92"},)"
           R"({"currencyFrom":"EUR","currencyTo":"USDT","value":"1.07"}])";
}

std::shared_ptr<BasePopupView> FundingTest::popupOnScreen()
{
    auto queue = BasePopupViewGroup::shared().views();
    return queue.empty() || !queue.front()->window() ? nullptr : queue.front();
}

std::shared_ptr<UITableView> FundingTest::sheetTable()
{
    auto popup = popupOnScreen();
    return popup ? find<UITableView>(popup) : nullptr;
}

bool FundingTest::isMarked(int row)
{
    auto table = sheetTable();
    auto cell = table ? table->cellForRow({.section = 0, .row = row}) : nullptr;
    return cell && find<UIImageView>(cell, [](const UIImageView& view) {
                       return view.image() && view.image()->name() == "icon_checkmark";
                   }) != nullptr;
}

std::optional<int> FundingTest::markedRow()
{
    auto table = sheetTable();
    for (int row = 0; table && row < table->numberOfRows(0); ++row) {
        if (isMarked(row)) {
            return row;
        }
    }
    return std::nullopt;
}

void FundingTest::pickRow(int row)
{
    list_drivers::tapRow(sheetTable(), {.section = 0, .row = row});
    drain();
}

void FundingTest::tapBackdrop()
{
    synthetic_touches::tapAt(window, {10, 20});
    drain();
}

CardModel FundingTest::card(const std::string& currency, const std::string& balance)
{
    CardModel card;
    card.cardId = 1;
    card.currency = currency;
    card.balance = balance;
    return card;
}
