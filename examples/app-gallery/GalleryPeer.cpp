/*
 * Runs gallery pages against a private server peer and settles each signed-in screen before its
 * picture. withGalleryPeer brackets the run, and the page functions work inside it, since the
 * app's requests go to the address it puts in the environment. The makers and preparations
 * returned here are closures, so nothing signs in or types until the picture writer calls them.
 */
#include "examples/app-gallery/GalleryPeer.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "devserver/DevServer.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <cstdlib>

bool withGalleryPeer(const std::function<bool(DevServer& server)>& draw)
{
    DevServer server;
    if (server.start() < 0) {
        return false;
    }
    // The value is copied because the pointer from getenv may no longer hold it after setenv.
    const char* before = std::getenv("VORLIX_API_URL");
    const std::string previous = before ? before : "";
    ::setenv("VORLIX_API_URL", server.baseURL().c_str(), 1);
    const bool written = draw(server);
    // The sign-out and the drain come while the peer still runs and the variable still names it,
    // so work left on the main queue runs against this peer.
    UserManager::manager().logout();
    RunLoop::main().runUntilIdle();
    ::setenv("VORLIX_API_URL", previous.c_str(), 1);
    return written;
}

std::function<std::shared_ptr<UIViewController>()> signedInTabBar(std::string token)
{
    return [token] {
        UserManager::manager().update(token);
        return make<BaseTabBarController>();
    };
}

void settleLoads(int rounds)
{
    for (int round = 0; round < rounds; ++round) {
        // An answer's callback may wait on the main queue, so the drain runs it; requests it
        // starts are then caught by the next round.
        RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, 10);
        RunLoop::main().runUntilIdle();
    }
}

std::function<std::shared_ptr<UIViewController>()> signedInWithWallet(std::string token,
                                                                      std::function<std::shared_ptr<UIViewController>()> screen)
{
    return [token, screen] {
        UserManager::manager().update(token);
        // The record and the wallet are awaited in turn before screen() runs, so that a screen may
        // read them as it is made.
        RunLoop::main().runUntil([] { return UserManager::manager().user().has_value(); }, 10);
        bool loaded = false;
        AssetsManager::getAssets([&] { loaded = true; });
        RunLoop::main().runUntil([&] { return loaded; }, 10);
        return make<BaseNavigationViewController>(screen());
    };
}

std::function<void(UIViewController&)> typing(std::string text)
{
    return [text](UIViewController& root) {
        // The reference cast throws std::bad_cast if root is not a navigation controller, so this
        // fits the pages of signedInWithWallet and not the tab bar.
        auto top = dynamic_cast<UINavigationController&>(root).topViewController();
        if (auto field = gallery::firstView<UITextField>(top->view(), [](const UITextField&) { return true; })) {
            field->typeForTesting(text);
            top->view()->endEditing(true);
        }
    };
}

bool writeSignedInPages(DevServer& server, const std::string& email, const std::filesystem::path& folder,
                        const WriteScreen& writeScreen, const std::vector<SignedInPage>& pages)
{
    const auto phone = DeviceProfile::notchedPhone();
    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        for (const auto& page : pages) {
            // The call comes before && written, so a failure is remembered without stopping the
            // pages after it.
            written = writeScreen(phone, signedInWithWallet(server.issueToken(email), page.screen),
                                  folder / (page.name + "-" + language + ".png"), page.prepare, language) &&
                      written;
        }
    }
    return written;
}
