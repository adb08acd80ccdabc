// Withdrawing USDT to an outside address as the demo account: the address, the network sheet,
// the amount with its fee, the e-mail code (the device cannot run the biometric check), the
// result page and the wallet after it; the withdraw read back from the peer.
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/WalletTiles.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

class CryptoWithdrawJourney : public AccountJourney {};

TEST_F(CryptoWithdrawJourney, WithdrawUSDTOverERC20BehindTheEmailCode)
{
    const std::string email = localServerDemoEmail();
    auto& sandbox = server->sandbox();
    const auto usdtBefore = Decimal::fromString(*sandbox.assetBalance(email, "USDT"));

    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, localServerDemoPassword()));
    ASSERT_TRUE(journey->tap("Wallet"));
    const std::string tileBefore = walletTile("USDT");
    ASSERT_TRUE(journey->tap("USDT"));
    ASSERT_TRUE(journey->tap("Withdraw")); // the asset's detail page
    EXPECT_TRUE(journey->shows("Withdraw USDT")) << journey->describe();

    ASSERT_TRUE(journey->type("ADDR-1", "Select your address"));
    EXPECT_TRUE(journey->shows("TRC20")) << "the first network; " << journey->describe();
    ASSERT_TRUE(journey->tap("TRC20"));
    EXPECT_TRUE(journey->shows("ERC20")) << journey->describe();
    ASSERT_TRUE(journey->tap("ERC20"));
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->shows("ERC20")) << journey->describe();

    ASSERT_TRUE(journey->type("20", "Amount"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    EXPECT_TRUE(journey->shows("0.06 USDT")) << journey->describe();
    EXPECT_TRUE(journey->shows("19.94 USDT")) << journey->describe();

    ASSERT_TRUE(journey->tap("Withdraw"));
    EXPECT_TRUE(journey->saw("Face ID is not supported on this device")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(email)));
    EXPECT_TRUE(journey->shows("Withdraw has been successful")) << journey->describe();

    ASSERT_TRUE(journey->tap("Confirm"));
    if (!journey->shows("Wallet")) {
        ASSERT_TRUE(journey->back());
    }
    EXPECT_EQ(Decimal::fromString(walletTile("USDT")), Decimal::fromString(tileBefore) - Decimal::fromString("20"))
        << journey->describe();

    EXPECT_EQ(Decimal::fromString(*sandbox.assetBalance(email, "USDT")), usdtBefore - Decimal::fromString("20"));
    const auto withdraws = nlohmann::json::parse(sandbox.cryptoWithdraws(email));
    ASSERT_EQ(withdraws.size(), 1u);
    EXPECT_EQ(withdraws[0]["address"], "ADDR-1");
    EXPECT_EQ(withdraws[0]["network"], "ERC20");
    EXPECT_EQ(withdraws[0]["receiveAmount"], "19.94");
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

} // namespace
