// The demo account's USDT detail page and its receive-code screen as a person sees them: the
// page's balance and services, a receive code asking for 25 USDT read back from the screen's
// picture, the transfer row with a legible title, and the code's payee read back from the peer.
#include "app/account/UserManager.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "app/wallet/WalletDetailViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/QRCodeDetector.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

class WalletDetailJourney : public AccountJourney {
protected:
    // The demo account's USDT balance at the peer, as the app shows it.
    std::string peerUSDT() const
    {
        for (const auto& record : nlohmann::json::parse(server->sandbox().assets(localServerDemoEmail()))) {
            const auto asset = fromJSONText<AssetBalanceModel>(record.dump());
            if (asset->currency == "USDT") {
                return asset->balance;
            }
        }
        return "none";
    }

    // Waits until the window's loading indicator is gone. The code page draws its code on a
    // global queue, which the journey's idle probe does not see: the step that changes the code
    // ends idle while the indicator still covers the code.
    StepResult loadingEnded() const
    {
        return journey->act("wait for the loading to end", [] {
            const auto window = UIApplication::shared().keyWindow();
            const auto loading = [&] { return window && ToastCenter::shared().toastActivityView(*window) != nullptr; };
            RunLoop::main().runUntil([&] { return !loading(); }, kRealTimeBound);
            if (loading()) {
                return StepResult::failed() << "the loading indicator still shows after 10 s";
            }
            return StepResult::done();
        });
    }

    // The receive codes on the last step's picture, read.
    std::vector<ReceiveCodeRequest> codesOnLastPicture() const
    {
        std::vector<ReceiveCodeRequest> codes;
        const auto picture = UIImage::fromFile(journey->pictures().back());
        if (!picture) {
            return codes;
        }
        for (const auto& feature : graphics::detectQRCodes(*picture).value_or(std::vector<QRCodeFeature>{})) {
            if (auto code = feature.messageString ? ReceiveCode::read(*feature.messageString) : std::nullopt) {
                codes.push_back(*code);
            }
        }
        return codes;
    }
};

TEST_F(WalletDetailJourney, TheUSDTDetailPageAndAReceiveCodeFor25USDT)
{
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tap("Wallet"));

    ASSERT_TRUE(journey->tap("USDT"));
    ASSERT_TRUE(std::dynamic_pointer_cast<WalletDetailViewController>(Common::currentViewController()))
        << journey->describe();
    for (const std::string& text : {peerUSDT(), std::string("Deposit"), std::string("To Cards"), std::string("Exchange"),
                                   std::string("Withdraw")}) {
        EXPECT_TRUE(journey->shows(text)) << text << "; " << journey->describe();
    }
    ASSERT_TRUE(journey->back());

    ASSERT_TRUE(journey->tap("QR Code"));
    const auto user = UserManager::manager().user();
    ASSERT_TRUE(user);
    EXPECT_TRUE(journey->shows(user->nickname)) << journey->describe();
    EXPECT_TRUE(journey->shows("Scan it and pay me")) << journey->describe();

    ASSERT_TRUE(journey->tap("Amount Setting"));
    ASSERT_TRUE(journey->type("25", "0.00"));
    ASSERT_TRUE(journey->tap("Done")); // the keyboard's bar out of the way
    ASSERT_TRUE(journey->tap("Confirm"));
    ASSERT_TRUE(journey->tap("Currency Setting"));
    ASSERT_TRUE(journey->tap("USDT"));
    ASSERT_TRUE(loadingEnded());
    ASSERT_TRUE(journey->snapshot("the code for 25 USDT"));

    const auto codes = codesOnLastPicture();
    ASSERT_EQ(codes.size(), 1u) << "one receive code on the screen";
    EXPECT_EQ(codes[0].userId, user->id);
    EXPECT_EQ(codes[0].amount, "25");
    EXPECT_EQ(codes[0].currency, "USDT");

    ASSERT_TRUE(journey->tap("Transfer"));
    auto payee = std::dynamic_pointer_cast<TransferViewController>(Common::currentViewController());
    ASSERT_TRUE(payee) << journey->describe();
    auto bar = payee->navigationController()->navigationBar();
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->titleLabel()->textColor(), Color::text()) << "the title legible on the white bar";

    EXPECT_EQ(codes[0].userId, server->sandbox().accountId(localServerDemoEmail()))
        << "a payer scanning the code pays the demo account";
}

} // namespace
