// The wallet tab as a person sees it with the local server's demo account: its balances and
// recent payee, the card deposit page from "To Cards" and back, and the tiles read back from
// the peer.
#include "app/base/ImageTextView.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/extensions/PicturePlaceholders.hpp"
#include "app/resources/R.hpp"
#include "app/wallet/PayeeInfoView.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletSendAgainCell.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/net/ImageDiskCache.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/support/ui/ViewQueries.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class WalletJourney : public AccountJourney {
protected:
    // The requests for `path` the peer has received so far.
    std::size_t requestsTo(const std::string& path) const
    {
        const auto received = server->received();
        return static_cast<std::size_t>(std::count_if(received.begin(), received.end(),
                                                      [&](const ReceivedRequest& request) { return request.path == path; }));
    }

    // The tiles of the wallet tab on top, as "currency balance".
    static std::vector<std::string> tiles()
    {
        std::vector<std::string> shown;
        if (auto wallet = std::dynamic_pointer_cast<WalletViewController>(Common::currentViewController())) {
            for (const auto& tile : wallet->assetsViews()) {
                shown.push_back(tile->titleView()->textL()->text().value_or("") + " " +
                                tile->amountView()->textL()->text().value_or(""));
            }
        }
        return shown;
    }

    // The demo account's assets at the peer, in list order, as the app shows them.
    std::vector<std::string> peerAssets() const
    {
        std::vector<std::string> assets;
        for (const auto& record : nlohmann::json::parse(server->sandbox().assets(localServerDemoEmail()))) {
            const auto asset = fromJSONText<AssetBalanceModel>(record.dump());
            assets.push_back(asset->currency + " " + asset->balance);
        }
        return assets;
    }
};

TEST_F(WalletJourney, TheWalletShowsTheDemoBalancesAndPayeeAndReloadsAfterToCards)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));

    ASSERT_TRUE(journey->tap("Wallet"));
    const auto shown = tiles();
    ASSERT_EQ(shown.size(), 3u) << journey->describe();
    for (const char* text : {"USD", "USDT", "EUR", "Send Again", "Add", "Bob"}) {
        EXPECT_TRUE(journey->shows(text)) << text << "; " << journey->describe();
    }

    ASSERT_TRUE(journey->tap("To Cards"));
    EXPECT_TRUE(std::dynamic_pointer_cast<CardDepositViewController>(Common::currentViewController()))
        << journey->describe();
    const auto assetLoads = requestsTo("/asset/list");
    const auto payeeLoads = requestsTo("/transfers/recentTransfers");
    ASSERT_TRUE(journey->back());

    EXPECT_EQ(requestsTo("/asset/list"), assetLoads + 1);
    EXPECT_EQ(requestsTo("/transfers/recentTransfers"), payeeLoads + 1);
    EXPECT_EQ(tiles(), shown);
    EXPECT_TRUE(journey->shows("Bob")) << journey->describe();

    EXPECT_EQ(peerAssets(), shown) << "the peer's assets, in order, are the tiles";
}

// The wallet's first display and Bob as a payee, in English and then in Chinese, in a later run
// whose pictures all come anew: every tile's icon is in the picture of the step that showed the
// tab, and Bob, who has no photo, shows the default avatar on the strip and on the transfer
// confirmation.
TEST_F(WalletJourney, TheFirstDisplayAndBobAsAPayeeInEnglishAndChinese)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(localServerDemoEmail(), localServerDemoPassword()));
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        if (chinese) {
            ASSERT_NO_FATAL_FAILURE(switchToChinese());
            relaunch([] { std::filesystem::remove_all(ImageDiskCache::defaultFolder()); });
        }
        ASSERT_TRUE(journey->tap(chinese ? "钱包" : "Wallet")) << journey->describe();
        auto wallet = std::dynamic_pointer_cast<WalletViewController>(Common::currentViewController());
        ASSERT_TRUE(wallet);
        ASSERT_EQ(wallet->assetsViews().size(), 3u) << journey->describe();
        for (const auto& tile : wallet->assetsViews()) {
            const auto& icon = tile->titleView()->imageView()->image();
            EXPECT_TRUE(icon && icon != assetIconPlaceholder()) << tile->asset()->currency << "'s icon";
        }
        const auto bob = find<WalletSendAgainCell>(wallet->view(), [](const WalletSendAgainCell& cell) {
            return cell.textLabel()->text() == "Bob";
        });
        ASSERT_TRUE(bob) << journey->describe();
        EXPECT_EQ(bob->iconImageView()->image(), RI::avatar());

        ASSERT_TRUE(journey->tap("Bob"));
        auto confirm = std::dynamic_pointer_cast<TransferConfirmViewController>(Common::currentViewController());
        ASSERT_TRUE(confirm) << journey->describe();
        const auto payee = find<PayeeInfoView>(confirm->view());
        ASSERT_TRUE(payee);
        EXPECT_EQ(find<UIImageView>(payee)->image(), RI::avatar()) << "Bob on the confirmation";
        EXPECT_TRUE(journey->shows("bob@example.com")) << journey->describe();
        ASSERT_TRUE(journey->back());
    }
}

} // namespace
