// tools-gallery <folder>: the shared tool screens as they stand on a phone, for a person to look
// at: the date sheet and the year-and-month sheet over a screen, and the photo browser on its
// second page with the page control. Each page is the whole window once everything has settled.
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonAlert.hpp"
#include "app/extensions/CommonPhotos.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/Localized.hpp"
#include "app/tools/Color.hpp"
#include "examples/common/GalleryPages.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UIPickerView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"

#include <any>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Shows a plain screen in a new key window, runs `show` and writes the window once settled.
bool writeShown(const std::function<void()>& show, const fs::path& file)
{
    auto window = make<UIWindow>();
    auto screen = make<UIViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->setBackgroundColor(Color::lightBackground());
    chain<UILabel>().text("Identity").font(UIFontExt::roboto_medium(20)).textColor(Color::text())
        .asChildOf(*screen->view())
        ->setFrame({24, 80, 300, 30});
    RunLoop::main().runUntilIdle();
    show();
    RunLoop::main().runUntilIdle();
    auto image = graphics::renderView(*window, 2);
    const bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    if (auto shown = screen->presentedViewController()) {
        shown->dismiss(false);
    }
    RunLoop::main().runUntilIdle();
    window->setRootViewController(nullptr);
    return written;
}

void dateSheet()
{
    const Date now = Date::now();
    Common::showDatePicker("Birthday", UIDatePickerMode::date, Date{now.timeIntervalSince1970 - 86400.0 * 365 * 30},
                           Date{now.timeIntervalSince1970 - 86400.0 * 365 * 100}, now);
}

void monthSheet()
{
    std::vector<std::string> years;
    std::vector<std::string> months;
    for (int year = 2020; year <= 2026; ++year) {
        years.push_back(std::to_string(year));
    }
    for (int month = 1; month <= 12; ++month) {
        months.push_back((month < 10 ? "0" : "") + std::to_string(month));
    }
    auto picker = Common::showPickerView("", {years, months});
    picker->selectRow(4, 0, false);
    picker->selectRow(5, 1, false);
}

void browserOnSecondPage()
{
    std::vector<std::any> pictures;
    for (const auto* colour : {&UIColor::systemBlue(), &UIColor::red(), &UIColor::lightGray()}) {
        pictures.emplace_back(UIImage::filled(*colour, {300, 200}, 1));
    }
    Common::showPhotoBrowser(std::move(pictures), 1);
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = gallery::startWithScratchHome(argc, argv, "tools-gallery");
    if (start.status != 0) {
        return start.status;
    }
    const fs::path& folder = start.folder;
    DeviceProfile::set(DeviceProfile::notchedPhone());
    bool written = true;
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        const std::string suffix = std::string("-") + language + ".png";
        written = writeShown(dateSheet, folder / ("date-sheet" + suffix)) && written;
        written = writeShown(monthSheet, folder / ("month-sheet" + suffix)) && written;
    }
    written = writeShown(browserOnSecondPage, folder / "photo-browser-page-2.png") && written;
    std::error_code ec;
    fs::remove_all(start.home, ec);
    return written ? 0 : 1;
}
