/*
 * Draws four wallet screens per language, eight PNG files in all, against one peer seeded before
 * the loop. The two detail pages and the records page are handed their asset model directly, while
 * the peer holds matching assets and the fund flows. Each picture passes through the same two
 * steps: signedIn builds the root once the user is loaded, and settled holds the drawing back
 * until the late pictures are there.
 */
#include "examples/app-gallery/WalletDetailPages.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/wallet/AssetsRecordsViewController.hpp"
#include "app/wallet/CodeViewController.hpp"
#include "app/wallet/WalletDetailViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/catalogue/DemoFundFlows.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIImageView.hpp"

#include <string>

namespace {

// Text that does not parse gives a default-constructed model instead of an error, so a slip in the
// JSON shows up only in the picture.
AssetBalanceModel asset(const std::string& json)
{
    return fromJSONText<AssetBalanceModel>(json).value_or(AssetBalanceModel{});
}

// Alice signed in with the token and her record loaded, then the screen in a navigation stack.
std::function<std::shared_ptr<UIViewController>()> signedIn(std::string token,
                                                            std::function<std::shared_ptr<UIViewController>()> screen)
{
    // Token and screen are captured by value, because the returned function runs later, inside
    // writeScreen.
    return [token, screen] {
        UserManager::manager().update(token);
        // The screen is made only after this wait, so it can read the user from its constructor
        // on. The wait is bounded by 10, and its outcome is not checked: on a timeout the screen
        // is built without a user.
        RunLoop::main().runUntil([] { return UserManager::manager().user().has_value(); }, 10);
        return make<BaseNavigationViewController>(screen());
    };
}

// The remote icon arrived, or the receive code drawn (on a global queue).
void settled(UIViewController& root)
{
    settleLoads(2);
    RunLoop::main().runUntil(
        [&] {
            // The cast to a reference throws if the root is not a navigation controller; signedIn
            // always supplies one.
            const auto top = dynamic_cast<UINavigationController&>(root).topViewController();
            // On any screen but the receive code the condition holds at once, so only that page
            // waits here.
            return !std::dynamic_pointer_cast<CodeViewController>(top) ||
                   gallery::firstView<UIImageView>(root.view(), [](const UIImageView& view) {
                       // The code's image view is recognised by its width of 225, so this number
                       // must follow the layout of CodeViewController. A view of that width
                       // without an image means the code is not drawn yet.
                       return view.frame().width() == 225 && view.image() != nullptr;
                   }) != nullptr;
        },
        10);
}

} // namespace

bool writeWalletDetailPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setNickname(kAlice, "Alice");
        // The icon gets the peer's base URL in front because this model goes straight to a screen;
        // the assets seeded below keep the bare path.
        const auto usdt = asset(R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":2,)"
                                R"("icon":")" + server.baseURL() + R"(/files/assets/USDT.png","type":"CRYPTO_CURRENCY"})");
        const auto usd = asset(R"({"assetId":1,"balance":"1234.50","currency":"USD","decimalPlaces":2,)"
                               R"("icon":")" + server.baseURL() + R"(/files/assets/USD.png","type":"FIAT_CURRENCY"})");
        // A factory of factories: each call copies its model into a function that makes a fresh
        // page for every picture.
        const auto detail = [](const AssetBalanceModel& model) {
            return [model] {
                auto page = make<WalletDetailViewController>();
                page->setAsset(model);
                return std::shared_ptr<UIViewController>(page);
            };
        };
        // Alice's assets at the peer, her dollars with fund flows this month and the one before
        // by the gallery's clock, for the records page.
        server.sandbox().setAssets(kAlice, R"([{"assetId":1,"balance":"1234.50","currency":"USD","decimalPlaces":2,)"
                                           R"("icon":"/files/assets/USD.png","symbol":"$"},)"
                                           R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":2,)"
                                           R"("icon":"/files/assets/USDT.png"}])");
        // The clock's reading is multiplied by 1000 and cut to a whole number, so 1700000000.25
        // becomes 1700000000250.
        devserver::seedDemoFundFlows(server.sandbox(), kAlice, static_cast<std::int64_t>(Clock::current().now() * 1000));
        const auto phone = DeviceProfile::notchedPhone();
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const std::string suffix = std::string("-") + language + ".png";
            const auto page = [&](const std::string& name, std::function<std::shared_ptr<UIViewController>()> screen) {
                // A token is issued for each picture, since every one signs in anew. The write
                // comes before the && so that it runs even after an earlier failure.
                written = writeScreen(phone, signedIn(server.issueToken(kAlice), std::move(screen)),
                                      folder / (name + suffix), settled, language) &&
                          written;
            };
            page("wallet-detail-crypto", detail(usdt));
            page("wallet-detail-fiat", detail(usd));
            page("receive-code-screen", [] { return std::shared_ptr<UIViewController>(make<CodeViewController>()); });
            page("asset-records", [usd] {
                auto records = make<AssetsRecordsViewController>();
                records->asset = usd;
                return std::shared_ptr<UIViewController>(records);
            });
        }
        return written;
    });
}
