// The demo account exchanges 10 USD into USDT from the wallet tab: the rate line, the receive
// amount, the result page, the wallet tab's balances after it, the records list, and the
// peer's balances and record read back.
#include "app/extensions/CommonNavigation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Performs one currency exchange through the interface and follows its figures from the rate line
// to the result page, the wallet tiles, the records list and the sandbox's books. The peer's
// balances are read before sign-in, so the final checks compare differences, while the screen
// checks use the demo account's fixed starting amounts. The tile helper reads the wallet page's
// views directly and therefore works only while that page is the current one.
class ExchangeJourney : public AccountJourney {
protected:
    // The wallet tab's tile of that currency, as shown.
    static std::string tile(const std::string& currency)
    {
        // If another page is current, or no tile has that title, the result is "none", so a
        // comparison fails with a readable value.
        if (auto wallet = std::dynamic_pointer_cast<WalletViewController>(Common::currentViewController())) {
            for (const auto& tile : wallet->assetsViews()) {
                if (tile->titleView()->textL()->text() == currency) {
                    return tile->amountView()->textL()->text().value_or("");
                }
            }
        }
        return "none";
    }
};

TEST_F(ExchangeJourney, ExchangeDollarsIntoUSDTFromTheWalletAndFindTheRecord)
{
    const std::string email = localServerDemoEmail();
    auto& sandbox = server->sandbox();
    const Decimal usdBefore = Decimal::fromString(*sandbox.assetBalance(email, "USD"));
    const Decimal usdtBefore = Decimal::fromString(*sandbox.assetBalance(email, "USDT"));

    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, localServerDemoPassword()));
    ASSERT_TRUE(journey->tap("Wallet"));
    ASSERT_TRUE(journey->tap("Exchange"));
    EXPECT_TRUE(journey->shows("1 USD = 1.0001 USDT")) << journey->describe();

    // The hint that identifies the field also states the USD balance, so this step depends on the
    // account starting with 320.
    ASSERT_TRUE(journey->type("10", "Available 320"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    // 10 USD at 1.0001 gives 10.001 USDT.
    EXPECT_TRUE(journey->shows("10.001")) << journey->describe();

    // This button is found by its image, not by a title.
    ASSERT_TRUE(journey->tapImage("exchange button"));
    EXPECT_TRUE(journey->shows("Success")) << journey->describe();
    EXPECT_TRUE(journey->shows("Has been exchange from USD to USDT")) << journey->describe();
    EXPECT_TRUE(journey->shows("Received 10.001 USDT")) << journey->describe();

    ASSERT_TRUE(journey->tap("Confirm"));
    // 320 - 10 leaves 310 USD, and 58.75 + 10.001 makes 68.751 USDT. These are exact texts, so
    // formatting counts here.
    EXPECT_EQ(tile("USD"), "310") << journey->describe();
    EXPECT_EQ(tile("USDT"), "68.751") << journey->describe();

    // The records list is reached through the exchange page, which has to be opened again after
    // the result page closes.
    ASSERT_TRUE(journey->tap("Exchange"));
    ASSERT_TRUE(journey->tap("Detail"));
    EXPECT_TRUE(journey->shows("10 USD converted to 10.001 USDT")) << journey->describe();

    // The same movement in the peer's books, as decimals: 10 USD out and 10.001 USDT in, with a
    // single exchange recorded.
    EXPECT_EQ(Decimal::fromString(*sandbox.assetBalance(email, "USD")), usdBefore - Decimal::fromString("10"));
    EXPECT_EQ(Decimal::fromString(*sandbox.assetBalance(email, "USDT")), usdtBefore + Decimal::fromString("10.001"));
    EXPECT_EQ(nlohmann::json::parse(sandbox.exchanges(email)).size(), 1u);
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

} // namespace
