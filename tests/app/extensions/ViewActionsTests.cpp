// Closure actions on views, image views and buttons.
#include "app/extensions/ViewActions.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/input/UIGestureRecognizer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

using ViewActionsTest = PlatformTest;

// Checks closures attached to views, image views and buttons, using synthetic taps. Attaching a
// second closure replaces the first, so each test records the calls in a list and compares it
// after a tap.
TEST_F(ViewActionsTest, ASecondViewActionReplacesTheFirstAndATapRunsItOnce)
{
    auto card = make<UIView>(CGRect{0, 0, 100, 40});
    // Turned off first, so the check below proves that adding an action turns touches on.
    card->setUserInteractionEnabled(false);
    std::vector<std::string> taps;
    addViewAction(*card, [&](UIView&) { taps.push_back("first"); });
    EXPECT_TRUE(card->isUserInteractionEnabled());
    UIView* tapped = nullptr;
    addViewAction(*card, [&](UIView& view) {
        taps.push_back("second");
        tapped = &view;
    });
    EXPECT_EQ(card->gestureRecognizers().size(), 1u);

    synthetic_touches::tap(card);
    EXPECT_EQ(taps, std::vector<std::string>{"second"});
    // The handler is passed the tapped view itself, so it need not capture it.
    EXPECT_EQ(tapped, card.get());
}

TEST_F(ViewActionsTest, ImageViewsHaveASlotOfTheirOwn)
{
    auto avatar = make<UIImageView>(CGRect{0, 0, 40, 40});
    avatar->setUserInteractionEnabled(false); // as image views are on the platform
    std::vector<std::string> taps;
    addAction(*avatar, [&](UIImageView&) { taps.push_back("first"); });
    addAction(*avatar, [&](UIImageView&) { taps.push_back("second"); });
    EXPECT_TRUE(avatar->isUserInteractionEnabled());
    synthetic_touches::tap(avatar);
    EXPECT_EQ(taps, std::vector<std::string>{"second"});

    // The handler does not keep its view alive.
    std::weak_ptr<UIImageView> gone = avatar;
    // This was the only owning pointer, so the view must go now. A stored handler that held its
    // view strongly would keep it alive.
    avatar.reset();
    EXPECT_TRUE(gone.expired());
}

TEST_F(ViewActionsTest, ButtonActionsFireOnTouchUpInsideUnlessToldOtherwise)
{
    auto button = make<UIButton>(CGRect{0, 0, 80, 40});
    std::vector<std::string> events;
    addAction(*button, [&](UIButton&) { events.push_back("up inside"); });
    // A touch down alone must not run the default action.
    button->sendActions(UIControlEvents::touchDown);
    EXPECT_TRUE(events.empty());
    synthetic_touches::tap(button);
    EXPECT_EQ(events, std::vector<std::string>{"up inside"});

    addAction(*button, [&](UIButton&) { events.push_back("down"); }, UIControlEvents::touchDown); // replaces
    // A tap sends both touch down and touch up inside. Only "down" is added, so the replacement
    // removed the earlier action although it listened for a different event.
    synthetic_touches::tap(button);
    EXPECT_EQ(events, (std::vector<std::string>{"up inside", "down"}));
}

} // namespace
