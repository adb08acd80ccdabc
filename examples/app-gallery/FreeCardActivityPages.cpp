/*
 * Draws the activity's pictures in two passes: the steps and the poster from values set in code,
 * then the activity page for two accounts against a peer. One page maker serves both accounts;
 * what differs is the participation seeded for one of them. The preparation waits for the page's
 * data and then for its card picture. The result is true only when both passes wrote their
 * pictures.
 */
#include "examples/app-gallery/FreeCardActivityPages.hpp"

#include "app/card/free/FreeGetProgressItemView.hpp"
#include "app/card/free/FreeGetShareViewController.hpp"
#include "app/card/free/FreeGetViewController.hpp"
#include "app/tools/Color.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/web/RemoteImageLoader.hpp"

#include <cstdint>
#include <string>

namespace {

// Nothing is seeded for this account, which is what makes it the one that has not joined.
const char* const kNewcomer = "lena@example.com";
const char* const kRecharging = "tom@example.com";

// The identity-check step over the recharge step (as the page formats them), on a white panel.
std::shared_ptr<UIViewController> steps()
{
    auto screen = make<UIViewController>();
    screen->view()->setBackgroundColor(Color::lightBackground1());
    auto panel = make<UIView>();
    panel->setBackgroundColor(Color::background());
    screen->view()->addSubview(panel);
    auto verification = FreeGetProgressItemView::verificationItem();
    auto recharge = FreeGetProgressItemView::rechargeItem("$50.00", "24");
    panel->addSubview(verification);
    panel->addSubview(recharge);
    panel->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalToSuperview().offset(100);
    });
    // The two items are chained from the panel's top to its bottom, and the panel has no height of
    // its own, so it grows to fit them.
    verification->snp().makeConstraints([](ConstraintMaker& make) { make.left().right().top().equalToSuperview(); });
    recharge->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.top().equalTo(verification->snp().bottom());
    });
    return screen;
}

std::shared_ptr<UIViewController> poster()
{
    auto screen = make<FreeGetShareViewController>();
    screen->model = InviterModel{.inviteAddress = "https://pay.example.test/r/AB12CD", .inviteCode = "AB12CD"};
    return screen;
}

std::shared_ptr<UIViewController> activity()
{
    auto page = make<FreeGetViewController>();
    page->categoryId = 3;
    return page;
}

} // namespace

bool writeFreeCardActivityPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        // writeScreen stands left of && so that it still runs after an earlier failure; with the
        // operands swapped, one failed picture would skip the rest.
        written = writeScreen(DeviceProfile::notchedPhone(), steps,
                              folder / (std::string("free-card-steps-") + language + ".png"), nullptr, language) &&
                  written;
        written = writeScreen(DeviceProfile::notchedPhone(), poster,
                              folder / (std::string("free-card-poster-") + language + ".png"), nullptr, language) &&
                  written;
    }
    return withGalleryPeer([&](DevServer& server) {
               // Started an hour and a quarter ago, a third of the way to its amount: seeded when the
               // page is made, on the clock the page reads.
               const auto recharging = [&server] {
                   // Sandbox times are in milliseconds. 4500 * 1000 puts the start 75 minutes
                   // back, which leaves 22 h 45 min of the 86400-second limit, and 16.5 of 50 is
                   // 33%.
                   const auto now = static_cast<std::int64_t>(Date::now().timeIntervalSince1970 * 1000);
                   server.sandbox().setFreeCardParticipations(
                       kRecharging, R"([{"categoryId":3,"createTime":")" + std::to_string(now - 4500 * 1000) +
                                        R"(","timeLimit":86400,"requiredAmount":"50","rechargedAmount":"16.5","status":"ONGOING"}])");
                   return activity();
               };
               // The detail, then the card face's picture, which the peer draws the first time.
               const auto settle = [](UIViewController&) {
                   settleLoads(1);
                   // settleLoads looks at HTTPClient's requests; this waits on the image loader's
                   // own count as well, and the drain after it runs what the finished loads
                   // queued.
                   RunLoop::main().runUntil([] { return RemoteImageLoader::shared().loadsInFlight() == 0; }, 10);
                   RunLoop::main().runUntilIdle();
               };
               return writeSignedInPages(server, kNewcomer, folder, writeScreen, {{"free-card-join", activity, settle}}) &&
                      writeSignedInPages(server, kRecharging, folder, writeScreen, {{"free-card-ongoing", recharging, settle}});
           }) &&
           written;
}
