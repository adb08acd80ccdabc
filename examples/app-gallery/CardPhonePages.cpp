/*
 * Draws the card phone page as a user would leave it after asking for a code. The driver gives the
 * peer one card, and writeSignedInPages receives the page's factory together with the step from
 * filledIn. That step works the page's real cells: region, number, "Get Code", then the code read
 * back from the peer. The seeded card and the one set on the page share the id 1.
 */
#include "examples/app-gallery/CardPhonePages.hpp"

#include "app/account/kyc/view/KycPhoneCell.hpp"
#include "app/card/detail/CardPhoneViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <string>

namespace {

// The region as the picker would give it, the number typed, "Get Code" tapped (the countdown
// starts) and the code the peer sent typed.
std::function<void(UIViewController&)> filledIn(DevServer& server)
{
    // The server is captured by reference, so the step must run while withGalleryPeer's callback
    // is active. The root has to be a navigation controller, as the cast to a reference throws
    // otherwise.
    return [&server](UIViewController& root) {
        auto page = dynamic_cast<UINavigationController&>(root).topViewController();
        auto& table = *std::static_pointer_cast<CardPhoneViewController>(page)->table();
        auto phone = std::dynamic_pointer_cast<KycPhoneCell>(table.cellForRow({0, 0}));
        auto code = std::dynamic_pointer_cast<KycCell>(table.cellForRow({0, 1}));
        if (!phone || !code) {
            return;
        }
        phone->setRegion("+86");
        phone->field()->typeForTesting("13800000000");
        if (auto getCode = std::dynamic_pointer_cast<UIButton>(phone->field()->rightView()->subviews().front())) {
            getCode->sendActions(UIControlEvents::touchUpInside);
        }
        settleLoads(1);
        // The load is settled first, so that the peer has issued the code. The key is the region,
        // a dash and the number, and must match the two values entered above.
        code->field()->typeForTesting(server.sandbox().lastCode("+86-13800000000", "PHONE"));
        code->field()->resignFirstResponder();
        RunLoop::main().advance(3); // the countdown has run a little
    };
}

} // namespace

bool writeCardPhonePages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setCards(kAlice, R"([{"cardId":1,"cardAssetId":11,"currency":"USD","status":"ACTIVE"}])");
        const auto page = [] {
            auto page = make<CardPhoneViewController>();
            CardModel card;
            card.cardId = 1;
            page->card = card;
            return page;
        };
        return writeSignedInPages(server, kAlice, folder, writeScreen, {{"card-phone", page, filledIn(server)}});
    });
}
