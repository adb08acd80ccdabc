#include "examples/app-gallery/FreeCardActivityPages.hpp"

#include "app/card/free/FreeGetProgressItemView.hpp"
#include "app/card/free/FreeGetShareViewController.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <string>

namespace {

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

} // namespace

bool writeFreeCardActivityPages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        written = writeScreen(DeviceProfile::notchedPhone(), steps,
                              folder / (std::string("free-card-steps-") + language + ".png"), nullptr, language) &&
                  written;
        written = writeScreen(DeviceProfile::notchedPhone(), poster,
                              folder / (std::string("free-card-poster-") + language + ".png"), nullptr, language) &&
                  written;
    }
    return written;
}
