// The confirm popup: its buttons, its layout at three screen widths, its message attributes and
// its blocks, on a window holding a tab bar and a navigation stack.
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/AlertActionPopupView.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "app/resources/Localized.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBarController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// Compares the four parts one by one, so a failure names the part that is off. The tolerance is
// there because the expected values are sums such as content.maxY() + 60, which may differ from
// the laid out frame in the last digits.
void expectAlertFrame(CGRect actual, CGRect expected)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Cancel comes first here, already in display order. An empty confirm leaves the second action
// without a block, which is enough for the layout tests.
std::vector<AlertActionModel> cancelAndConfirm(std::function<void()> confirm = {}, std::string confirmTitle = "Confirm")
{
    return {{"Cancel", AlertActionType::cancel}, {std::move(confirmTitle), AlertActionType::sure, std::move(confirm)}};
}

// The title has three cases: nullopt asks for the default title, an empty string for no title at
// all, and any other text is shown as given.
std::shared_ptr<AlertActionPopupView> confirmPopup(std::vector<AlertActionModel> actions,
                                                   std::optional<std::string> title = std::nullopt,
                                                   const std::string& message = "Cancel this card?")
{
    return make<AlertActionPopupView>(std::move(title), NSAttributedString(message, AlertActionPopupView::attributes()),
                                      std::move(actions));
}

// The popup in the window: the presentation controller has placed and laid it out.
class ConfirmPopupTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Must be in place before a test builds its popup, since the expected layouts count on
        // fixed character widths, for example 8 points each in the button titles.
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }
    // Drains before returning, so callers can read frames straight away; the view is handed back
    // to let a call wrap confirmPopup().
    std::shared_ptr<AlertActionPopupView> shown(std::shared_ptr<AlertActionPopupView> popup)
    {
        popup->showPopup();
        drain();
        return popup;
    }
    // Tests index the result as display order, so buttons[0] is the leftmost or topmost button.
    static std::vector<std::shared_ptr<UIButton>> buttonsOf(const std::shared_ptr<UIView>& popup)
    {
        return findAll<UIButton>(popup);
    }
    // Tells the message from the title by its line limit: 0 means unlimited, while the title has
    // 1. The popup must contain such a label, as the result is dereferenced unchecked. The frame
    // is compared directly with button frames and the popup height, so it has to be in the same
    // coordinates.
    static CGRect contentFrame(const std::shared_ptr<UIView>& popup)
    {
        return find<UILabel>(popup, [](const UILabel& label) { return label.numberOfLines() == 0; })->frame();
    }
};

// The actions are passed with Confirm first, so Cancel on the left can't just be the order they
// were given in.
TEST_F(ConfirmPopupTest, CancelComesFirstInGreyAndConfirmInTheThemeColour)
{
    auto popup = shown(confirmPopup({{"Confirm", AlertActionType::sure}, {"Cancel", AlertActionType::cancel}}));
    auto buttons = buttonsOf(popup);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->currentTitle(), "Cancel");
    EXPECT_LT(buttons[0]->frame().minX(), buttons[1]->frame().minX());
    EXPECT_EQ(buttons[0]->backgroundColor(), UIColor::fromRGB(0xEDEDED));
    EXPECT_EQ(buttons[0]->currentTitleColor(), UIColor::fromRGB(0x999999));
    EXPECT_EQ(buttons[1]->currentTitle(), "Confirm");
    EXPECT_EQ(buttons[1]->backgroundColor(), Color::theme());
    EXPECT_EQ(buttons[1]->currentTitleColor(), UIColor::white());
}

// The reordering has to be stable: B, C1, A, C2 becomes C1, C2, B, A. Having B before A in the
// input also rules out sorting by title.
TEST_F(ConfirmPopupTest, ActionsOfOneTypeKeepTheirOrderAfterTheCancelOnes)
{
    auto popup = shown(confirmPopup({{"B", AlertActionType::sure},
                                     {"C1", AlertActionType::cancel},
                                     {"A", AlertActionType::sure},
                                     {"C2", AlertActionType::cancel}}));
    std::vector<std::string> titles;
    for (const auto& button : buttonsOf(popup)) {
        // A button without a title becomes an empty string and shows up as a mismatch in the list
        // comparison.
        titles.push_back(button->currentTitle().value_or(""));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"C1", "C2", "B", "A"}));
}

TEST_F(ConfirmPopupTest, LayoutAt375)
{
    // W is the 375 screen less 50. H is half of what remains after two 25 margins and a 20 gap:
    // (325 - 70) / 2 = 127.5.
    const CGFloat W = 325, H = 127.5;
    struct Case {
        const char* name;
        std::vector<AlertActionModel> actions;
        bool sideBySide;
    };
    // Side by side needs exactly two actions and titles that fit in H; "Confirm" takes 7 x 8 = 56.
    // The other cases each break one of these conditions and expect full-width rows, or no row at
    // all.
    const Case cases[] = {
        {"two short titles", cancelAndConfirm(), true},
        {"a title wider than H", cancelAndConfirm({}, "Confirm cancellation"), false}, // 20 x 8 = 160
        {"one action", {{"OK", AlertActionType::sure}}, false},
        {"three actions", {{"A", AlertActionType::sure}, {"B", AlertActionType::sure}, {"C", AlertActionType::cancel}},
         false},
        {"no actions", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto popup = shown(confirmPopup(c.actions));
        EXPECT_DOUBLE_EQ(popup->frame().width(), W);
        auto content = contentFrame(popup);
        EXPECT_DOUBLE_EQ(content.minX(), 25);
        EXPECT_DOUBLE_EQ(content.width(), W - 50);
        auto buttons = buttonsOf(popup);
        ASSERT_EQ(buttons.size(), c.actions.size());
        if (buttons.empty()) {
            // With no buttons the message itself ends 25 above the bottom edge.
            EXPECT_NEAR(content.maxY(), popup->frame().height() - 25, 1e-9);
        } else if (c.sideBySide) {
            expectAlertFrame(buttons[0]->frame(), {25, content.maxY() + 60, H, 42});
            // The second button starts after the margin, the first button and the gap: 25 + 127.5
            // + 20 = 172.5.
            expectAlertFrame(buttons[1]->frame(), {172.5, content.maxY() + 60, H, 42});
            EXPECT_NEAR(buttons[1]->frame().maxY(), popup->frame().height() - 25, 1e-9);
        } else {
            // Stacked buttons begin 25 below the message, not 60 as in the side by side row, and
            // then follow one another with gaps of 20. The last one must again leave 25 at the
            // bottom.
            CGFloat top = content.maxY() + 25;
            for (const auto& button : buttons) {
                expectAlertFrame(button->frame(), {25, top, W - 50, 42});
                top = button->frame().maxY() + 20;
            }
            EXPECT_NEAR(buttons.back()->frame().maxY(), popup->frame().height() - 25, 1e-9);
        }
        // Each popup is gone before the next case starts, so no case is measured while an earlier
        // popup is still up.
        popup->dismiss();
        drain();
    }
}

TEST_F(ConfirmPopupTest, WithoutATitleTheMessageStarts40FromTheTopAndTheCardIsAtLeast200High)
{
    auto popup = shown(confirmPopup({}, "", "Done"));
    EXPECT_EQ(findLabel(popup, "Tips"), nullptr);
    auto content = contentFrame(popup);
    EXPECT_DOUBLE_EQ(content.minY(), 40);
    // A one-word message needs far less than this, so the minimum height decides. The label then
    // runs from 40 to 200 - 25 = 175.
    EXPECT_DOUBLE_EQ(popup->frame().height(), 200);
    EXPECT_DOUBLE_EQ(content.maxY(), 175); // the message label takes the extra height
}

TEST_F(ConfirmPopupTest, TheDefaultTitleIsTipsReadAtCreationAndALongOneStaysOnOneLine)
{
    auto popup = shown(confirmPopup(cancelAndConfirm()));
    auto title = findLabel(popup, "Tips");
    ASSERT_NE(title, nullptr);
    EXPECT_DOUBLE_EQ(title->frame().minY(), 24);
    EXPECT_DOUBLE_EQ(title->center().x, 325 / 2.0);
    popup->dismiss();
    drain();

    std::string longTitle(60, 'x'); // 480 points at Roboto Medium 16
    auto cut = shown(confirmPopup(cancelAndConfirm(), longTitle));
    auto label = findLabel(cut, longTitle);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_DOUBLE_EQ(label->frame().minX(), 25);
    // The 480 point title is held to the width between the margins, 325 - 50 = 275.
    EXPECT_DOUBLE_EQ(label->frame().width(), 275);
    cut->dismiss();
    drain();

    Localized::manager().setLanguage("zh-Hans");
    // This popup is never shown: its title is checked right after creation, which is when the
    // language is read.
    auto chinese = confirmPopup(cancelAndConfirm());
    EXPECT_EQ(findLabel(chinese, "Tips"), nullptr);
}

TEST_F(ConfirmPopupTest, TheMessageAttributesUseTheBodyParagraphStyle)
{
    auto attributes = AlertActionPopupView::attributes();
    EXPECT_EQ(attributes.foregroundColor, Color::text());
    EXPECT_EQ(attributes.font, UIFontExt::roboto(14));
    // Stops the test here if there is no style, because the lines below dereference it.
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 3);
    EXPECT_EQ(attributes.paragraphStyle->lineBreakMode, NSLineBreakMode::byCharWrapping);
    EXPECT_EQ(attributes.paragraphStyle->alignment, NSTextAlignment::left);
    EXPECT_EQ(Common::textPara(), *attributes.paragraphStyle);
}

// Titles just under and just over the half width H at three screen widths.
class ConfirmPopupWidthTest : public ConfirmPopupTest, public ::testing::WithParamInterface<double> {
protected:
    // Changes just the width and keeps the rest of the notched phone profile, so differences
    // between the runs come from the width.
    DeviceProfile device() const override
    {
        auto profile = DeviceProfile::notchedPhone();
        profile.screenWidth = GetParam();
        return profile;
    }
};

TEST_P(ConfirmPopupWidthTest, TwoButtonsStandSideBySideOnlyWhenBothTitlesFitInHalfTheRow)
{
    CGFloat W = GetParam() - 50, H = (W - 70) / 2;
    // The cast rounds down to the longest title that fits. At 320, H is 100: 12 characters take 96
    // and 13 take 104. At 375, H is 127.5: 15 take 120 and 16 take 128, half a point too wide. At
    // 414, H is 147: 18 take 144 and 19 take 152.
    auto fitting = static_cast<size_t>(H / 8); // Roboto 16: 8 points a character
    for (size_t length : {fitting, fitting + 1}) {
        SCOPED_TRACE(length);
        // Only the Confirm title grows. "Cancel" takes 6 x 8 = 48 and fits at all three widths, so
        // one title that is too long is enough to stack both buttons.
        auto popup = shown(confirmPopup(cancelAndConfirm({}, std::string(length, 'x'))));
        EXPECT_DOUBLE_EQ(popup->frame().width(), W);
        auto buttons = buttonsOf(popup);
        ASSERT_EQ(buttons.size(), 2u);
        if (length == fitting) {
            EXPECT_DOUBLE_EQ(buttons[0]->frame().width(), H);
            EXPECT_DOUBLE_EQ(buttons[1]->frame().minX(), W - 25 - H);
            EXPECT_DOUBLE_EQ(buttons[0]->frame().minY(), buttons[1]->frame().minY());
        } else {
            EXPECT_DOUBLE_EQ(buttons[0]->frame().width(), W - 50);
            EXPECT_DOUBLE_EQ(buttons[1]->frame().minY(), buttons[0]->frame().maxY() + 20);
        }
        popup->dismiss();
        drain();
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, ConfirmPopupWidthTest, ::testing::Values(320.0, 375.0, 414.0));

// A window with a tab bar whose tab is a navigation stack, as the app has.
class ConfirmPopupScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        screen = make<UIViewController>();
        auto tabs = make<UITabBarController>();
        tabs->setViewControllers({make<UINavigationController>(screen)});
        window->setRootViewController(tabs);
        drain();
        button = make<UIButton>(CGRect{100, 300, 100, 44});
        screen->view()->addSubview(button);
    }
    // The popup on screen, or nullptr.
    std::shared_ptr<UIView> popupOnScreen() const
    {
        // The front entry counts only while it is attached to a window; one that is queued but not
        // on screen gives nullptr.
        auto queue = BasePopupViewGroup::shared().views();
        return queue.empty() || !queue.front()->window() ? nullptr : queue.front();
    }

    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UIButton> button;
};

TEST_F(ConfirmPopupScreenTest, ConfirmRunsItsBlockAfterThePopupHasLeftTheWindow)
{
    int runs = 0;
    bool popupGoneThen = false;
    // Declared outside the touch handler because the confirm block reads it after that handler has
    // returned. Capturing it by reference also keeps the block from owning the popup that owns the
    // block.
    std::shared_ptr<AlertActionPopupView> popup;
    button->addAction(UIControlEvents::touchUpInside, [&](UIControl&) {
        popup = confirmPopup(cancelAndConfirm([&] {
            ++runs;
            // Recorded inside the block, since after the final drain the popup would be gone
            // whichever came first.
            popupGoneThen = popup->window() == nullptr;
        }));
        popup->showPopup();
    });
    synthetic_touches::tap(button);
    drain();
    ASSERT_NE(popupOnScreen(), nullptr);
    auto confirm = findButton(window, "Confirm");
    ASSERT_NE(confirm, nullptr);
    synthetic_touches::tap(confirm);
    drain();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(popupGoneThen);
    EXPECT_EQ(popupOnScreen(), nullptr);
}

TEST_F(ConfirmPopupScreenTest, TwoTapsBeforeThePopupHasGoneRunOneBlock)
{
    int confirms = 0, cancels = 0;
    // The test keeps no pointer to this popup, so showing it must be enough to keep it alive until
    // it is dismissed.
    confirmPopup({{"Cancel", AlertActionType::cancel, [&] { ++cancels; }},
                  {"Confirm", AlertActionType::sure, [&] { ++confirms; }}})
        ->showPopup();
    drain();
    // Both buttons are looked up before the first tap, as the popup starts to leave once one is
    // pressed.
    auto confirm = findButton(window, "Confirm");
    auto cancel = findButton(window, "Cancel");
    ASSERT_TRUE(confirm && cancel);
    // Both taps arrive before the dismissal animation ends.
    confirm->sendActions(UIControlEvents::touchUpInside);
    // A repeat on the same button and a press on the other one must both be ignored, so the guard
    // has to cover the whole popup and not a single button.
    confirm->sendActions(UIControlEvents::touchUpInside);
    cancel->sendActions(UIControlEvents::touchUpInside);
    drain();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(cancels, 0);
}

TEST_F(ConfirmPopupScreenTest, APopupTheBlockAsksForIsShownAfterThisOneHasHidden)
{
    // Built up front but shown from the first popup's block. Its own title lets the window search
    // tell the two apart.
    auto followUp = confirmPopup({{"OK", AlertActionType::sure}}, "Follow-up");
    std::shared_ptr<AlertActionPopupView> first;
    bool firstGoneThen = false;
    first = confirmPopup(cancelAndConfirm([&] {
        firstGoneThen = first->window() == nullptr;
        followUp->showPopup();
    }));
    first->showPopup();
    drain();
    synthetic_touches::tap(findButton(window, "Confirm"));
    drain();
    EXPECT_TRUE(firstGoneThen);
    EXPECT_NE(findLabel(window, "Follow-up"), nullptr);
    EXPECT_EQ(popupOnScreen(), followUp);
}

TEST_F(ConfirmPopupScreenTest, APopupAskedForOverAModalScreenAppearsAboveIt)
{
    auto modal = make<UIViewController>();
    // The screen is now already presenting something, so the popup has to be presented from the
    // modal controller on top.
    screen->present(modal, false);
    drain();
    int runs = 0;
    confirmPopup(cancelAndConfirm([&] { ++runs; }))->showPopup();
    drain();
    auto confirm = findButton(window, "Confirm");
    ASSERT_NE(confirm, nullptr);
    // The controller presenting the popup that holds this button must be the one the modal screen
    // presented, which proves the popup hangs off the modal and not off the screen beneath it.
    EXPECT_EQ(modal->presentedViewController(), PopupPresentationController::presenting(*confirm));
    synthetic_touches::tap(confirm);
    drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(findButton(window, "Confirm"), nullptr);
}

} // namespace
