// Pictures of the page-load overlay and the result page for a person to look at. They go to
// $VORLIX_GALLERY_DIR when it is set, else to the test's own data folder.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/PageLoadView.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <cstdlib>

namespace {

// Puts the overlay and the result page into their states and writes one PNG for each, asserting
// only that rendering and writing worked. The fixture installs an application delegate that holds
// the test window, and picture() lays out and renders that same window. resultPages() builds the
// page once plain and once with an amount inserted, and the caller's suffix keeps files for
// different devices and languages apart. The language comes from the shared user defaults, so it
// has to be set before the pages are built.
class WindowDelegate : public UIApplicationDelegate {};

class GalleryTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The window is assigned first, so the application never sees this delegate without one.
        delegate_->window = window;
        UIApplication::shared().setDelegate(delegate_);
    }
    void TearDown() override
    {
        // The ResultPages tests leave the shared language setting on Chinese. Resetting it here
        // also covers a test that stops early, so the next one starts in English.
        UserDefaults::standard().set("en", defaultsKey(UserDefaultsKeys::appLanguage));
        UIApplication::shared().setDelegate(nullptr);
        ScreenTest::TearDown();
    }

    void picture(const std::string& name)
    {
        const char* dir = std::getenv("VORLIX_GALLERY_DIR");
        const auto folder = dir ? std::filesystem::path(dir) : home() / "gallery";
        std::filesystem::create_directories(folder);
        // Freshly added or changed views get their frames in a layout pass, so it has to come
        // before the rendering.
        window->layoutIfNeeded();
        auto shot = graphics::renderView(*window, 1);
        // A fatal assertion leaves only this function and not the calling test, so later pictures
        // are still attempted. It also protects the dereference below.
        ASSERT_TRUE(shot);
        EXPECT_TRUE(graphics::writePNG(*shot, folder / (name + ".png")));
    }

    void resultPages(const std::string& suffix)
    {
        // Each round builds a new stack and page, so nothing inserted carries over. With the
        // suffix "-flat-zh" the files are result-page-flat-zh.png and
        // result-page-inserted-flat-zh.png.
        for (bool inserted : {false, true}) {
            auto home = make<BaseViewController>();
            auto stack = make<BaseNavigationViewController>(home);
            window->setRootViewController(stack);
            drain();
            auto page = make<ResultViewController>();
            // The title and subtitle are looked up at this call, so a language change made
            // afterwards would not reach this page's texts.
            page->update(RI::icon_success(), RS::kyc_Approved_Title(), RS::kyc_Approved_Subtitle());
            if (inserted) {
                auto amount = make<UILabel>();
                amount->setText("100.00 USDT → 92.15 EUR");
                amount->setFont(UIFontExt::roboto_bold(22));
                amount->setTextColor(Color::theme());
                page->insertViewBetweenTitleAndSubtitle(amount, 24, 24);
            }
            stack->pushViewController(page, false);
            drain();
            picture(std::string("result-page") + (inserted ? "-inserted" : "") + suffix);
        }
    }

private:
    std::shared_ptr<WindowDelegate> delegate_ = std::make_shared<WindowDelegate>();
};

// Overrides only the device profile; window handling and picture taking are inherited from
// GalleryTest.
class FlatGalleryTest : public GalleryTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

TEST_F(GalleryTest, OverlayStates)
{
    auto table = make<UITableView>();
    table->setFrame(root->view()->bounds());
    table->setContentInset({0, 15, 0, 15});
    root->view()->addSubview(table);

    s_show(*table);
    picture("page-load-loading");
    // No dismiss is needed between the states, because showing a cover on a host replaces the one
    // already there.
    s_show(*table, PageLoadConfig::empty());
    picture("page-load-empty");
    auto failed = PageLoadConfig::failed([] {});
    // The preset alone shows only its text. Adding an image and a button title brings all three
    // message views into one picture.
    failed.image = RI::icon_pending();
    failed.buttonTitle = "Retry";
    s_show(*table, failed);
    picture("page-load-failed");
    s_show(*table, PageLoadConfig::netError(), Color::lightBackground());
    picture("page-load-net-error");
}

TEST_F(GalleryTest, ResultPages)
{
    resultPages("-notched-en");
    UserDefaults::standard().set("zh-Hans", defaultsKey(UserDefaultsKeys::appLanguage));
    resultPages("-notched-zh");
}

TEST_F(FlatGalleryTest, ResultPages)
{
    resultPages("-flat-en");
    UserDefaults::standard().set("zh-Hans", defaultsKey(UserDefaultsKeys::appLanguage));
    resultPages("-flat-zh");
}

} // namespace
