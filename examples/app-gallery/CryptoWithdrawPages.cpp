/*
 * Draws the crypto withdraw page as it opens and with its form filled in, on two phones and in two
 * languages. The page factory signs in, waits for the user and builds a new controller for each
 * picture, so nothing typed for one shows up in the next. fillIn then drives the form through
 * typing and synthetic taps, and lets the run loop go idle between steps because each tap's effect
 * has to be in place before the next view is looked up.
 */
#include "examples/app-gallery/CryptoWithdrawPages.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/resources/R.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "app/wallet/CryptoWithdrawViewController.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <functional>
#include <string>

namespace {

// The field of the page on top with that placeholder.
std::shared_ptr<UITextField> fieldOf(UIViewController& root, const std::string& placeholder)
{
    // The root must be a navigation controller. The search covers the top page alone, so a field
    // in a sheet over it is not found.
    auto top = dynamic_cast<UINavigationController&>(root).topViewController();
    return gallery::firstView<UITextField>(top->view(),
                                           [&](const UITextField& field) { return field.placeholder() == placeholder; });
}

// An address, ERC20 picked in the sheet and an amount typed.
void fillIn(UIViewController& root)
{
    // Loads are finished before the form is touched, so a late answer cannot alter the page while
    // it is being filled. The wait has a limit, and the steps go on when it runs out.
    RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, 10);
    RunLoop::main().runUntilIdle();
    if (auto address = fieldOf(root, "Select your address")) {
        address->typeForTesting("TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE");
    }
    if (auto network = fieldOf(root, "Select Network")) {
        // Tapping the network field is what brings up the sheet, so the run loop has to go idle
        // before the sheet is searched for.
        synthetic_touches::tap(network);
        RunLoop::main().runUntilIdle();
    }
    // The sheet is looked for from the window, since it lies over the page and not inside the
    // page's view. If there is none, the network is left unpicked and the amount is still typed.
    auto window = dynamic_cast<UINavigationController&>(root).view()->window();
    if (auto sheet = window ? gallery::firstView<USDTWithdrawSelectNetworkSheet>(window, [](const auto&) { return true; })
                            : nullptr) {
        // The choice is given an idle run of its own, so it has been taken in before Confirm is
        // tapped. Confirm is matched through RS and not by a fixed text, because the button's
        // title changes with the language.
        synthetic_touches::tap(gallery::firstView<UILabel>(sheet, [](const UILabel& l) { return l.text() == "ERC20"; }));
        RunLoop::main().runUntilIdle();
        synthetic_touches::tap(gallery::firstView<UIButton>(sheet, [](const UIButton& b) {
            return b.currentTitle() == RS::btn_Confirm();
        }));
        // Time moves on so that the sheet can leave the screen before the rest of the form is
        // filled and drawn.
        RunLoop::main().advance(1);
        RunLoop::main().runUntilIdle();
    }
    auto top = dynamic_cast<UINavigationController&>(root).topViewController();
    // The amount row is known by its isAmount flag, which does not depend on a placeholder or a
    // language. The 100 typed stays below the seeded balance of 250.5.
    if (auto amount = gallery::firstView<CommonTitleFieldView>(top->view(), [](const CommonTitleFieldView& row) {
            return row.isAmount;
        })) {
        amount->textField->typeForTesting("100");
    }
    // Editing is ended for the whole page, so that no field is still being edited in the picture.
    top->view()->endEditing(true);
    RunLoop::main().runUntilIdle();
}

} // namespace

bool writeCryptoWithdrawPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setAssets(
            kAlice, R"([{"assetId":2,"balance":"250.5","currency":"USDT","decimalPlaces":6,)"
                    R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"}])");
        const std::string token = server.issueToken(kAlice);
        // The controller is made after the user has arrived, or after the time limit. Its asset
        // carries just three fields, and the id 2 must be that of the asset seeded above.
        const auto page = [token] {
            UserManager::manager().update(token);
            RunLoop::main().runUntil([] { return UserManager::manager().user().has_value(); }, 10);
            auto withdraw = make<CryptoWithdrawViewController>();
            AssetBalanceModel usdt;
            usdt.assetId = 2;
            usdt.balance = "250.5";
            usdt.currency = "USDT";
            withdraw->asset = usdt;
            return std::shared_ptr<UIViewController>(make<BaseNavigationViewController>(withdraw));
        };
        // The step for the untouched form: the same wait that fillIn begins with, so both pictures
        // start from a loaded page.
        const auto loaded = [](UIViewController&) {
            RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, 10);
            RunLoop::main().runUntilIdle();
        };
        bool written = true;
        const std::pair<const char*, DeviceProfile> devices[] = {{"notched", DeviceProfile::notchedPhone()},
                                                                 {"flat", DeviceProfile::flatPhone()}};
        // Two phones, two languages and two states make eight pictures, with names such as
        // "crypto-withdraw-open-flat-zh-Hans.png". writeScreen is called before `written` is
        // tested, so one failure does not skip the others.
        for (const auto& [device, profile] : devices) {
            for (const char* language : {"en", "zh-Hans"}) {
                const std::string suffix = std::string("-") + device + "-" + language + ".png";
                written = writeScreen(profile, page, folder / ("crypto-withdraw-open" + suffix), loaded, language) && written;
                written = writeScreen(profile, page, folder / ("crypto-withdraw-filled" + suffix), fillIn, language) && written;
            }
        }
        return written;
    });
}
