// Sending money to Bob as the demo account: the payee step, the confirmation behind the e-mail
// code (the device cannot run the biometric check), the result page and the wallet tab after
// it, read back from the peer; then a later run on the same data folder still shows the lower
// balance.
#include "app/base/ImageTextView.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/WalletTiles.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

const char* const kPayeeBob = "bob@example.com";

// The data folder the transfer leaves, which the later run opens again.
std::filesystem::path transferDataFolder()
{
    // The path hangs on the working directory, so both tests must run from the same one to meet in
    // the same folder.
    return std::filesystem::current_path() / "journeys" / "transfer-data-folder";
}

// Both tests reach the shared folder through this override. This fixture leaves the folder's
// content alone, so a test on it starts from whatever the transfer left there.
class TransferJourney : public AccountJourney {
protected:
    std::filesystem::path dataFolder() const override { return transferDataFolder(); }

    // The wallet tab's USD tile, as shown.
    static std::string usdTile() { return walletTile("USD"); }
};

// Clears the folder for the transfer itself. The later-run test must stay on the base fixture, or
// the balance it looks for would be wiped first.
class FirstTransferJourney : public TransferJourney {
protected:
    void SetUp() override
    {
        // Must come before the base set-up, so that nothing starts on an earlier run's lowered
        // balance. A folder that doesn't exist yet is no error here.
        std::filesystem::remove_all(transferDataFolder());
        TransferJourney::SetUp();
    }
};

TEST_F(FirstTransferJourney, SendMoneyToBobBehindTheEmailCode)
{
    const std::string email = localServerDemoEmail();
    auto& sandbox = server->sandbox();
    const std::string bobId = std::to_string(sandbox.accountId(kPayeeBob));
    // Both balances and the transfer count are read before the first step, as the closing checks
    // compare against them.
    const std::string usdBefore = *sandbox.assetBalance(email, "USD");
    const std::string bobBefore = *sandbox.assetBalance(kPayeeBob, "USD");
    const auto transfersBefore = nlohmann::json::parse(sandbox.transfers(email)).size();

    ASSERT_TRUE(journey->tap("Get Started"));
    // A fatal failure inside signIn returns only from signIn; the wrapper is what ends this test
    // too.
    ASSERT_NO_FATAL_FAILURE(signIn(email, localServerDemoPassword()));
    ASSERT_TRUE(journey->tap("Wallet"));
    ASSERT_TRUE(journey->tap("Transfer"));
    EXPECT_TRUE(journey->shows("Payee’s email or UID")) << journey->describe();

    ASSERT_TRUE(journey->type(kPayeeBob, "Payee’s email or UID"));
    ASSERT_TRUE(journey->tap("Next"));
    EXPECT_TRUE(journey->shows("Bob(" + bobId + ")")) << journey->describe();
    EXPECT_TRUE(journey->shows("USD")) << "the default asset; " << journey->describe();

    // The field is found by its placeholder, which carries the balance, so this step also fails if
    // the account doesn't start at 320 USD.
    ASSERT_TRUE(journey->type("12.5", "Available 320"));
    // The bar is not taken for granted: an unconditional tap would fail the test where no "Done"
    // shows.
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->saw("Face ID is not supported on this device")) << journey->describe();
    EXPECT_TRUE(journey->shows("Enter Verification Code")) << journey->describe();

    ASSERT_TRUE(journey->type(code(email), "Enter Verification Code"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Continue"));
    EXPECT_TRUE(journey->shows("Success")) << journey->describe();
    EXPECT_TRUE(journey->shows("Has been transfer to Bob")) << journey->describe();
    EXPECT_TRUE(journey->shows("Transfer 12.5 USD")) << journey->describe();

    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_EQ(usdTile(), "307.5") << journey->describe();
    EXPECT_TRUE(journey->shows("Bob")) << "the strip; " << journey->describe();

    EXPECT_EQ(sandbox.assetBalance(email, "USD"), "307.5");
    EXPECT_EQ(sandbox.assetBalance(kPayeeBob, "USD"), "92.5");
    // Nothing is made or lost: 320 + 80 before, 307.5 + 92.5 after, both 400. Decimal compares the
    // sums exactly.
    EXPECT_EQ(Decimal::fromString(*sandbox.assetBalance(email, "USD")) + Decimal::fromString(*sandbox.assetBalance(kPayeeBob, "USD")),
              Decimal::fromString(usdBefore) + Decimal::fromString(bobBefore));
    // Exactly one more record, so a transfer sent twice would fail here.
    EXPECT_EQ(nlohmann::json::parse(sandbox.transfers(email)).size(), transfersBefore + 1);
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

// Depends on the transfer test having run first and left its folder; there is no sign-in step
// here.
TEST_F(TransferJourney, TheTransferLastsInALaterRun)
{
    ASSERT_TRUE(journey->tap("Wallet")) << "still signed in from the earlier run; " << journey->describe();
    EXPECT_EQ(usdTile(), "307.5") << journey->describe();
    EXPECT_EQ(server->sandbox().assetBalance(localServerDemoEmail(), "USD"), "307.5");
}

} // namespace
