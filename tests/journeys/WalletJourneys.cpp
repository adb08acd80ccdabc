// The wallet tab as a person sees it with the local server's demo account: its balances and
// recent payee, the card deposit page from "To Cards" and back, and the tiles read back from
// the peer.
#include "app/base/ImageTextView.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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

} // namespace
