/*
 * Draws three invitation screens per language for one inviter whose invitees are seeded in a peer.
 * They get their data in different ways: the invitee list signs in and loads from the peer, the
 * poster is handed a model read directly from the sandbox, and the invite tab is reached by a tap
 * on the signed-in tab bar. The seeding comes first, because the statistics are taken from the
 * sandbox as it stands.
 */
#include "examples/app-gallery/InvitePages.hpp"

#include "app/account/UserManager.hpp"
#include "app/invite/records/InviteRecordsViewController.hpp"
#include "app/invite/share/InviteShareViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/JsonMapping.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"

#include <string>

namespace {

const char* const kInviter = "ann@example.com";

void seedInvites(devserver::Sandbox& sandbox)
{
    sandbox.setNickname("lena@example.com", "Lena");
    sandbox.setNickname("tom@example.com", "Tom");
    sandbox.setNickname("max@example.com", "Maximilian Alexander Richardson-Whitfield");
    for (const char* invitee : {"lena@example.com", "tom@example.com", "max@example.com"}) {
        sandbox.addInvitee(kInviter, invitee);
    }
    // Two of the three invitees get a card and one gets none, which gives the list both a
    // successful and a registered invitee.
    sandbox.setCards("lena@example.com", R"([{"cardAssetId":1,"cardId":1,"currency":"USD"}])");
    sandbox.setCards("max@example.com", R"([{"cardAssetId":2,"cardId":2,"currency":"USD"}])");
}

void showInvite(UIViewController& root)
{
    // Item 2 is the third tab, counted from 0, so a change in the order of the tabs must be
    // followed here.
    synthetic_touches::tap(dynamic_cast<UITabBarController&>(root).tabBar()->itemViews().at(2));
    settleLoads(2);
}

} // namespace

bool writeInvitePages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        seedInvites(server.sandbox());
        const std::string token = server.issueToken(kInviter);
        bool written = true;
        for (const char* language : {"en", "zh-Hans"}) {
            const auto list = [&token] {
                // This maker signs in by itself and does not wait for the user record or the
                // wallet, as signedInWithWallet would.
                UserManager::manager().update(token);
                auto screen = make<InviteRecordsViewController>();
                screen->model = InviterModel{.totalProfit = "20"};
                return screen;
            };
            written = writeScreen(DeviceProfile::notchedPhone(), list,
                                  folder / (std::string("invite-records-") + language + ".png"),
                                  [](UIViewController&) { settleLoads(1); }, language) &&
                      written;
            // The sandbox's JSON for the inviter is turned into the model here, so the poster is
            // drawn without a wait.
            const auto statistics = fromJSONText<InviterModel>(server.sandbox().inviterData(kInviter));
            const auto poster = [statistics] {
                auto screen = make<InviteShareViewController>();
                screen->model = statistics;
                return screen;
            };
            written = writeScreen(DeviceProfile::notchedPhone(), poster,
                                  folder / (std::string("invite-poster-") + language + ".png"), nullptr, language) &&
                      written;
            written = writeScreen(DeviceProfile::notchedPhone(), signedInTabBar(token),
                                  folder / (std::string("invite-tab-") + language + ".png"), showInvite, language) &&
                      written;
        }
        return written;
    });
}
