// The welcome page: its layout on phones with and without a bottom safe area, and its two ways on.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/login/LoginViewController.hpp"
#include "app/login/RegisterViewController.hpp"
#include "app/resources/R.hpp"
#include "app/shell/SplashViewController.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

// Launches the app signed out on a simulated phone, then measures the welcome page's views and
// taps its buttons. launchedOn comes first in both tests: it sets the device profile, which the
// launch then uses, and hands back the navigation controller that the rest of the test works on.
// The layout test repeats this for a table of phones and turns view bounds into window coordinates
// with frameOf, so that views with different parents can be compared. The navigation test launches
// once and watches the stack and its bar as screens are pushed and popped.
class SplashTest : public ShellTest {
protected:
    // The welcome page at the root of the launched app (signed out) on this phone.
    std::shared_ptr<UINavigationController> launchedOn(double width, double bottomInset)
    {
        // Only the width and the bottom inset are replaced. The height stays the profile's own,
        // and the layout test counts on it being 812.
        auto profile = DeviceProfile::notchedPhone();
        profile.screenWidth = width;
        profile.safeAreaInsets.bottom = bottomInset;
        // The profile is set before launch(), because the screens built there are laid out for it.
        DeviceProfile::set(profile);
        NetworkReachabilityManager::setAbsentForTesting(true);
        launch();
        drain();
        // The cast gives null when the root is no navigation controller, so callers assert the
        // result before using it.
        return std::dynamic_pointer_cast<UINavigationController>(rootScreen());
    }
    CGRect frameOf(const std::shared_ptr<UIView>& view) const { return view->convertRect(view->bounds(), keyWindow().get()); }
};

TEST_F(SplashTest, StacksItsViewsUpFromTheBottomSafeArea)
{
    struct Case {
        double width;
        double bottomInset;
    };
    // The two widths tell fixed distances from scaled ones: the gap above the button is 80 at
    // width 375 and 80 * 414 / 375 = 88.32 at width 414.
    for (auto c : {Case{375, 0}, Case{375, 34}, Case{414, 0}, Case{414, 34}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x 812, bottom " << c.bottomInset);
        // The four cases share one test body, so the app is restarted before it is launched with
        // the next profile.
        restart();
        auto navigation = launchedOn(c.width, c.bottomInset);
        ASSERT_TRUE(navigation);
        auto page = navigation->viewControllers().front()->view();
        auto createAccount = frameOf(findButton(page, "Create an account"));
        auto getStarted = frameOf(findButton(page, "Get Started"));
        auto subtitle = frameOf(findLabel(page, RS::splash_Subtitle()));
        auto images = findAll<UIImageView>(page);
        // With a single image view, front() and back() would be the same view and the picture and
        // the artwork could not be told apart.
        ASSERT_GE(images.size(), 2u);
        auto artwork = frameOf(images.back());

        EXPECT_DOUBLE_EQ(frameOf(images.front()).size.width, c.width); // the picture fills the page
        // The expectations climb from the bottom edge, each building on the one before. For 375
        // with inset 34, the lower button ends at 812 - 34 - 16 = 762 and starts at 736, the upper
        // one spans 664 to 720, and the subtitle ends at 664 - 80 = 584.
        EXPECT_DOUBLE_EQ(createAccount.maxY(), 812 - c.bottomInset - 16);
        EXPECT_DOUBLE_EQ(createAccount.size.height, 26);
        EXPECT_DOUBLE_EQ(getStarted.maxY(), createAccount.minY() - 16);
        EXPECT_DOUBLE_EQ(getStarted.minX(), 24);
        // A margin of 24 on both sides makes 48, so the button is 327 wide on the 375 phone.
        EXPECT_DOUBLE_EQ(getStarted.size.width, c.width - 48);
        EXPECT_DOUBLE_EQ(getStarted.size.height, 56);
        EXPECT_DOUBLE_EQ(subtitle.maxY(), getStarted.minY() - 80 * c.width / 375);
        EXPECT_DOUBLE_EQ(subtitle.minX(), 30);
        EXPECT_DOUBLE_EQ(artwork.size.width, 260);
        EXPECT_DOUBLE_EQ(artwork.size.height, 144);
        EXPECT_DOUBLE_EQ(artwork.minX(), 30);
        EXPECT_DOUBLE_EQ(artwork.maxY(), subtitle.minY() - 10);
    }
}

TEST_F(SplashTest, ItsButtonsPushSignInAndSignUpOnItsOwnStack)
{
    auto navigation = launchedOn(375, 34);
    ASSERT_TRUE(navigation);
    auto splash = std::dynamic_pointer_cast<SplashViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);
    // The bar is hidden on the welcome page only: the loop below expects it to appear with a
    // pushed screen and to go again after the pop.
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    struct Case {
        std::string button;
        std::function<bool(const std::shared_ptr<UIViewController>&)> isExpected;
    };
    const Case cases[] = {
        {"Get Started", [](auto& s) { return std::dynamic_pointer_cast<LoginViewController>(s) != nullptr; }},
        {"Create an account", [](auto& s) { return std::dynamic_pointer_cast<RegisterViewController>(s) != nullptr; }},
    };
    // Both buttons are tried on the same stack, so the second case relies on the first having
    // popped back to the welcome page.
    for (const auto& c : cases) {
        synthetic_touches::tap(findButton(splash->view(), c.button));
        drain();
        // This has to stop the test, since without a push back() would be the welcome page itself.
        ASSERT_EQ(navigation->viewControllers().size(), 2u) << c.button;
        EXPECT_TRUE(c.isExpected(navigation->viewControllers().back())) << c.button;
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << c.button;
        navigation->popViewController(true);
        drain();
        EXPECT_EQ(navigation->topViewController(), splash) << c.button;
        EXPECT_TRUE(navigation->isNavigationBarHidden()) << c.button;
    }
}

} // namespace
