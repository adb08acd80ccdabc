/*
 * Draws the wallet tab for two accounts in two languages, four PNG files from one peer. Only the
 * first account is seeded, and the seeding happens once, before the loop, so both languages show
 * the same data. Each picture signs in with a fresh token, then showWallet switches to the tab and
 * lets its loads finish before the window is drawn.
 */
#include "examples/app-gallery/WalletPages.hpp"

#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <string>

namespace {

const char* const kFull = "ann@example.com";
// Never given assets or transfers here; the empty state depends on that.
const char* const kEmpty = "new@example.com";

// The pieces of the asset list are adjacent literals that join into one JSON array, so the commas
// between objects must stay inside them.
void seedWallet(devserver::Sandbox& sandbox)
{
    sandbox.setAssets(kFull,
                      R"([{"assetId":1,"balance":"100.50","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
                      R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"},)"
                      R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,)"
                      R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
                      R"({"assetId":3,"balance":"12.50","currency":"EUR","decimalPlaces":2,)"
                      R"("icon":"/files/assets/EUR.png","symbol":"€","type":"FIAT_CURRENCY"}])");
    sandbox.setNickname("bob@example.com", "Bob");
    sandbox.setNickname("carol@example.com", "Carol");
    // The two transfers go to different people, which gives the tab its two payees. Both use asset
    // 1, the dollars seeded above.
    sandbox.addTransfer(kFull, "carol@example.com", 1, "10.00");
    sandbox.addTransfer(kFull, "bob@example.com", 1, "5.00");
}

// The wallet tab tapped, the loads and the pictures arrived.
void showWallet(UIViewController& root)
{
    // Index 1 is the wallet tab. The cast throws if the root is not a tab bar controller, and at()
    // throws if there is no second item.
    synthetic_touches::tap(dynamic_cast<UITabBarController&>(root).tabBar()->itemViews().at(1));
    settleLoads(3);
}

} // namespace

bool writeWalletPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        seedWallet(server.sandbox());
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const std::string suffix = std::string("-") + language + ".png";
            written = writeScreen(DeviceProfile::notchedPhone(), signedInTabBar(server.issueToken(kFull)),
                                  folder / ("wallet-three-assets-two-payees" + suffix), showWallet, language) &&
                      written;
            written = writeScreen(DeviceProfile::notchedPhone(), signedInTabBar(server.issueToken(kEmpty)),
                                  folder / ("wallet-no-assets-no-payees" + suffix), showWallet, language) &&
                      written;
        }
        return written;
    });
}
