// Depositing USDT from outside as the demo account: the deposit page from the wallet tab, the
// ERC20 network chosen in the sheet with its address read back from the step's picture, the
// address copied, and a deposit of 15 USDT arriving at it (the operator's command) that the
// wallet then shows; the address and the money read back from the peer.
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/graphics/QRCodeDetector.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/WalletTiles.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

class CryptoDepositJourney : public AccountJourney {
protected:
    // The demo account's deposit address on the network, as the peer keeps it.
    std::string peerAddress(const std::string& network) const
    {
        for (const auto& info : nlohmann::json::parse(server->sandbox().depositAddresses(localServerDemoEmail()))) {
            if (info["network"] == network) {
                return info["address"];
            }
        }
        return "none";
    }
    // The texts of the QR codes on the last step's picture.
    std::vector<std::string> codesOnLastPicture() const
    {
        std::vector<std::string> texts;
        if (const auto picture = UIImage::fromFile(journey->pictures().back())) {
            for (const auto& feature : graphics::detectQRCodes(*picture).value_or(std::vector<QRCodeFeature>{})) {
                texts.push_back(feature.messageString.value_or(""));
            }
        }
        return texts;
    }
};

TEST_F(CryptoDepositJourney, DepositUSDTOverERC20AndSeeItArriveInTheWallet)
{
    const std::string email = localServerDemoEmail();
    auto& sandbox = server->sandbox();
    const auto usdtBefore = Decimal::fromString(*sandbox.assetBalance(email, "USDT"));

    // 1. The wallet tab's Deposit: the first network with the account's own address.
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Wallet"));
    const std::string tileBefore = walletTile("USDT");
    ASSERT_TRUE(journey->tap("Deposit"));
    EXPECT_TRUE(journey->shows("USDT-Deposit")) << journey->describe();
    EXPECT_TRUE(journey->shows("USDT(TRC20)")) << journey->describe();
    const std::string trc = peerAddress("TRC20");
    EXPECT_TRUE(journey->shows(trc)) << trc << "; " << journey->describe();

    // 2. The network row opens the sheet on TRC20; ERC20 and Confirm put its address on the card.
    ASSERT_TRUE(journey->tap("TRC20"));
    EXPECT_TRUE(journey->shows("BEP20")) << journey->describe();
    ASSERT_TRUE(journey->tap("ERC20"));
    ASSERT_TRUE(journey->tap("Confirm"));
    const std::string erc = peerAddress("ERC20");
    EXPECT_TRUE(journey->shows("USDT(ERC20)")) << journey->describe();
    EXPECT_TRUE(journey->shows(erc)) << erc << "; " << journey->describe();
    EXPECT_EQ(codesOnLastPicture(), std::vector<std::string>{erc});

    // 3. The address row's copy button (the upper of the two copy images).
    ASSERT_TRUE(journey->act("tap the address row's copy button", [&] {
        auto buttons = findAll<UIButton>(UIApplication::shared().keyWindow(), [](const UIButton& button) {
            const auto image = button.image(UIControlState::normal);
            return image && image->name() == "icon_copy" && !button.isHidden();
        });
        if (buttons.size() != 2) {
            return StepResult::failed() << "two copy buttons, not " << buttons.size();
        }
        const auto top = [&](const std::shared_ptr<UIButton>& button) {
            return button->convertPoint({0, 0}, nullptr).y;
        };
        std::sort(buttons.begin(), buttons.end(), [&](const auto& a, const auto& b) { return top(a) < top(b); });
        synthetic_touches::tap(buttons.front());
        return StepResult::done();
    }));
    EXPECT_TRUE(journey->saw("Copied to clipboard!")) << journey->describe();
    EXPECT_EQ(UIPasteboard::general().string(), erc);

    // 4. 15 USDT arrive at that address; back on the wallet tab the USDT tile is 15 higher.
    ASSERT_TRUE(journey->act("15 USDT arrive at the ERC20 address", [&] {
        const std::string answer = sandbox.operatorCommand("deposit " + erc + " 15");
        if (answer.starts_with("error: ")) {
            return StepResult::failed() << answer;
        }
        return StepResult::done();
    }));
    ASSERT_TRUE(journey->back());
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
    EXPECT_EQ(Decimal::fromString(walletTile("USDT")), Decimal::fromString(tileBefore) + Decimal::fromString("15"))
        << journey->describe();

    // 5. The peer's word: the copied address is the account's ERC20 one, and the money with its row.
    EXPECT_EQ(UIPasteboard::general().string(), peerAddress("ERC20"));
    const auto usdtAfter = Decimal::fromString(*sandbox.assetBalance(email, "USDT"));
    EXPECT_EQ(usdtAfter, usdtBefore + Decimal::fromString("15"));
    std::int64_t usdtId = 0;
    for (const auto& asset : nlohmann::json::parse(sandbox.assets(email))) {
        if (asset["currency"] == "USDT") {
            usdtId = asset["assetId"];
        }
    }
    const auto now = sandbox.now() / 1000;
    const std::time_t seconds = now;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char month[8];
    std::strftime(month, sizeof month, "%Y-%m", &utc);
    const auto rows = nlohmann::json::parse(sandbox.fundFlows().page(email, usdtId, month, "TOPUP"))["list"];
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0]["title"], "Deposit from ERC20");
    EXPECT_EQ(Decimal::fromString(rows[0]["amount"].get<std::string>()), Decimal::fromString("15"));
    EXPECT_EQ(Decimal::fromString(rows[0]["amountRemain"].get<std::string>()), usdtAfter);
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

} // namespace
