/*
 * Checks the update popup from the outside: its layout on three screen widths, what its buttons
 * do, and when it goes away. A test builds a model, shows the popup and drains the pending work
 * before it reads frames or taps. Views are looked up by what they show, such as a title or an
 * icon name, so the popup need not expose them. Whether a popup is up is read from the root
 * controller's presented controller or from the popup's window, and opened addresses from the
 * shared SystemOpener.
 */
#include "app/tools/VersionUpdateAlert.hpp"
#include "platform/device/SystemOpener.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

class VersionUpdateAlertTest : public ScreenTest {
protected:
    // Returns once the presentation has settled, so callers can read frames and tap at once. The
    // fixed address is what the Update test expects to find opened.
    std::shared_ptr<VersionUpdateAlert> show(bool force, const std::string& info = "Faster cards")
    {
        VersionModel model;
        model.info = info;
        model.url = "https://example.com/app";
        auto alert = make<VersionUpdateAlert>(model, force);
        alert->showPopup();
        drain();
        return alert;
    }

    // The header picture.
    static std::shared_ptr<UIImageView> picture(const std::shared_ptr<UIView>& alert)
    {
        // Matches by the image's resource name, and the null check comes first because an image
        // view may have no image.
        return find<UIImageView>(alert, [](const UIImageView& view) {
            return view.image() && view.image()->name() == "icon_update";
        });
    }
    // The close button: the one that shows an icon and no title.
    static std::shared_ptr<UIButton> closeButton(const std::shared_ptr<UIView>& alert)
    {
        // Answers null when no untitled button exists, which is how the forced popup is checked. A
        // second button without a title would make this search ambiguous.
        return find<UIButton>(alert, [](const UIButton& button) { return !button.currentTitle(); });
    }
};

TEST_F(VersionUpdateAlertTest, LaysOutNarrowerThanTheScreenUnderItsPicture)
{
    auto alert = show(false);
    // The popup leaves 24 on both sides: 375 - 48 = 327.
    EXPECT_DOUBLE_EQ(alert->frame().width(), 327);
    EXPECT_DOUBLE_EQ(alert->frame().minX(), 24);
    auto header = picture(alert);
    ASSERT_NE(header, nullptr);
    EXPECT_NEAR(header->frame().height(), 171, 1e-9); // 327 / (109 / 57)
    auto title = findLabel(alert, "Version update");
    auto update = findButton(alert, "Update");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(update, nullptr);
    // The title's superview is the card under the picture. The Update button's frame is compared
    // with the card's height, so it is read in the card's coordinates.
    auto card = title->superview();
    // The card slides 16 under the picture's lower edge: with a picture 171 high it starts at 155.
    EXPECT_DOUBLE_EQ(card->frame().minY(), header->frame().maxY() - 16);
    const CGRect button = update->frame();
    EXPECT_DOUBLE_EQ(button.height(), 48);
    EXPECT_DOUBLE_EQ(button.minX(), 24);
    EXPECT_DOUBLE_EQ(button.width(), 327 - 48);
    EXPECT_DOUBLE_EQ(card->frame().height() - button.maxY(), 24);
    EXPECT_NE(findLabel(alert, "Faster cards"), nullptr);
    const CGRect close = closeButton(alert)->frame(); // in the picture's top right corner
    EXPECT_DOUBLE_EQ(close.minY(), 8);
    EXPECT_DOUBLE_EQ(close.maxX(), 327 - 8);
}

TEST_F(VersionUpdateAlertTest, ALongTextWrapsAndMakesThePopupTaller)
{
    // Twelve copies of a 31-character sentence make 372 characters, far more than one line of 327
    // - 48 = 279 points can hold.
    std::string info;
    for (int i = 0; i < 12; ++i) {
        info += "Faster cards and a new wallet. ";
    }
    auto alert = show(false, info);
    auto text = findLabel(alert, info);
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->frame().width(), 327 - 48);
    EXPECT_GT(text->frame().height(), 5 * 14); // several lines of 14-point text
    const CGRect button = findButton(alert, "Update")->frame();
    EXPECT_DOUBLE_EQ(button.height(), 48);
    EXPECT_DOUBLE_EQ(button.minX(), 24);
    EXPECT_DOUBLE_EQ(text->superview()->frame().height() - button.maxY(), 24);
    const CGFloat title = findLabel(alert, "Version update")->frame().height();
    // The height is added up from top to bottom: picture less the overlap of 16, then 40, the
    // title, 16, the text, 60, the button's 48 and 24 below it. The fixed parts come to 172, so
    // with a picture 171 high the popup is 343 plus the heights of title and text.
    EXPECT_NEAR(alert->frame().height(),
                picture(alert)->frame().height() - 16 + 40 + title + 16 + text->frame().height() + 60 + 48 + 24, 1e-9);
}

// The popup follows the screen's width.
class VersionUpdateAlertOnALargePhoneTest : public VersionUpdateAlertTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::largePhone(); } // 414 wide
};

TEST_F(VersionUpdateAlertOnALargePhoneTest, IsStill48PointsNarrowerThanTheScreen)
{
    auto alert = show(false);
    EXPECT_DOUBLE_EQ(alert->frame().width(), 366);
    EXPECT_DOUBLE_EQ(alert->frame().minX(), 24);
    // imagescale is width over height, so the wider popup gets a taller picture in the same
    // proportion.
    EXPECT_NEAR(picture(alert)->frame().height(), 366 / imagescale, 1e-9);
}

// A 390-point phone: 342 wide, the picture 342 / (109 / 57) high.
class VersionUpdateAlertAt390Test : public VersionUpdateAlertTest {
protected:
    DeviceProfile device() const override
    {
        // Starts from the notched phone and changes only the screen's size, so the rest of that
        // profile still applies.
        auto profile = DeviceProfile::notchedPhone();
        profile.screenWidth = 390;
        profile.screenHeight = 844;
        return profile;
    }
};

TEST_F(VersionUpdateAlertAt390Test, FollowsTheWiderScreen)
{
    auto alert = show(false);
    EXPECT_DOUBLE_EQ(alert->frame().width(), 342);
    EXPECT_DOUBLE_EQ(alert->frame().minX(), 24);
    auto header = picture(alert);
    ASSERT_NE(header, nullptr);
    // 342 * 57 / 109 is about 178.84, which the tolerance of 0.05 just lets through against the
    // rounded 178.8.
    EXPECT_NEAR(header->frame().height(), 178.8, 0.05);
    auto title = findLabel(alert, "Version update");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->frame().minY(), 40);
    EXPECT_DOUBLE_EQ(title->superview()->frame().minY(), header->frame().maxY() - 16);
    EXPECT_DOUBLE_EQ(findButton(alert, "Update")->frame().width(), 342 - 48);
}

TEST_F(VersionUpdateAlertTest, AnAddressThatCannotBeOpenedDoesNothing)
{
    // The opener must refuse the scheme before the tap. The tap then records no address and leaves
    // the popup up.
    SystemOpener::shared().refuseSchemeForTesting("market");
    for (const std::string url : {"market://details?id=app", ""}) {
        VersionModel model;
        model.url = url;
        auto alert = make<VersionUpdateAlert>(model, false);
        alert->showPopup();
        drain();
        synthetic_touches::tap(findButton(alert, "Update"));
        drain();
        EXPECT_TRUE(SystemOpener::shared().openedURLs().empty()) << url;
        EXPECT_NE(root->presentedViewController(), nullptr) << url;
        // The popup stays after a failed opening, so the loop closes it itself. Otherwise the next
        // one would wait behind it and its button could not be tapped.
        alert->dismiss();
        drain();
    }
}

TEST_F(VersionUpdateAlertTest, ItsButtonsDoNotKeepItAlive)
{
    // The inner scope ends the test's own reference before the weak pointer is checked. A button
    // handler that held the popup strongly would form a ring, popup to button to handler and back,
    // and the pointer would not expire.
    std::weak_ptr<VersionUpdateAlert> weak;
    {
        auto alert = show(false);
        weak = alert;
        synthetic_touches::tap(closeButton(alert));
        drain();
    }
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(weak.expired());
}

TEST_F(VersionUpdateAlertTest, APopupAskedForMeanwhileWaitsUntilItHasClosed)
{
    auto first = show(false);
    // An empty model is enough, as only the moment it appears matters here.
    auto second = make<VersionUpdateAlert>(VersionModel{}, false);
    second->showPopup();
    drain();
    // No window means it is not on screen: asking for a second popup neither replaces the first
    // nor stacks on it. Closing the first and draining brings it up without another call to
    // showPopup.
    EXPECT_EQ(second->window(), nullptr);
    synthetic_touches::tap(closeButton(first));
    drain();
    EXPECT_NE(second->window(), nullptr);
    EXPECT_EQ(first->window(), nullptr);
}

TEST_F(VersionUpdateAlertTest, UpdateOpensTheAddressAndStaysCloseDismisses)
{
    auto alert = show(false);
    synthetic_touches::tap(findButton(alert, "Update"));
    drain();
    EXPECT_EQ(SystemOpener::shared().openedURLs(), std::vector<std::string>{"https://example.com/app"});
    // Opening the address does not dismiss the popup, so the close button can still be tried on
    // the same one.
    EXPECT_NE(root->presentedViewController(), nullptr);

    auto close = closeButton(alert);
    ASSERT_NE(close, nullptr);
    // The tap answers the view that received it, so this also proves that nothing lies over the
    // close button.
    EXPECT_EQ(synthetic_touches::tap(close), close);
    drain();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(VersionUpdateAlertTest, AForcedUpdateHasNoWayOut)
{
    auto alert = show(true);
    EXPECT_EQ(closeButton(alert), nullptr);
    EXPECT_FALSE(alert->backgoundTapDismissEnable);
    // This point is left of the popup, which starts at x = 24, so the tap lands on the background.
    // Neither it nor the tap on Update may dismiss a forced popup.
    synthetic_touches::tapAt(window, {10, 20});
    synthetic_touches::tap(findButton(alert, "Update"));
    drain();
    EXPECT_NE(root->presentedViewController(), nullptr);
}

} // namespace
