// tools-gallery <folder>: the shared tool screens as they stand on a phone, for a person to look
// at: the date sheet and the year-and-month sheet over a screen, the photo browser on its
// second page with the page control, and the dialling-code picker (loading, with its history,
// searching "86") served by the local server peer, the optional and the required version-update
// popup on phones 375 and 390 points wide, and the nickname editor with its button off. Each
// page is the whole window once everything has settled. Then the copy rows, the chip filter and
// the drop-down menu (KitPages).
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonAlert.hpp"
#include "app/extensions/CommonPhotos.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/Localized.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CountryViewController.hpp"
#include "app/tools/InfoChangeViewController.hpp"
#include "app/tools/VersionUpdateAlert.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/RegionList.hpp"
#include "examples/common/GalleryPages.hpp"
#include "examples/tools-gallery/KitPages.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controls/UIPickerView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/lists/UITableView.hpp"

#include <any>
#include <cstdlib>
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

// A version-update popup over a plain screen.
bool writeUpdatePopup(bool force, const fs::path& file)
{
    VersionModel model;
    model.currentVersion = "2.1.0";
    model.info = "Faster card top-ups and a clearer wallet.\nFixes for sign-in on older phones.";
    model.url = "https://example.com/app";
    std::shared_ptr<VersionUpdateAlert> alert;
    const bool written = writeShown(
        [&] {
            alert = make<VersionUpdateAlert>(model, force);
            alert->showPopup();
        },
        file);
    if (alert) {
        alert->dismiss();
        RunLoop::main().runUntilIdle();
    }
    return written;
}

// The nickname editor pushed for a user called "Ann": the field shows the name, "Confirm" is off.
bool writeNicknameEditor(const fs::path& file)
{
    UserModel user;
    user.email = "ann@example.com";
    user.nickname = "Ann";
    UserManager::manager().update(user);
    auto window = make<UIWindow>();
    auto navigation = make<BaseNavigationViewController>(make<UIViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    navigation->pushViewController(make<InfoChangeViewController>(), false);
    RunLoop::main().runUntilIdle();
    auto image = graphics::renderView(*window, 2);
    const bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    window->setRootViewController(nullptr);
    RunLoop::main().runUntilIdle();
    return written;
}

enum class RegionPage { loading, history, search };

// The picker pushed on a navigation stack, drawn loading, with the list and its history, or
// with "86" typed in its search field.
bool writeRegionPicker(DevServer& server, RegionPage page, const fs::path& file)
{
    auto window = make<UIWindow>();
    auto navigation = make<BaseNavigationViewController>(make<UIViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    RunLoop::main().runUntilIdle();
    if (page == RegionPage::loading) {
        Answer held = Answer::envelope(200, "", devserver::regionListJson());
        held.hold = true;
        server.script("GET", "/user/info/identity/region/list", held);
    }
    auto picker = make<CountryViewController>();
    navigation->pushViewController(picker, false);
    RunLoop::main().runUntilIdle();
    if (page != RegionPage::loading) {
        RunLoop::main().runUntil([&] { return !picker->datas().empty(); }, 10);
    }
    if (page == RegionPage::search) {
        picker->searchView()->typeForTesting("86");
    }
    RunLoop::main().runUntilIdle();
    auto image = graphics::renderView(*window, 2);
    const bool written = image && graphics::writePNG(*image, file);
    std::printf(written ? "%s\n" : "could not write %s\n", file.c_str());
    picker->searchView()->endEditing(true);
    window->setRootViewController(nullptr);
    server.releaseHeld();
    RunLoop::main().runUntil([&] { return picker.use_count() == 1; }, 5);
    RunLoop::main().runUntilIdle();
    return written;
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

    for (const double width : {375.0, 390.0}) {
        auto profile = DeviceProfile::notchedPhone();
        profile.screenWidth = width;
        profile.screenHeight = width == 390 ? 844 : 812;
        resetProcessState(); // the screen's measures are taken once per process state
        DeviceProfile::set(profile);
        for (const char* language : {"en", "zh-Hans"}) {
            Localized::manager().setLanguage(language);
            const std::string suffix = "-" + std::to_string(static_cast<int>(width)) + "-" + language + ".png";
            written = writeUpdatePopup(false, folder / ("update-optional" + suffix)) && written;
            written = writeUpdatePopup(true, folder / ("update-required" + suffix)) && written;
        }
    }
    resetProcessState();
    DeviceProfile::set(DeviceProfile::notchedPhone());
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        written = writeNicknameEditor(folder / ("nickname-editor-" + std::string(language) + ".png")) && written;
    }

    // The picker's list comes from the local server peer, for a signed-in user who chose
    // China and then the United States before.
    DevServer server;
    if (server.start() < 0) {
        return 1;
    }
    ::setenv("VORLIX_API_URL", server.baseURL().c_str(), 1);
    UserManager::manager().update(server.issueToken("ann@example.com"));
    UserDefaults::standard().set(PlistValue::Array{PlistValue("1"), PlistValue("86")},
                                 defaultsKey(UserDefaultsKeys::countries));
    for (const char* language : {"en", "zh-Hans"}) {
        Localized::manager().setLanguage(language);
        const std::string suffix = std::string("-") + language + ".png";
        written = writeRegionPicker(server, RegionPage::loading, folder / ("region-loading" + suffix)) && written;
        written = writeRegionPicker(server, RegionPage::history, folder / ("region-history" + suffix)) && written;
        written = writeRegionPicker(server, RegionPage::search, folder / ("region-search-86" + suffix)) && written;
    }
    RunLoop::main().runUntilIdle();
    server.stop();
    written = writeKitPages(folder) && written;
    std::error_code ec;
    fs::remove_all(start.home, ec);
    return written ? 0 : 1;
}
