#include "examples/app-gallery/ReceiveCodePages.hpp"

#include "app/account/UserManager.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/CodeView.hpp"
#include "app/wallet/PayeeInfoView.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

const char* const kAlice = "alice@example.com";

// The first view of type T in the tree that matches, or nullptr.
template <class T>
std::shared_ptr<T> firstView(const std::shared_ptr<UIView>& view, const std::function<bool(const T&)>& match)
{
    if (auto found = std::dynamic_pointer_cast<T>(view); found && match(*found)) {
        return found;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = firstView<T>(subview, match)) {
            return found;
        }
    }
    return nullptr;
}

// A plain screen holding the view 24 points from each side, under the status bar.
std::shared_ptr<UIViewController> hosting(const std::shared_ptr<UIView>& view)
{
    auto screen = make<UIViewController>();
    screen->view()->setBackgroundColor(Color::lightBackground());
    screen->view()->addSubview(view);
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
        RunLoop::main().runUntil([] { return UserManager::manager().user().has_value(); }, 10);
        return hosting(make<CodeView>());
    };
}

// Waits until the card's code has been drawn (on a global queue).
void codeDrawn(UIViewController& screen)
{
    RunLoop::main().runUntil(
        [&] {
            return firstView<UIImageView>(screen.view(), [](const UIImageView& view) {
                       return view.frame().width() == 225 && view.image() != nullptr;
                   }) != nullptr;
        },
        10);
}

void amountPopup(UIViewController& screen)
{
    codeDrawn(screen);
    const auto title = RS::amount_Setting();
    synthetic_touches::tap(firstView<UIButton>(screen.view(), [&](const UIButton& button) {
        return button.currentTitle() == title;
    }));
    RunLoop::main().runUntilIdle();
    RunLoop::main().advance(1);
    auto window = screen.view()->window();
    if (auto field = window ? firstView<UITextField>(window, [](const UITextField&) { return true; }) : nullptr) {
        field->typeForTesting("25.5");
    }
}

std::shared_ptr<UIViewController> longPayee()
{
    auto card = make<PayeeInfoView>();
    card->snp().makeConstraints([](ConstraintMaker& make) { make.height().equalTo(74); });
    card->setTransfer(TransferModel{.email = "alexandra.featherstonehaugh-montgomery@example.com",
                                    .nickname = "Alexandra Featherstonehaugh-Montgomery 王小明",
                                    .userId = 10002});
    return hosting(card);
}

} // namespace

bool writeReceiveCodePages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    DevServer server;
    if (server.start() < 0) {
        return false;
    }
    const char* before = std::getenv("VORLIX_API_URL");
    const std::string previous = before ? before : "";
    ::setenv("VORLIX_API_URL", server.baseURL().c_str(), 1);
    server.sandbox().setNickname(kAlice, "Alice");
    server.sandbox().setAssets(kAlice,
                               R"([{"assetId":1,"balance":"250.13","currency":"USDT","decimalPlaces":2,)"
                               R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
                               R"({"assetId":2,"balance":"100.50","currency":"USD","decimalPlaces":2,)"
                               R"("defaultAsset":true,"icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
    const auto phone = DeviceProfile::notchedPhone();
    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        const std::string suffix = std::string("-") + language + ".png";
        written = writeScreen(phone, receiveCodeCard(server.issueToken(kAlice)), folder / ("receive-code-card" + suffix),
                              codeDrawn, language) &&
                  written;
        written = writeScreen(phone, receiveCodeCard(server.issueToken(kAlice)),
                              folder / ("receive-code-amount-popup" + suffix), amountPopup, language) &&
                  written;
        written = writeScreen(phone, longPayee, folder / ("payee-card-long-nickname" + suffix), nullptr, language) &&
                  written;
    }
    UserManager::manager().logout();
    RunLoop::main().runUntilIdle();
    ::setenv("VORLIX_API_URL", previous.c_str(), 1);
    return written;
}
