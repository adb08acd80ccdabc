// popup-gallery <folder>: the app's popups as they stand over a dimmed screen, for a person to
// look at. The confirm popup in English and Chinese (no title, one action, two side by side, two
// stacked because a title is long, three), the amount-input popup in both languages, and a bare
// sheet at the bottom edge of a notched and of a flat phone. Each page is the whole window after
// the popup has been presented.
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/popup/AlertTextFieldPopupView.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Presents the popup over a plain screen in a new key window and writes the window.
bool writeShown(const std::function<std::shared_ptr<BasePopupView>()>& makePopup, BasePopupView::Style style,
                const fs::path& file)
{
    auto window = make<UIWindow>();
    auto screen = make<UIViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->setBackgroundColor(Color::lightBackground());
    chain<UILabel>().text("Card detail").font(UIFontExt::roboto_medium(20)).textColor(Color::text())
        .asChildOf(*screen->view())
        ->setFrame({24, 80, 300, 30});
    RunLoop::main().runUntilIdle();
    auto popup = makePopup();
    popup->showPopup(style);
    RunLoop::main().runUntilIdle();
    auto image = graphics::renderView(*window, 2);
    bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    popup->dismiss();
    RunLoop::main().runUntilIdle();
    window->setRootViewController(nullptr);
    return written;
}

std::shared_ptr<BasePopupView> confirm(std::optional<std::string> title, std::vector<AlertActionModel> actions)
{
    return make<AlertActionPopupView>(std::move(title),
                                      NSAttributedString(RS::alert_Card_Lock_Content(), AlertActionPopupView::attributes()),
                                      std::move(actions));
}

std::shared_ptr<BasePopupView> bareSheet()
{
    auto sheet = make<BasePopupView>(CGRect{0, 0, 0, 240});
    sheet->setBackgroundColor(Color::background());
    chain<UILabel>().text("Sheet, 240 high").font(UIFontExt::roboto(14)).textColor(Color::subText())
        .asChildOf(*sheet)
        ->setFrame({20, 20, 300, 20});
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = gallery::startWithScratchHome(argc, argv, "popup-gallery");
    if (start.status != 0) {
        return start.status;
    }
    const fs::path& folder = start.folder;
    std::error_code ec;

    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        auto cancel = [] { return AlertActionModel{RS::btn_Cancel(), AlertActionType::cancel}; };
        auto sure = [] { return AlertActionModel{RS::btn_Confirm(), AlertActionType::sure}; };
        const std::vector<std::pair<std::string, std::function<std::shared_ptr<BasePopupView>()>>> pages{
            {"no-title", [&] { return confirm("", {cancel(), sure()}); }},
            {"one-action", [&] { return confirm(std::nullopt, {sure()}); }},
            {"side-by-side", [&] { return confirm(std::nullopt, {sure(), cancel()}); }},
            {"stacked", [&] {
                 return confirm(std::nullopt,
                                {cancel(), {RS::btn_Confirm() + " - " + RS::alert_Card_Lock_Content(), AlertActionType::sure}});
             }},
            {"three", [&] { return confirm(std::nullopt, {sure(), cancel(), {RS::tips(), AlertActionType::sure}}); }},
        };
        for (const auto& [name, build] : pages) {
            written = writeShown(build, BasePopupView::Style::alert,
                                 folder / ("confirm-" + name + "-" + language + ".png")) && written;
        }
        written = writeShown([] { return make<AlertTextFieldPopupView>(RS::amount_Setting(), RS::fill_Amount(), "0.00", true); },
                             BasePopupView::Style::alert, folder / ("text-field-amount-" + std::string(language) + ".png"))
                  && written;
    }
    for (const auto& [name, device] : {std::pair{"notched", DeviceProfile::notchedPhone()},
                                       std::pair{"flat", DeviceProfile::flatPhone()}}) {
        resetProcessState();
        DeviceProfile::set(device);
        written = writeShown(bareSheet, BasePopupView::Style::actionSheet, folder / ("sheet-" + std::string(name) + ".png"))
                  && written;
    }
    fs::remove_all(start.home, ec);
    return written ? 0 : 1;
}
