#include "app/tools/VersionUpdateAlert.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

class VersionUpdateAlertTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        Bundle::setMain(make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources"));
        window = make<UIWindow>();
        root = make<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        RunLoop::main().runUntilIdle();
    }
    void TearDown() override
    {
        root.reset();
        window.reset();
        PlatformTest::TearDown();
    }

    std::shared_ptr<VersionUpdateAlert> show(bool force)
    {
        VersionModel model;
        model.info = "Faster cards";
        model.url = "https://example.com/app";
        auto alert = make<VersionUpdateAlert>(model, force);
        alert->showPopup();
        RunLoop::main().runUntilIdle();
        return alert;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
};

TEST_F(VersionUpdateAlertTest, LaysOutNarrowerThanTheScreenUnderItsPicture)
{
    auto alert = show(false);
    EXPECT_DOUBLE_EQ(alert->frame().width(), 327);
    EXPECT_DOUBLE_EQ(alert->frame().minX(), 24);
    EXPECT_NEAR(alert->imageView()->frame().height(), 171, 1e-9); // 327 / (109 / 57)
    EXPECT_DOUBLE_EQ(alert->container()->frame().minY(), alert->imageView()->frame().maxY() - 16);
    const CGRect button = alert->button()->frame();
    EXPECT_DOUBLE_EQ(button.height(), 48);
    EXPECT_DOUBLE_EQ(button.minX(), 24);
    EXPECT_DOUBLE_EQ(button.width(), 327 - 48);
    EXPECT_DOUBLE_EQ(alert->container()->frame().height() - button.maxY(), 24);
    EXPECT_EQ(alert->titleLabel()->text(), "Version update");
    EXPECT_EQ(alert->button()->currentTitle(), "Update");
    EXPECT_NE(alert->imageView()->image(), nullptr);
}

TEST_F(VersionUpdateAlertTest, UpdateOpensTheAddressAndStaysCloseDismisses)
{
    auto alert = show(false);
    synthetic_touches::tap(alert->button());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(SystemOpener::shared().openedURLs(), std::vector<std::string>{"https://example.com/app"});
    EXPECT_NE(root->presentedViewController(), nullptr);

    EXPECT_EQ(synthetic_touches::tap(alert->closeButton()), alert->closeButton());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(VersionUpdateAlertTest, AForcedUpdateHasNoWayOut)
{
    auto alert = show(true);
    EXPECT_TRUE(alert->closeButton()->isHidden());
    EXPECT_FALSE(alert->backgoundTapDismissEnable);
    synthetic_touches::tapAt(window, {10, 20});
    synthetic_touches::tap(alert->button());
    RunLoop::main().runUntilIdle();
    EXPECT_NE(root->presentedViewController(), nullptr);
}

} // namespace
