// The journey runner's steps beyond tapping a text, on a small screen of their own: icon-only
// buttons by image name and by accessibility identifier, a carousel's page, the pulls of a list
// (to refresh, for the next page), scrolling to a text out of sight, a popup's backdrop, going
// back; and the picture of a step that shows its toast before the toast's timer takes it away.
#include "journey/JourneyRunner.hpp"
#include "platform/foundation/Timer.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "platform/ui/lists/refresh/RefreshHeader.hpp"
#include "tests/support/PlatformTest.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<UILabel> labelAt(const std::string& text, CGRect frame)
{
    auto label = make<UILabel>(frame);
    label->setText(text);
    return label;
}

// Builds one screen in a navigation controller for each test: a row of three buttons, a paged
// carousel under it and a long list under that. The callbacks only append to `taps` and `pulls`,
// so a test can check both what fired and in which order.
class JourneyRunnerGestureTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // An icon of the main bundle, loaded by its name as the app's icons are.
        std::filesystem::create_directories(bundle()->bundlePath());
        const auto png = UIImage::filled(UIColor::black(), {24, 24}, 1)->pngData();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before `UIImage::named` below reads it.
        std::ofstream(bundle()->bundlePath() / "icon_add.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));

        auto screen = make<UIViewController>();
        const auto& view = screen->view();
        view->setBackgroundColor(UIColor::white());
        // This button has an image and no title or identifier, while the next has an identifier
        // and no image or title; each can therefore be found in one way only.
        auto add = make<UIButton>(CGRect{20, 100, 44, 44});
        add->setImage(UIImage::named("icon_add"), UIControlState::normal);
        add->addAction(UIControlEvents::touchUpInside, [this](UIControl&) { taps.push_back("add"); });
        auto settings = make<UIButton>(CGRect{80, 100, 44, 44});
        settings->accessibilityIdentifier = "settings";
        settings->addAction(UIControlEvents::touchUpInside, [this](UIControl&) { taps.push_back("settings"); });
        auto send = make<UIButton>(CGRect{140, 100, 100, 44});
        send->setTitle("Send", UIControlState::normal);
        send->setTitleColor(UIColor::black(), UIControlState::normal);
        send->addAction(UIControlEvents::touchUpInside, [this](UIControl&) { showToast(); });

        carousel = make<UIScrollView>(CGRect{0, 160, 375, 100});
        carousel->isPagingEnabled = true;
        // Three pages as wide as the carousel rest at offsets 0, 375 and 750, with their labels at
        // x 20, 395 and 770.
        carousel->setContentSize({375 * 3, 100});
        for (int page = 0; page < 3; ++page) {
            carousel->addSubview(labelAt("Page " + std::to_string(page + 1), {375.0 * page + 20, 30, 200, 30}));
        }

        list = make<UIScrollView>(CGRect{0, 300, 375, 400});
        // The content is four times the list's height, so it scrolls from 0 to 1600 - 400 = 1200
        // before any pull past the end.
        list->setContentSize({375, 1600});
        list->addSubview(labelAt("Top row", {20, 10, 200, 30}));
        // At offset 0 this row starts at 300 + 420 = 720 on the screen, while the list ends at
        // 700.
        list->addSubview(labelAt("Just below", {20, 420, 200, 30})); // inside the window, not the list
        list->addSubview(labelAt("Far down", {20, 1300, 200, 30})); // in sight before the end
        list->setRefreshHeader(make<RefreshHeader>([this] { pulls.push_back("refresh"); }));
        list->setRefreshFooter(make<RefreshFooter>([this] { pulls.push_back("next page"); }));

        // The element type is spelled out because the buttons and scroll views have different
        // pointer types, from which a braced list could not deduce a common one.
        for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{add, settings, send, carousel, list}) {
            view->addSubview(v);
        }
        navigation = make<UINavigationController>(screen);
        window = make<UIWindow>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        journey = std::make_unique<JourneyRunner>(home() / "journey", journey_probes::app());
    }

    // A red toast at the bottom that a timer takes away two seconds later.
    void showToast()
    {
        // The toast goes on the window, not on the screen's view, and covers x 20 to 220 and y 740
        // to 780, below the list.
        auto toast = labelAt("Sent", {20, 740, 200, 40});
        toast->setBackgroundColor(UIColor::red());
        window->addSubview(toast);
        // The closure holds the toast until the timer fires. The timer does not repeat, so a step
        // that waits for the app to settle waits for it too.
        Timer::scheduledTimer(2.0, false, [toast](Timer&) { toast->removeFromSuperview(); });
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIScrollView> carousel;
    std::shared_ptr<UIScrollView> list;
    std::unique_ptr<JourneyRunner> journey;
    std::vector<std::string> taps;
    std::vector<std::string> pulls;
};

TEST_F(JourneyRunnerGestureTest, TapsIconOnlyButtonsByImageNameAndByIdentifier)
{
    ASSERT_TRUE(journey->tapImage("icon_add"));
    // No image has this name here, so the match has to come from the accessibility identifier.
    ASSERT_TRUE(journey->tapImage("settings"));
    EXPECT_EQ(taps, (std::vector<std::string>{"add", "settings"}));
    auto missing = journey->tapImage("icon_scan");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.message().find("no image or accessibility identifier \"icon_scan\" on screen"), std::string::npos)
        << missing.message();
}

TEST_F(JourneyRunnerGestureTest, SwipesTurnACarouselPageAndPullAListBothWays)
{
    // The finger moves left, so the content moves on to the next page: the offset goes from 0 to
    // 375, exactly one page width.
    ASSERT_TRUE(journey->swipe(SwipeDirection::left, "Page 1"));
    EXPECT_EQ(carousel->contentOffset().x, 375) << "a flick turns one page";
    EXPECT_TRUE(journey->shows("Page 2")) << journey->describe();

    EXPECT_FALSE(journey->shows("Just below")) << "the list clips it: out of sight";
    // With the list at offset 0, pulling down goes past its start and sets off the refresh header.
    ASSERT_TRUE(journey->swipe(SwipeDirection::down)); // from the window's centre, on the list at its start
    // Far enough down to show the row at 1300, the list has long left "Top row", which ends at 40.
    ASSERT_TRUE(journey->scrollTo("Far down"));
    EXPECT_FALSE(journey->shows("Top row")) << "scrolled away from the start";
    // From here an upward swipe passes the end and sets off the footer. The exact comparison below
    // also proves that scrolling to the row loaded no page by itself and that each pull fired
    // once.
    ASSERT_TRUE(journey->swipe(SwipeDirection::up));
    EXPECT_EQ(pulls, (std::vector<std::string>{"refresh", "next page"}));

    // Dragging the finger down by 120 brings earlier content back, so the offset drops below its
    // maximum. The drag starts on the row's text, which must still be in sight after the swipe.
    ASSERT_TRUE(journey->drag("Far down", {0, 120}));
    EXPECT_LT(list->contentOffset().y, list->maximumContentOffset().y) << "a slow drag moves the list and it stays";
    // The row lies above the current offset, so the search has to go backwards as well; a text
    // found nowhere must end in a failure, not in endless scrolling.
    ASSERT_TRUE(journey->scrollTo("Top row")) << "back towards the start";
    EXPECT_FALSE(journey->scrollTo("Nowhere"));
}

TEST_F(JourneyRunnerGestureTest, TapsAPopupsBackdropAndGoesBack)
{
    auto popup = PopupPresentationController::create(labelAt("A popup", {0, 0, 200, 80}),
                                                     PopupPresentationController::Style::alert,
                                                     PopupPresentationController::Transition::fade);
    navigation->present(popup, true);
    // The popup is presented directly and not by a journey step, so the test itself lets the
    // animated presentation finish before looking for the text.
    ASSERT_TRUE(journey->waitUntilIdle());
    ASSERT_TRUE(journey->shows("A popup"));
    ASSERT_TRUE(journey->tapBackdrop());
    EXPECT_FALSE(navigation->presentedViewController()) << "the backdrop closed the popup";
    EXPECT_FALSE(journey->tapBackdrop()) << "no popup in front any more";

    auto next = make<UIViewController>();
    next->view()->addSubview(labelAt("Next page", {20, 120, 200, 30}));
    navigation->pushViewController(next, true);
    ASSERT_TRUE(journey->back());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(journey->shows("Send"));
    // Only the root controller is left on the stack, so a second step back must fail and say why.
    auto nothing = journey->back();
    ASSERT_FALSE(nothing);
    EXPECT_NE(nothing.message().find("nothing to go back from"), std::string::npos) << nothing.message();
}

TEST_F(JourneyRunnerGestureTest, AStepsPictureShowsTheToastItBrought)
{
    // The tap brings the toast and the step then waits out its two seconds, so the text is gone
    // from the screen at the end but still counts as seen on the way.
    ASSERT_TRUE(journey->tap("Send"));
    EXPECT_FALSE(journey->shows("Sent")) << "the step ended once the toast had gone";
    EXPECT_TRUE(journey->saw("Sent"));
    ASSERT_EQ(journey->pictures().size(), 1u);
    const auto picture = UIImage::fromFile(journey->pictures().back());
    ASSERT_TRUE(picture);
    // Pixels per point, taken from the picture itself: one 750 pixels wide for a 375-point window
    // gives 2, so the toast's centre at (120, 760) is read at pixel (240, 1520).
    const double scale = picture->pixelWidth() / window->bounds().size.width;
    const UIColor toast = picture->colorAt(static_cast<int>(120 * scale), static_cast<int>(760 * scale));
    // Red alone would not tell the toast from the white screen, whose red is also 1; the low green
    // does.
    EXPECT_GT(toast.redComponent(), 0.9);
    EXPECT_LT(toast.greenComponent(), 0.1) << "the picture shows the red toast";
}

} // namespace
