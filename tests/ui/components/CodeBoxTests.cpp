// The code-entry row: boxes spread over the frame, key input filtered and reported on every
// change, the cursor box and the per-state look.
#include "platform/ui/components/CodeBoxView.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Report = std::pair<std::string, bool>;

// Gives each test a fresh list of reports. Rows made by row() all write to that one list, in the
// order the changes happen.
class CodeBoxTest : public PlatformTest {
public:
    // A six-box row of 56-point boxes as wide as `width`, recording its reports.
    std::shared_ptr<CodeBoxView> row(CGFloat width = 363.857)
    {
        // The default width fits a 375-point screen: the gap is (375 - 336) / 7 = 39 / 7, and 336
        // + 5 * 39 / 7 is about 363.857.
        auto box = make<CodeBoxView>(6, CGRect{0, 0, width, 56});
        box->keyboardType = CodeBoxView::KeyboardType::numberPad;
        box->boxSize = CGSize{56, 56};
        box->textDidChangeBlock = [this](const std::string& text, bool finished) { reports.emplace_back(text, finished); };
        box->prepareView();
        // The row has no superview here, so layout is asked for directly. The boxes' frames can
        // then be read as soon as this returns.
        box->layoutIfNeeded();
        return box;
    }

    std::vector<Report> reports;
};

TEST_F(CodeBoxTest, BoxesSpreadFromEdgeToEdgeAndOverlapWhenTheRowIsNarrow)
{
    // Rows of 6 × 56 + 5 gaps, the gaps being (screen width - 336) / 7 on 375, 390 and 320 screens.
    for (CGFloat screen : {375.0, 390.0, 320.0}) {
        // This gives about 5.57 for 375, 7.71 for 390 and -2.29 for 320, where the boxes overlap.
        CGFloat gap = (screen - 336) / 7;
        auto box = row(336 + 5 * gap);
        // An ASSERT, because the loop below indexes six boxes and must not run with fewer.
        ASSERT_EQ(box->boxViews().size(), 6u);
        for (int i = 0; i < 6; ++i) {
            CGRect frame = box->boxViews()[static_cast<std::size_t>(i)]->frame();
            // Sevenths have no exact binary form, so positions are compared with a tiny tolerance.
            EXPECT_NEAR(frame.minX(), i * (56 + gap), 1e-9) << screen << " box " << i;
            EXPECT_EQ(frame.size, (CGSize{56, 56}));
        }
        EXPECT_NEAR(box->boxViews().back()->frame().maxX(), box->bounds().width(), 1e-9);
    }
    // On the narrow screen neighbours overlap by 16 / 7 points.
    auto narrow = row(336 + 5 * (-16.0 / 7));
    // Box 1 starts at 56 - 16 / 7, about 53.71, before box 0 ends at 56, so the difference is
    // negative.
    EXPECT_NEAR(narrow->boxViews()[1]->frame().minX() - narrow->boxViews()[0]->frame().maxX(), -16.0 / 7, 1e-9);
}

TEST_F(CodeBoxTest, EveryChangeByKeysOrPasteIsReportedOnceWithTheFilledFlag)
{
    auto box = row();
    box->insertText("1");
    box->insertText("2");
    // Two boxes are taken, so "3456" fills the other four and "789" is dropped.
    box->insertText("3456789"); // a paste: one change, cut at the sixth box
    box->insertText("0");       // full: nothing changes
    box->deleteBackward();
    box->deleteBackward();
    box->insertText("9");
    // Seven calls give six reports, as the "0" typed into the full row adds none. The flag goes
    // back to false with the first deletion.
    EXPECT_EQ(reports, (std::vector<Report>{{"1", false},
                                            {"12", false},
                                            {"123456", true},
                                            {"12345", false},
                                            {"1234", false},
                                            {"12349", false}}));
    EXPECT_EQ(box->textValue(), "12349");
}

TEST_F(CodeBoxTest, InputThatChangesNothingIsNotReported)
{
    auto box = row();
    box->deleteBackward();   // nothing to delete
    box->insertText("a b-"); // no digit
    box->insertText("");
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(box->textValue(), std::nullopt); // none, not ""

    // One call is one change however many characters survive the filter, so there is a single
    // report with "42" and none for "4".
    box->insertText(" 4a-2 "); // only the digits stay
    EXPECT_EQ(reports, (std::vector<Report>{{"42", false}}));

    box->clearAll(); // from code: no report
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(box->textValue(), std::nullopt);
    EXPECT_FALSE(box->hasText());
}

TEST_F(CodeBoxTest, NormalInputTakesAnyVisibleCharacterOnePerBox)
{
    auto box = row();
    box->inputType = CodeBoxInputType::normal;
    // The space and the tab are dropped without using up a box, so é is in box 2. Boxes count
    // characters, not bytes: 中 takes three bytes in UTF-8 and still fills one box.
    box->insertText("a中 é\t7");
    EXPECT_EQ(box->textValue(), "a中é7");
    EXPECT_EQ(box->boxText(1), "中");
    EXPECT_EQ(box->boxText(2), "é");
}

TEST_F(CodeBoxTest, TheCursorBoxIsTheNextEmptyOneWhileEditing)
{
    auto box = row();
    box->appearance.backgroundFilled = UIColor::fromRGB(0xF5F5F7);
    box->appearance.borderFilled = UIColor::clear();
    box->prepareView(); // takes the new look
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->cursorIndex(), std::nullopt);
    // Without editing, the first free box is plainly empty. The cursor state needs both editing
    // and a free box.
    EXPECT_EQ(box->boxState(0), CodeBoxState::empty);

    box->prepareViewAndBeginEditing();
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(box->cursorIndex(), 0);
    box->insertText("12");
    // While editing, the cursor index equals the number of characters entered: 0 at first, 2 after
    // "12", and 5 once a full row loses its last character.
    EXPECT_EQ(box->cursorIndex(), 2);
    // There is one cursor view, which sits inside the current box and leaves the tree when no box
    // has the cursor.
    EXPECT_EQ(box->cursorView()->superview(), box->boxViews()[2]);

    std::vector<CodeBoxState> states;
    for (int i = 0; i < 6; ++i) {
        states.push_back(box->boxState(i));
    }
    EXPECT_EQ(states, (std::vector<CodeBoxState>{CodeBoxState::filled, CodeBoxState::filled, CodeBoxState::cursor,
                                                 CodeBoxState::empty, CodeBoxState::empty, CodeBoxState::empty}));
    const auto& look = box->appearance;
    EXPECT_EQ(box->boxViews()[0]->backgroundColor(), look.backgroundFilled);
    EXPECT_EQ(box->boxViews()[0]->layer()->borderColor, UIColor::clear());
    EXPECT_EQ(box->boxViews()[2]->layer()->borderColor, look.borderCursor);
    EXPECT_EQ(box->boxViews()[3]->layer()->borderColor, look.borderEmpty);
    EXPECT_EQ(box->boxViews()[3]->backgroundColor(), look.backgroundEmpty);

    box->insertText("3456");
    EXPECT_EQ(box->cursorIndex(), std::nullopt); // a full row has no cursor box
    EXPECT_EQ(box->cursorView()->superview(), nullptr);
    box->deleteBackward();
    EXPECT_EQ(box->cursorIndex(), 5);

    box->endEditing();
    EXPECT_EQ(box->cursorIndex(), std::nullopt);
    // Box 5 had the cursor a moment ago, so ending the editing must also turn its state back to
    // empty.
    EXPECT_EQ(box->boxState(5), CodeBoxState::empty);
}

TEST_F(CodeBoxTest, PreparingAgainKeepsTheText)
{
    auto box = row();
    box->insertText("123");
    box->prepareView();
    box->layoutIfNeeded();
    // Preparing again must replace the boxes or keep them. Adding a second set would make this 12.
    EXPECT_EQ(box->boxViews().size(), 6u);
    EXPECT_EQ(box->boxText(2), "3");
}

TEST_F(CodeBoxTest, ATapOnTheRowBeginsEditing)
{
    auto root = make<UIView>(CGRect{0, 0, 375, 200});
    auto box = row();
    root->addSubview(box);
    synthetic_touches::tap(box->boxViews()[4]);
    EXPECT_TRUE(box->isEditing());
    // The fifth box was tapped, but the cursor goes to the first empty one. Its place follows from
    // the text, not from where the finger landed.
    EXPECT_EQ(box->cursorIndex(), 0);
}

} // namespace
