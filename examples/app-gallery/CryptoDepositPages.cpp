/*
 * Draws the USDT deposit page in two states, before and after its networks arrive. The peer's
 * answer for kInfo is scripted as held, which keeps the first state still while it is drawn;
 * releasing it clears the way for the second. For each language the order is script, clear the
 * record, draw the waiting page, release, let the client finish, draw the filled page. Both
 * pictures use the same factory.
 */
#include "examples/app-gallery/CryptoDepositPages.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIImageView.hpp"

#include <string>

namespace {

const char* const kInfo = "/crypto/usdt/depositInfo";

// The networks have come and the asset's icon beside the card's title has been drawn.
void shown(UIViewController& root)
{
    settleLoads(2);
    RunLoop::main().runUntil(
        [&] {
            // The wait also ends when the page on top is not the deposit page, so a wrong screen
            // does not use up the time limit.
            auto page = std::dynamic_pointer_cast<CryptoDepositViewController>(
                dynamic_cast<UINavigationController&>(root).topViewController());
            return !page || page->titleView()->imageView()->image() != nullptr;
        },
        10);
}

// The request has gone out and is held at the peer.
void waiting(DevServer& server)
{
    // The answer is being held, so waiting for loads to finish would not work here. The step waits
    // for the peer to have received a request instead, then lets the page draw itself.
    server.waitForReceived(1, std::chrono::seconds(10));
    RunLoop::main().runUntilIdle();
}

} // namespace

bool writeCryptoDepositPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setAssets(kAlice, R"([{"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,)"
                                           R"("icon":"/files/assets/USDT.png","type":"CRYPTO_CURRENCY"}])");
        // The asset set on the page names its icon by a full address, with baseURL in front, while
        // the peer's own copy above holds just the path.
        const auto usdt = fromJSONText<AssetBalanceModel>(
                              R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,"icon":")" +
                              server.baseURL() + R"(/files/assets/USDT.png","type":"CRYPTO_CURRENCY"})")
                              .value_or(AssetBalanceModel{});
        const auto root = signedInWithWallet(server.issueToken(kAlice), [usdt] {
            auto page = make<CryptoDepositViewController>();
            page->asset = usdt;
            return std::shared_ptr<UIViewController>(page);
        });
        const auto phone = DeviceProfile::notchedPhone();
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const std::string suffix = std::string("-") + language + ".png";
            server.script("GET", kInfo, Answer::envelope(200, "", server.sandbox().depositAddresses(kAlice)).held());
            // Clearing the record makes waitForReceived(1) count from this picture on; requests
            // left from the English pass would otherwise satisfy it at once in the Chinese one.
            server.clearReceived();
            written = writeScreen(phone, root, folder / ("crypto-deposit-waiting" + suffix),
                                  [&](UIViewController&) { waiting(server); }, language) &&
                      written;
            // The held request is finished off before the next screen is built, so its answer does
            // not arrive in the middle of that one.
            server.releaseHeld();
            RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, 10);
            written = writeScreen(phone, root, folder / ("crypto-deposit-shown" + suffix), shown, language) && written;
        }
        return written;
    });
}
