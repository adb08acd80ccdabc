// The keys and the wheel of the desktop, without a display: typing through the field's own
// filter, Tab order, Escape, the wheel, copy and paste.
#include "platform/desktop/DesktopCommands.hpp"
#include "platform/device/UIActivityViewController.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/UIAlertAction.hpp"
#include "platform/ui/controllers/UIAlertController.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/desktop/DesktopFixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace desktop_commands;

// Calls the keyboard and wheel commands directly on the fixture's window and checks two things:
// the returned flag, which tells whether the command found something to act on, and the state left
// in the fields, popups, navigation stack or scroll view. Each test starts from the fresh screen
// the fixture builds, with no field focused and the navigation stack at its root. Presenting,
// pushing and popping are followed by a one-second advance of the main run loop, so that the next
// command meets a finished transition.
TEST_F(DesktopTest, TypingGoesThroughTheFieldsOwnFilter)
{
    EXPECT_FALSE(typeText(window, "1")) << "nothing has the focus";
    ASSERT_TRUE(upper->becomeFirstResponder());
    // The text reaches the delegate one character at a time: 4 passes, x is refused, 2 passes.
    // Offered as one replacement, "4x2" would fail DigitsOnly as a whole and leave the field
    // empty.
    EXPECT_TRUE(typeText(window, "4x2"));
    EXPECT_EQ(upper->text(), "42") << "the digits-only field rejects the letter, as on the phone";
    EXPECT_TRUE(deleteBackward(window));
    EXPECT_EQ(upper->text(), "4");
    EXPECT_TRUE(pressReturn(window));
    // The fixture counts editingDidEndOnExit events in returns, so 1 means that the key fired the
    // field's return action once.
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(upper->isFirstResponder()) << "the return action ends editing";

    // Paste is one change, proposed to the same filter.
    ASSERT_TRUE(upper->becomeFirstResponder());
    UIPasteboard::general().setString("12ab");
    // DigitsOnly sees "12ab" as a single replacement and refuses all of it, so not even the
    // leading 12 gets in. The result is still true: the paste had a field to go to, whatever its
    // filter decided.
    EXPECT_TRUE(paste(window));
    EXPECT_EQ(upper->text(), "4");
    UIPasteboard::general().setString("123");
    EXPECT_TRUE(paste(window));
    EXPECT_EQ(upper->text(), "4123");
}

// The boxes are found by their editing state, not through the first responder, so each command
// needs this second way to its target. The case covers typing, deleting and pasting, since each of
// them has to take it.
TEST_F(DesktopTest, ACodeBoxThatIsEditingTakesTheKeysWithoutBeingFirstResponder)
{
    auto boxes = make<CodeBoxView>(6, CGRect{20, 60, 280, 40});
    screen->view()->addSubview(boxes);
    EXPECT_FALSE(typeText(window, "1")) << "not editing yet";
    boxes->prepareViewAndBeginEditing();
    EXPECT_TRUE(typeText(window, "12a3"));
    EXPECT_EQ(boxes->textValue(), "123") << "its own rule: digits only";
    EXPECT_TRUE(deleteBackward(window));
    // Six boxes: 123 loses its 3 to the backspace, and the four pasted digits then fill the row
    // exactly, 2 + 4 = 6.
    UIPasteboard::general().setString("9876");
    EXPECT_TRUE(paste(window));
    EXPECT_EQ(boxes->textValue(), "129876");
}

TEST_F(DesktopTest, CopyTakesTheSelectionAllOfItAfterCtrlAButNeverASecureEntry)
{
    ASSERT_TRUE(lower->typeForTesting("hello world"));
    // The range is a start and a length: 5 characters from index 6 of "hello world" are "world".
    ASSERT_TRUE(lower->selectForTesting({6, 5}));
    EXPECT_TRUE(copy(window));
    EXPECT_EQ(UIPasteboard::general().string(), "world");

    ASSERT_TRUE(selectAll(window)); // Ctrl+A
    EXPECT_TRUE(copy(window));
    EXPECT_EQ(UIPasteboard::general().string(), "hello world");

    lower->setSecureTextEntry(true);
    // The selection is "hello", unlike the "hello world" already on the pasteboard, so a copy that
    // leaked from the secure field would show in the last check.
    ASSERT_TRUE(lower->selectForTesting({0, 5}));
    EXPECT_FALSE(copy(window));
    EXPECT_EQ(UIPasteboard::general().string(), "hello world");
}

// Order comes from position: upper sits at y 150 and lower at y 200, while the fixture adds lower
// first. With nothing focused, the first step lands on the top field.
TEST_F(DesktopTest, TabMovesTheFocusInReadingOrder)
{
    EXPECT_TRUE(focusNextField(window));
    EXPECT_TRUE(upper->isFirstResponder()) << "the upper field comes first though it was added last";
    EXPECT_TRUE(focusNextField(window));
    EXPECT_TRUE(lower->isFirstResponder());
    EXPECT_TRUE(focusNextField(window));
    EXPECT_TRUE(upper->isFirstResponder()) << "round at the end";
    // Passing false steps backwards; from the first field that wraps round to the last.
    EXPECT_TRUE(focusNextField(window, false));
    EXPECT_TRUE(lower->isFirstResponder());

    lower->setHidden(true);
    upper->setEnabled(false);
    // The field that has the focus is itself hidden by now and the other one is disabled, so no
    // candidate is left and the command reports false.
    EXPECT_FALSE(focusNextField(window)) << "hidden and disabled fields are skipped";
}

TEST_F(DesktopTest, EscapeClosesAPopupAsItsBackdropWouldThenPops)
{
    EXPECT_FALSE(goBack(window)) << "the root screen stays";
    // A second screen gives Escape something to pop, so the later checks can tell closing the
    // popup from popping the screen under it.
    navigation->pushViewController(make<UIViewController>(), false);
    RunLoop::main().advance(1);

    auto card = make<UIView>(CGRect{0, 0, 200, 120});
    auto popup = PopupPresentationController::create(card, PopupPresentationController::Style::alert,
                                                     PopupPresentationController::Transition::fade);
    popup->dismissesOnBackdropTap = false;
    navigation->topViewController()->present(popup, false);
    RunLoop::main().advance(1);
    EXPECT_FALSE(goBack(window)) << "a popup that its backdrop does not close stays";
    popup->dismissesOnBackdropTap = true;
    bool hookRan = false;
    popup->dismissCompleteHook = [&] { hookRan = true; };
    EXPECT_TRUE(goBack(window));
    RunLoop::main().advance(1);
    EXPECT_TRUE(hookRan) << "closed by a tap on the backdrop, with its hook";
    // Still two controllers after both Escapes: neither the refused one nor the one that closed
    // the popup went on to the navigation stack.
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen under it stays";

    EXPECT_TRUE(goBack(window));
    RunLoop::main().advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// An alert whose owner answers Back (a web page's panel) takes Escape; one without waits for one
// of its actions.
TEST_F(DesktopTest, EscapeGoesToAnAlertsOwnBack)
{
    navigation->pushViewController(make<UIViewController>(), false);
    RunLoop::main().advance(1);
    auto alert = make<UIAlertController>("Note", "", UIAlertControllerStyle::alert);
    alert->addAction(make<UIAlertAction>("OK", UIAlertActionStyle::default_));
    navigation->topViewController()->present(alert, false);
    RunLoop::main().advance(1);
    EXPECT_FALSE(goBack(window)) << "an alert waits for one of its actions";
    int backs = 0;
    alert->onBack = [&] { ++backs; };
    EXPECT_TRUE(goBack(window));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the owner's Back, not the stack's";
}

// A screen with steps back of its own (a web page's history) takes them before it is popped,
// as its back button does.
TEST_F(DesktopTest, EscapeTakesTheTopScreensOwnStepsBackBeforePoppingIt)
{
    class Steps : public UIViewController {
    public:
        int left = 2;
        // True means that a step was used up and the screen must stay; false hands Escape on to
        // the navigation stack. With left at 2, two presses are taken here and the third pops the
        // screen.
        bool goBackWithin() override
        {
            if (left == 0) {
                return false;
            }
            --left;
            return true;
        }
    };
    auto steps = make<Steps>();
    navigation->pushViewController(steps, false);
    RunLoop::main().advance(1);
    EXPECT_TRUE(goBack(window));
    EXPECT_TRUE(goBack(window));
    EXPECT_EQ(steps->left, 0);
    EXPECT_EQ(navigation->topViewController(), steps) << "still there after its own steps";
    EXPECT_TRUE(goBack(window));
    RunLoop::main().advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    // The popped screen is still alive through the local pointer, so it can come back as the root,
    // where a pop is impossible and only its own steps can answer Escape.
    navigation->setViewControllers({steps}, false);
    steps->left = 1;
    EXPECT_TRUE(goBack(window)) << "a root screen's own step";
    EXPECT_FALSE(goBack(window)) << "and then nothing";
}

// The sheets that handle their backdrop themselves: an action sheet runs its cancel action (one
// without stays), the share sheet reports itself cancelled.
TEST_F(DesktopTest, EscapeCancelsAnActionSheetAndTheShareSheet)
{
    // Collects what each handler reports, in order. "Lost" must not turn up: Escape may run the
    // cancel action but no other choice.
    std::vector<std::string> endings;
    auto choices = [&](bool withCancel) {
        auto sheet = make<UIAlertController>("Reason", std::nullopt, UIAlertControllerStyle::actionSheet);
        sheet->addAction(make<UIAlertAction>("Lost", UIAlertActionStyle::default_, [&](UIAlertAction&) { endings.push_back("Lost"); }));
        if (withCancel) {
            sheet->addAction(make<UIAlertAction>("Cancel", UIAlertActionStyle::cancel, [&](UIAlertAction&) { endings.push_back("Cancel"); }));
        }
        return sheet;
    };
    auto share = make<UIActivityViewController>(std::vector<UIActivityItem>{std::string("Join me")});
    // A missing activity type is written as "-", so a share sheet closed without a choice gives
    // "cancelled -".
    share->completionWithItemsHandler = [&](const std::optional<UIActivityType>& type, bool completed, const auto&, const auto&) {
        endings.push_back(std::string(completed ? "done " : "cancelled ") + type.value_or("-"));
    };
    // Each sheet is paired with whether Escape should close it; the same flag is the expected
    // result of goBack and the expected absence of a presented controller.
    const std::vector<std::pair<std::shared_ptr<UIViewController>, bool>> sheets = {
        {choices(false), false}, {choices(true), true}, {share, true}};
    for (const auto& [sheet, closes] : sheets) {
        screen->present(sheet, false);
        RunLoop::main().advance(1);
        EXPECT_EQ(goBack(window), closes);
        RunLoop::main().advance(1);
        EXPECT_EQ(screen->presentedViewController() == nullptr, closes);
        // The sheet without a cancel action is still up, so it is dismissed by hand to free the
        // screen for the next one. That adds nothing to endings, which is why two entries are
        // expected from three sheets.
        if (!closes) {
            screen->dismiss(false);
            RunLoop::main().advance(1);
        }
    }
    EXPECT_EQ(endings, (std::vector<std::string>{"Cancel", "cancelled -"}));
}

TEST_F(DesktopTest, TheWheelScrollsTheScrollViewUnderThePointerWithinItsRange)
{
    // Window coordinates: less the 64-point bar this is y 336 in the screen's view, inside the
    // scroll view's 300 to 500.
    const CGPoint inside{160, 400};
    EXPECT_FALSE(scrollAt(window, inside, {0, -40})) << "already at the start";
    EXPECT_TRUE(scrollAt(window, inside, {0, 120}));
    EXPECT_EQ(scroll->contentOffset().y, 120);
    // From 120 only 680 points remain, as 1000 of content less 200 of visible height gives a
    // largest offset of 800. A partly used delta still counts as scrolled.
    EXPECT_TRUE(scrollAt(window, inside, {0, 5000}));
    EXPECT_EQ(scroll->contentOffset().y, 800) << "stops at the end of the content";
    // The point falls on the button, at y 96 in the screen's view. The offset is at 800, so there
    // is room to move by -40, and false can only come from where the pointer is.
    EXPECT_FALSE(scrollAt(window, {60, 160}, {0, -40})) << "nothing scrolls under the button";
    EXPECT_EQ(scroll->contentOffset().y, 800);
}

} // namespace
