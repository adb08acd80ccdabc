#include "app/popup/BasePopupView.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

class PopupQueueTest : public ScreenTest {
protected:
    static std::shared_ptr<BasePopupView> popup() { return make<BasePopupView>(CGRect{0, 0, 0, 120}); }
    // The popup on screen, or nullptr.
    std::shared_ptr<UIView> onScreen() const
    {
        auto controller = std::dynamic_pointer_cast<PopupPresentationController>(root->presentedViewController());
        return controller ? controller->popupView() : nullptr;
    }
    void tapBackdrop() { synthetic_touches::tapAt(window, {10, 20}); drain(); }

    ConsoleLogCapture log;
};

TEST_F(PopupQueueTest, PopupsShowOneAtATimeInArrivalOrder)
{
    auto a = popup(), b = popup(), c = popup();
    a->showPopup();
    b->showPopup();
    c->showPopup();
    drain();
    EXPECT_EQ(onScreen(), a);
    EXPECT_EQ(BasePopupViewGroup::shared().views().size(), 3u);
    // The queue as each request found it.
    auto messages = log.messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], "\xF0\x9F\x92\x9A [[]]");
    EXPECT_EQ(messages[1], "\xF0\x9F\x92\x9A [[\"Vorlix.BasePopupView\"]]");

    a->dismiss();
    drain();
    EXPECT_EQ(onScreen(), b);
    b->dismiss();
    drain();
    EXPECT_EQ(onScreen(), c);
    c->dismiss();
    drain();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_TRUE(BasePopupViewGroup::shared().views().empty());
}

TEST_F(PopupQueueTest, TheBackdropTapFollowsThePopupsFlag)
{
    auto a = popup(), b = popup();
    int dismissed = 0;
    a->setDismissBlock([&] { ++dismissed; });
    b->backgoundTapDismissEnable = false;
    a->showPopup();
    b->showPopup();
    drain();

    tapBackdrop();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(onScreen(), b);
    tapBackdrop();
    EXPECT_EQ(onScreen(), b);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(PopupQueueTest, DismissRunsItsBlockOnceAfterThePopupIsGone)
{
    auto a = popup(), b = popup();
    a->setDismissBlock([] { FAIL() << "replaced by the block given to dismiss"; });
    a->showPopup();
    b->showPopup();
    drain();
    int runs = 0;
    std::shared_ptr<UIView> showingThen;
    a->dismiss([&] {
        ++runs;
        showingThen = onScreen();
    });
    drain();
    drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(showingThen, b); // the queue moved on before the block ran
    EXPECT_EQ(a->superview(), nullptr);
}

TEST_F(PopupQueueTest, APopupThatCannotBePresentedDoesNotBlockTheQueue)
{
    window->setRootViewController(nullptr); // no screen to present from
    auto a = popup();
    a->showPopup();
    drain();
    EXPECT_TRUE(BasePopupViewGroup::shared().views().empty());

    window->setRootViewController(root);
    auto b = popup();
    b->showPopup();
    drain();
    EXPECT_EQ(onScreen(), b);
}

TEST_F(PopupQueueTest, DefaultWidthIsAShareOfTheScreen)
{
    EXPECT_DOUBLE_EQ(popup()->frame().width(), 341.25); // 375 x 0.91
}

} // namespace
