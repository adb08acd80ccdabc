/*
 * Draws the profile tab and the customer-service list for one seeded account, each in two
 * languages. The first starts from the signed-in tab bar and reaches its screen by a tap; the
 * second puts its controller straight into a navigation stack. Both then wait for their loads, and
 * a failed picture turns the result false while the others are still drawn.
 */
#include "examples/app-gallery/ProfilePages.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/profile/ServiceViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <string>

namespace {

// This address is not kAlice, so seeds and tokens must both use this constant to meet on the same
// account.
const char* const kUser = "alice@example.test";

void seedProfile(devserver::Sandbox& sandbox)
{
    sandbox.setNickname(kUser, "Alice");
    sandbox.setMobile(kUser, "13800000000");
    sandbox.setProfilePhoto(kUser, "/files/avatars/demo.png");
    sandbox.setIdentityStatus(kUser, "PENDING_REVIEW", "");
    // The default asset is the second entry, so the order of the list and the default flag can be
    // told apart.
    sandbox.setAssets(kUser,
                      R"([{"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,"defaultAsset":false,)"
                      R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
                      R"({"assetId":1,"balance":"100.50","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
                      R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
}

// The "Me" tab tapped, the loads and the photo arrived.
void showProfile(UIViewController& root)
{
    // Item 3 is the fourth tab, counted from 0; the cast throws std::bad_cast if root is not a tab
    // bar controller.
    synthetic_touches::tap(dynamic_cast<UITabBarController&>(root).tabBar()->itemViews().at(3));
    // Answers of one round can start the requests of the next, such as a photo whose path has to
    // arrive first.
    settleLoads(3);
}

} // namespace

bool writeProfilePages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        seedProfile(server.sandbox());
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const std::string suffix = std::string("-") + language + ".png";
            const std::string token = server.issueToken(kUser);
            written = writeScreen(DeviceProfile::notchedPhone(), signedInTabBar(token), folder / ("profile-tab" + suffix),
                                  showProfile, language) &&
                      written;
            const auto service = [token] {
                UserManager::manager().update(token);
                return make<BaseNavigationViewController>(make<ServiceViewController>());
            };
            written = writeScreen(DeviceProfile::notchedPhone(), service, folder / ("customer-service" + suffix),
                                  [](UIViewController&) { settleLoads(2); }, language) &&
                      written;
        }
        return written;
    });
}
