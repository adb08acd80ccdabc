/*
 * Draws the receive-code card, the same card with its amount popup filled in, and a payee card
 * with a long name. The first two share one chain: the maker signs in and waits for the user
 * record, codeDrawn waits for the code's picture, and amountPopup goes on from there to open the
 * popup and type. The payee card takes its data from a model built in code, so it needs neither
 * the account nor a wait.
 */
#include "examples/app-gallery/ReceiveCodePages.hpp"

#include "app/account/UserManager.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/CodeView.hpp"
#include "app/wallet/PayeeInfoView.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <functional>
#include <string>

namespace {

// A plain screen of that colour holding the view 24 points from each side, under the status bar.
std::shared_ptr<UIViewController> hosting(const std::shared_ptr<UIView>& view, const UIColor& background)
{
    auto screen = make<UIViewController>();
    screen->view()->setBackgroundColor(background);
    screen->view()->addSubview(view);
    // The view must already be in the screen here, as equalToSuperview refers to its parent. The
    // negative offset moves the right edge inwards: on the 375-point phone the width is 375 - 24 -
    // 24 = 327. No height is set, so the view has to bring its own.
    view->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(80);
    });
    return screen;
}

// Alice signed in with the token, her record loaded, then her receive-code card on a screen.
std::function<std::shared_ptr<UIViewController>()> receiveCodeCard(std::string token)
{
    return [token] {
        UserManager::manager().update(token);
        // The loop has to run for the record to arrive; the card is made after that, so it can
        // read the user at once.
        RunLoop::main().runUntil([] { return UserManager::manager().user().has_value(); }, 10);
        return hosting(make<CodeView>(), Color::theme()); // the white card on a coloured screen
    };
}

// Waits until the card's code has been drawn (on a global queue).
void codeDrawn(UIViewController& screen)
{
    RunLoop::main().runUntil(
        [&] {
            return gallery::firstView<UIImageView>(screen.view(), [](const UIImageView& view) {
                       // The code's view is known only by its width, exactly 225 points, so a new
                       // size on the card must be followed here. The image is tested too, because
                       // the view can be laid out before the drawing is done.
                       return view.frame().width() == 225 && view.image() != nullptr;
                   }) != nullptr;
        },
        10);
}

void amountPopup(UIViewController& screen)
{
    codeDrawn(screen);
    // The button is found by its text in the language in force, so the same steps work for both
    // languages.
    const auto title = RS::amount_Setting();
    synthetic_touches::tap(gallery::firstView<UIButton>(screen.view(), [&](const UIButton& button) {
        return button.currentTitle() == title;
    }));
    // The drain runs what the tap queued, and advance moves the loop's time on, before the popup's
    // field is looked for.
    RunLoop::main().runUntilIdle();
    RunLoop::main().advance(1);
    // The search starts at the window, which also holds views laid over the screen's own. With no
    // window, nothing is typed.
    auto window = screen.view()->window();
    if (auto field = window ? gallery::firstView<UITextField>(window, [](const UITextField&) { return true; }) : nullptr) {
        field->typeForTesting("25.5");
        field->resignFirstResponder(); // the keyboard would cover the buttons
    }
}

std::shared_ptr<UIViewController> longPayee()
{
    auto card = make<PayeeInfoView>();
    // hosting sets no height, so the card gets its 74 points here; a fixed height refers to no
    // parent and can be set before the card is added.
    card->snp().makeConstraints([](ConstraintMaker& make) { make.height().equalTo(74); });
    card->setTransfer(TransferModel{.email = "alexandra.featherstonehaugh-montgomery@example.com",
                                    .nickname = "王小明 Alexandra Featherstonehaugh-Montgomery",
                                    .userId = 10002});
    return hosting(card, Color::background());
}

} // namespace

bool writeReceiveCodePages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setNickname(kAlice, "Alice");
        server.sandbox().setAssets(
            kAlice, R"([{"assetId":1,"balance":"250.13","currency":"USDT","decimalPlaces":2,)"
                    R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
                    R"({"assetId":2,"balance":"100.50","currency":"USD","decimalPlaces":2,)"
                    R"("defaultAsset":true,"icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
        const auto phone = DeviceProfile::notchedPhone();
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const std::string suffix = std::string("-") + language + ".png";
            written = writeScreen(phone, receiveCodeCard(server.issueToken(kAlice)),
                                  folder / ("receive-code-card" + suffix), codeDrawn, language) &&
                      written;
            written = writeScreen(phone, receiveCodeCard(server.issueToken(kAlice)),
                                  folder / ("receive-code-amount-popup" + suffix), amountPopup, language) &&
                      written;
            written = writeScreen(phone, longPayee, folder / ("payee-card-long-nickname" + suffix), nullptr, language) &&
                      written;
        }
        return written;
    });
}
