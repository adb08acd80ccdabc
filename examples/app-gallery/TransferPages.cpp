/*
 * Seeds a local peer with two nicknames and one dollar asset for Alice, then hands
 * writeSignedInPages a table of named screen factories to draw. The screens are built directly,
 * not reached by walking through the transfer, so the confirmation and the result get their data
 * here.
 */
#include "examples/app-gallery/TransferPages.hpp"

#include "app/card/model/CardResponseModel.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"

#include <functional>
#include <string>

namespace {

const char* const kBob = "bob@example.com";

} // namespace

bool writeTransferPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setNickname(kAlice, "Alice");
        server.sandbox().setNickname(kBob, "Bob");
        server.sandbox().setAssets(
            kAlice, R"([{"assetId":1,"balance":"100.50","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
                    R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
        TransferModel bob;
        bob.email = kBob;
        bob.nickname = "Bob";
        // The id is read from the sandbox, so the model names the same account the peer knows.
        bob.userId = server.sandbox().accountId(kBob);
        const auto payeeStep = [] { return make<TransferViewController>(); };
        // Holds its own copy of bob, and sets the transfer before the controller is handed over.
        const auto confirmation = [bob] {
            auto confirm = make<TransferConfirmViewController>();
            confirm->transfer = bob;
            return confirm;
        };
        // Made from a fixed response; its 12.5 USD matches the amount given to the confirmation
        // below.
        const auto result = [] {
            return transferResult(CardResponseModel{.amount = "12.5", .currency = "USD", .status = "SUCCESS"}, "Bob");
        };
        return writeSignedInPages(server, kAlice, folder, writeScreen,
                                  {{"transfer-payee-step-empty", payeeStep},
                                   {"transfer-payee-step-filled", payeeStep, typing(kBob)},
                                   {"transfer-confirmation", confirmation, typing("12.5")},
                                   {"transfer-result", result}});
    });
}
