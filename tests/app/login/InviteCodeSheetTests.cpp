// The invitation-code sheet: its button rule, the hand-over of the text, following the keyboard
// and its shape.
#include "app/extensions/ScreenConstants.hpp"
#include "app/login/InviteCodeSheet.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/UIViewAnimation.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the sheet with simulated typing, taps and keyboard changes, then checks what its owner
// receives and where it sits. shown() builds a sheet, shows it as an action sheet and drains the
// queue, so that it is in the window before a test types in it or measures it. The text goes from
// the field through Continue to confirmBlock, and the keyboard's changes arrive through the shared
// KeyboardHost. As that host and the console logger are shared, the tests that raise the keyboard
// or switch on the logger's output put them back before they end.
class InviteCodeSheetTest : public ScreenTest {
protected:
    std::shared_ptr<InviteCodeSheet> shown()
    {
        auto sheet = make<InviteCodeSheet>();
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        return sheet;
    }
    static std::shared_ptr<UITextField> fieldOf(const std::shared_ptr<InviteCodeSheet>& sheet)
    {
        return find<UITextField>(sheet);
    }
    CGFloat bottomOf(const std::shared_ptr<InviteCodeSheet>& sheet) const
    {
        // Converted to window coordinates, the edge can be compared with screenHeight() whatever
        // superview the sheet sits in.
        return sheet->convertRect(sheet->bounds(), window.get()).maxY();
    }
};

TEST_F(InviteCodeSheetTest, ContinueHandsOverTheTextAsTypedThenCloses)
{
    auto sheet = shown();
    std::vector<std::string> received;
    // The window check has to run inside the block: after the drain below the sheet has closed,
    // and the order could no longer be told.
    sheet->confirmBlock = [&](const std::string& code) {
        received.push_back(code);
        EXPECT_TRUE(sheet->window()) << "the owner has the code before the sheet closes";
    };
    auto continueButton = findButton(sheet, "Continue");
    EXPECT_FALSE(continueButton->isEnabled());
    fieldOf(sheet)->typeForTesting(" ");
    EXPECT_TRUE(continueButton->isEnabled()) << "a space counts";
    fieldOf(sheet)->deleteBackwardForTesting();
    EXPECT_FALSE(continueButton->isEnabled());
    // Mixed case and spaces before, inside and after the code show that nothing is trimmed or
    // changed: the block must get the same six characters.
    fieldOf(sheet)->typeForTesting(" aB 7 ");
    sheet->endEditing(true);
    synthetic_touches::tap(continueButton);
    drain();
    EXPECT_EQ(received, std::vector<std::string>{" aB 7 "});
    EXPECT_FALSE(sheet->window());

    // The background closes it without a word; shown again it keeps the text.
    sheet->showPopup(BasePopupView::Style::actionSheet);
    drain();
    EXPECT_EQ(fieldOf(sheet)->text(), " aB 7 ");
    synthetic_touches::tapAt(window, {10, 20});
    drain();
    EXPECT_FALSE(sheet->window());
    // confirmBlock is still set here, so a background tap that called it would make this 2.
    EXPECT_EQ(received.size(), 1u);

    // Without a block, Continue only closes it.
    sheet->confirmBlock = nullptr;
    sheet->showPopup(BasePopupView::Style::actionSheet);
    drain();
    synthetic_touches::tap(findButton(sheet, "Continue"));
    drain();
    EXPECT_FALSE(sheet->window());
}

TEST_F(InviteCodeSheetTest, ItsBottomFollowsTheKeyboardWhileOnScreen)
{
    const CGFloat height = screenHeight();
    auto waiting = make<InviteCodeSheet>();
    const CGRect before = waiting->frame();
    KeyboardHost::shared().showForTesting(300);
    EXPECT_EQ(waiting->frame(), before) << "no superview: nothing moves";
    // The keyboard goes down again so that the next sheet starts from the bottom of the screen.
    KeyboardHost::shared().hideForTesting();

    auto sheet = shown();
    EXPECT_DOUBLE_EQ(bottomOf(sheet), height);
    // Drops the records of the sheet's own appearance, so that the last one below belongs to the
    // keyboard's move.
    view_animation::clearRecords();
    KeyboardHost::shared().showForTesting(300);
    drain();
    EXPECT_DOUBLE_EQ(bottomOf(sheet), height - 300);
    const auto records = view_animation::recordsFor(*sheet);
    ASSERT_FALSE(records.empty());
    EXPECT_DOUBLE_EQ(records.back().duration, 0.75);

    KeyboardHost::shared().hideForTesting();
    drain();
    EXPECT_DOUBLE_EQ(bottomOf(sheet), height);

    // The sheet has to be raised first: at the bottom already, it would pass the check below even
    // if the notification without a frame did nothing.
    KeyboardHost::shared().showForTesting(300);
    NotificationCenter::defaultCenter().post(UIKeyboardWillChangeFrameNotification); // no frame: height 0
    drain();
    EXPECT_DOUBLE_EQ(bottomOf(sheet), height);
    KeyboardHost::shared().hideForTesting();
}

// Standard output is the executable's report: the keyboard's height goes to the app's log.
TEST_F(InviteCodeSheetTest, TheKeyboardHeightGoesToTheLogNotToStandardOutput)
{
    auto sheet = shown();
    ConsoleLogCapture log;
    ConsoleLogger::shared().setWritesToStandardError(true); // as vorlix has it
    testing::internal::CaptureStdout();
    KeyboardHost::shared().showForTesting(300);
    drain();
    KeyboardHost::shared().hideForTesting();
    drain();
    // Reading the capture also ends it. This comes before the checks, because GoogleTest writes
    // its failures to standard output too.
    const std::string printed = testing::internal::GetCapturedStdout();
    ConsoleLogger::shared().setWritesToStandardError(false);
    EXPECT_EQ(printed, "");
    // One line is expected for the keyboard's showing and one for its hiding.
    const auto messages = log.messages();
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& line) { return line.find("Keyboard height: ") != std::string::npos; }),
              2)
        << testing::PrintToString(messages);
}

TEST_F(InviteCodeSheetTest, AFullWidthSheetWithRoundedTopCorners)
{
    auto sheet = shown();
    const CGRect frame = sheet->frame();
    EXPECT_DOUBLE_EQ(frame.width(), screenWidth());
    const CGFloat title = findLabel(sheet, "Invitation Code")->frame().height();
    const CGFloat field = fieldOf(sheet)->superview()->frame().height();
    // The fixed parts add up to 190, so a title 24 high, a field 56 high and a safe area of 34
    // would give 304.
    EXPECT_DOUBLE_EQ(frame.height(), 12 + 6 + 24 + title + 36 + field + 36 + 56 + 20 + bottomSafeAreaHeight());
    auto mask = std::dynamic_pointer_cast<CAShapeLayer>(sheet->layer()->mask);
    ASSERT_TRUE(mask);
    // The path is compared with the sheet's present bounds, so a mask cut for an earlier size
    // fails here.
    EXPECT_EQ(mask->path, CGPath::roundedRect(sheet->bounds(), 24, UIRectCorner::topLeft | UIRectCorner::topRight));
}

} // namespace
