#include "examples/app-gallery/WalletPages.hpp"

#include "app/account/UserManager.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <cstdlib>
#include <string>

namespace {

const char* const kFull = "ann@example.com";
const char* const kEmpty = "new@example.com";

void seed(devserver::Sandbox& sandbox)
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
    sandbox.addTransfer(kFull, "carol@example.com", 1, "10.00");
    sandbox.addTransfer(kFull, "bob@example.com", 1, "5.00");
}

// The tab bar of a user signed in with the token, its wallet tab tapped, the loads and the
// pictures arrived.
std::function<std::shared_ptr<UIViewController>()> signedIn(std::string token)
{
    return [token] {
        UserManager::manager().update(token);
        return make<BaseTabBarController>();
    };
}

void showWallet(UIViewController& root)
{
    synthetic_touches::tap(dynamic_cast<UITabBarController&>(root).tabBar()->itemViews().at(1));
    for (int round = 0; round < 3; ++round) { // the lists, then the pictures they name
        RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, 10);
        RunLoop::main().runUntilIdle();
    }
}

} // namespace

bool withOwnPeer(const std::function<bool(DevServer&)>& write)
{
    DevServer server;
    if (server.start() < 0) {
        return false;
    }
    const char* before = std::getenv("VORLIX_API_URL");
    const std::string previous = before ? before : "";
    ::setenv("VORLIX_API_URL", server.baseURL().c_str(), 1);
    const bool written = write(server);
    UserManager::manager().logout();
    RunLoop::main().runUntilIdle();
    ::setenv("VORLIX_API_URL", previous.c_str(), 1);
    return written;
}

bool writeWalletPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withOwnPeer([&](DevServer& server) {
        seed(server.sandbox());
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const std::string suffix = std::string("-") + language + ".png";
            written = writeScreen(DeviceProfile::notchedPhone(), signedIn(server.issueToken(kFull)),
                                  folder / ("wallet-three-assets-two-payees" + suffix), showWallet, language) &&
                      written;
            written = writeScreen(DeviceProfile::notchedPhone(), signedIn(server.issueToken(kEmpty)),
                                  folder / ("wallet-no-assets-no-payees" + suffix), showWallet, language) &&
                      written;
        }
        return written;
    });
}
