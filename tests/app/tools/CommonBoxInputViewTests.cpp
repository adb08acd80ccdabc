/*
 * Checks the row of six code boxes that Common::boxInputView builds: its size on several screen
 * widths, its colours and keyboard, and its behaviour while typing. The size test replaces the
 * process-wide device profile before building each row, because the gap between boxes depends on
 * the screen width. The typing test puts a row into the fixture's root view, drains the run loop
 * so that editing can begin, and then records what the change block reports.
 */
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonBoxInputView.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class CommonBoxInputViewTest : public ScreenTest {};

TEST_F(CommonBoxInputViewTest, TheRowSpansSixBoxesAndFiveGapsOfTheScreensWidth)
{
    struct Case {
        double screen;
        double gap;
    };
    // Six boxes of 56 take 336, and a seventh of what is left is one gap: (375 - 336) / 7 = 39 /
    // 7. On a 320 wide screen the remainder is -16, so the gap turns negative and the row is
    // narrower than its boxes.
    for (Case c : {Case{375, 39.0 / 7}, Case{390, 54.0 / 7}, Case{320, -16.0 / 7}}) {
        DeviceProfile profile;
        profile.screenWidth = c.screen;
        // This has to come before the new profile is set, since it would forget that too.
        resetProcessState(); // forgets the screen constants and the device
        DeviceProfile::set(profile);
        auto row = Common::boxInputView();
        EXPECT_EQ(row->frame().origin, (CGPoint{0, 0})) << c.screen;
        // Sevenths have no exact binary form, hence the tolerance.
        EXPECT_NEAR(row->frame().size.width, 336 + 5 * c.gap, 1e-9) << c.screen;
        EXPECT_EQ(row->frame().size.height, 56) << c.screen;
    }
}

TEST_F(CommonBoxInputViewTest, BoxesTakeThePalettesLookAndTheNumberPad)
{
    auto row = Common::boxInputView();
    const auto& look = row->appearance;
    EXPECT_EQ(look.backgroundEmpty, Color::background());
    EXPECT_EQ(look.backgroundFilled, Color::lightBackground());
    EXPECT_EQ(look.backgroundCursor, Color::background());
    EXPECT_EQ(look.borderEmpty, Color::border());
    EXPECT_EQ(look.borderFilled, UIColor::clear());
    EXPECT_EQ(look.borderCursor, Color::systemBlue());
    EXPECT_EQ(look.cursorColor, Color::systemBlue());
    EXPECT_EQ(look.textColor, Color::text());
    EXPECT_EQ(look.font, UIFontExt::roboto(20));
    EXPECT_EQ(look.cornerRadius, 6);
    EXPECT_EQ(row->codeLength(), 6);
    EXPECT_EQ(row->keyboardType, CodeBoxView::KeyboardType::numberPad);
    EXPECT_EQ(row->inputType, CodeBoxInputType::number);
    EXPECT_EQ(row->boxSize, (CGSize{56, 56}));
    EXPECT_NE(Common::boxInputView(), row); // a new row each call
}

// The verification screen places the row; it takes the typing without a tap.
TEST_F(CommonBoxInputViewTest, TheRowTakesTheTypingAtOnceAndReportsEachChange)
{
    auto row = Common::boxInputView();
    root->view()->addSubview(row);
    drain();
    EXPECT_TRUE(row->isEditing());
    EXPECT_EQ(row->cursorIndex(), 0);
    // An empty row reports no value at all, not an empty string.
    EXPECT_EQ(row->textValue(), std::nullopt);

    std::vector<std::pair<std::string, bool>> reports;
    row->textDidChangeBlock = [&reports](const std::string& text, bool full) { reports.emplace_back(text, full); };
    row->insertText("1");
    row->insertText("2");
    EXPECT_EQ(row->cursorIndex(), 2);
    EXPECT_EQ(row->boxState(0), CodeBoxState::filled);
    row->deleteBackward();
    row->insertText("a"); // the number pad's boxes take digits only
    // The field holds "1" here, so "23456" fills the five free boxes and "789" is dropped.
    row->insertText("23456789"); // a paste: six digits at most
    using Report = std::pair<std::string, bool>;
    // Five edits give four reports, because the refused "a" changes nothing. The flag is true only
    // for the report in which all six boxes are full.
    EXPECT_EQ(reports, (std::vector<Report>{{"1", false}, {"12", false}, {"1", false}, {"123456", true}}));
    EXPECT_EQ(row->textValue(), "123456");
    // With every box full there is none left for the cursor to stand in.
    EXPECT_EQ(row->cursorIndex(), std::nullopt);
}

} // namespace
