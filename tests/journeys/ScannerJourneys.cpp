// Paying a receive code with the camera as the demo account: Bob's code for 5 USD in front of
// the camera, the wallet tab's scan button, the confirmation behind the e-mail code, the wallet
// after it, then a code of plain text shown as written; the money read back from the peer.
#include "app/base/ImageTextView.hpp"
#include "app/extensions/CommonImage.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/wallet/ReceiveCode.hpp"
#include "app/wallet/ScanViewController.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/AVCaptureDevice.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/web/ScriptedWebEngine.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/WalletTiles.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kScannedPayee = "bob@example.com";

class ScannerJourney : public AccountJourney {
protected:
    // The wallet tab's USD tile, as shown.
    static std::string usdTile() { return walletTile("USD"); }

    // Waits until the scanner has made way for what the code opens. The camera starts, and reads
    // the picture in view, on a global queue, which the journey's idle probe does not see: the
    // tap on the scan button can end idle before the camera has read anything.
    StepResult codeRead() const
    {
        return journey->act("wait for the camera to read the code", [] {
            const auto scanning = [] {
                return std::dynamic_pointer_cast<ScanViewController>(Common::currentViewController()) != nullptr;
            };
            RunLoop::main().runUntil([&] { return !scanning(); }, kRealTimeBound);
            if (scanning()) {
                return StepResult::failed() << "the scanner still shows after 10 s";
            }
            return StepResult::done();
        });
    }
};

TEST_F(ScannerJourney, PayBobsReceiveCodeWithTheCamera)
{
    const std::string email = localServerDemoEmail();
    auto& sandbox = server->sandbox();
    const auto bobId = sandbox.accountId(kScannedPayee);
    const auto usdBefore = Decimal::fromString(*sandbox.assetBalance(email, "USD"));
    const auto bobBefore = Decimal::fromString(*sandbox.assetBalance(kScannedPayee, "USD"));

    AVCaptureDevice::setAuthorizationStatusForTesting(AVAuthorizationStatus::authorized);
    AVCaptureDevice::setPictureForTesting(Common::qrcode(*ReceiveCode::write(bobId, "5", "USD")));
    ASSERT_TRUE(journey->snapshot("Bob's receive code in front of the camera"));

    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, localServerDemoPassword()));
    ASSERT_TRUE(journey->tap("Wallet"));
    const std::string usdShown = usdTile();

    ASSERT_TRUE(journey->tapImage("icon_wallet_scan"));
    ASSERT_TRUE(codeRead());
    EXPECT_TRUE(journey->shows("Bob(" + std::to_string(bobId) + ")")) << journey->describe();
    EXPECT_TRUE(journey->shows("5")) << journey->describe();
    EXPECT_TRUE(journey->shows("USD")) << journey->describe();

    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->saw("Face ID is not supported on this device")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(email)));
    EXPECT_TRUE(journey->shows("Success")) << journey->describe();

    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_EQ(Decimal::fromString(usdTile()), Decimal::fromString(usdShown) - Decimal::fromString("5"))
        << journey->describe();

    AVCaptureDevice::setPictureForTesting(Common::qrcode("hello <b>x</b>"));
    ASSERT_TRUE(journey->tapImage("icon_wallet_scan"));
    ASSERT_TRUE(codeRead());
    auto page = std::dynamic_pointer_cast<WebViewController>(Common::currentViewController());
    ASSERT_TRUE(page) << journey->describe();
    const auto engine = ScriptedWebEngine::of(*page->webview());
    ASSERT_TRUE(engine);
    const auto& loads = engine->loads();
    ASSERT_FALSE(loads.empty());
    EXPECT_NE(loads.back().html.find("hello &lt;b&gt;x&lt;/b&gt;"), std::string::npos) << "shown as written";
    AVCaptureDevice::setPictureForTesting(nullptr);

    EXPECT_EQ(Decimal::fromString(*sandbox.assetBalance(email, "USD")), usdBefore - Decimal::fromString("5"));
    EXPECT_EQ(Decimal::fromString(*sandbox.assetBalance(kScannedPayee, "USD")), bobBefore + Decimal::fromString("5"));
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

} // namespace
