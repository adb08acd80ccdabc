// Text fields: edits proposed in UTF-16 ranges, paste as one change, silent writes by code,
// secure entry, the clear button, the return key, side views and text rectangles.
#include "platform/foundation/TextServices.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/ui/input/TextInputFixture.hpp"

#include <gtest/gtest.h>

namespace {

using synthetic_touches::tap;

class TextFieldTest : public TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        input = field("F");
        asked = delegateFor(input, "F");
    }

    // The lines of the log that are not keyboard notifications.
    Lines fieldLines()
    {
        Lines lines;
        for (auto& line : take()) {
            if (line.rfind("keyboard", 0) != 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::shared_ptr<UITextField> input;
    std::shared_ptr<RecordingFieldDelegate> asked;
};

TEST_F(TextFieldTest, EditsAreProposedInUtf16Ranges)
{
    ASSERT_TRUE(input->typeForTesting("a😀b")); // focuses first, as a tap would
    EXPECT_EQ(fieldLines(), (Lines{"F.shouldBegin", "F.didBegin", "F.begin", "F.change {0, 0} 'a'", "F.changed",
                                   "F.change {1, 0} '😀'", "F.changed", "F.change {3, 0} 'b'", "F.changed"}));
    EXPECT_EQ(input->text(), "a😀b");
    EXPECT_EQ(input->selectedRange(), (NSRange{4, 0}));

    // Delete takes whole characters: the emoji is two units.
    input->deleteBackwardForTesting();
    input->deleteBackwardForTesting();
    EXPECT_EQ(fieldLines(), (Lines{"F.change {3, 1} ''", "F.changed", "F.change {1, 2} ''", "F.changed"}));
    EXPECT_EQ(input->text(), "a");

    // A selection is replaced by what is typed; a range inside a pair moves to its start.
    input->setText("x😀yz");
    EXPECT_EQ(input->selectedRange(), (NSRange{5, 0})); // a write from code puts the cursor at the end
    ASSERT_TRUE(input->selectForTesting({2, 2})); // from inside the emoji to after "y"
    EXPECT_EQ(input->selectedRange(), (NSRange{1, 3}));
    input->typeForTesting("Q");
    EXPECT_EQ(fieldLines(), (Lines{"F.change {1, 3} 'Q'", "F.changed"}));
    EXPECT_EQ(input->text(), "xQz");
    EXPECT_EQ(input->selectedRange(), (NSRange{2, 0}));
    input->setSelectedRange({1, 99});
    EXPECT_EQ(input->selectedRange(), (NSRange{1, 2}));
    input->setSelectedRange({99, 1});
    EXPECT_EQ(input->selectedRange(), (NSRange{3, 0}));
}

TEST_F(TextFieldTest, APasteIsOneProposedChange)
{
    input->typeForTesting("ab");
    input->selectForTesting({1, 1});
    take();
    ASSERT_TRUE(input->pasteForTesting("12 34"));
    EXPECT_EQ(fieldLines(), (Lines{"F.change {1, 1} '12 34'", "F.changed"}));
    EXPECT_EQ(input->text(), "a12 34");

    // A filter that refuses and writes the text itself (letters only, upper case): the field
    // applies nothing and sends nothing of its own.
    asked->shouldChange = false;
    asked->onChange = [](UITextField& field, NSRange, const std::string& replacement) {
        if (text_services::isAllLetters(replacement)) {
            field.setText(field.text().value_or("") + uppercased(replacement));
        }
    };
    input->setText("");
    input->pasteForTesting("ab");
    input->pasteForTesting("a b");
    EXPECT_EQ(input->text(), "AB");
    EXPECT_EQ(fieldLines(), (Lines{"F.change {0, 0} 'ab'", "F.change {2, 0} 'a b'"}));
}

TEST_F(TextFieldTest, WritesByCodeSendNothing)
{
    input->setText("12.3");
    input->setPlaceholder("Amount");
    EXPECT_EQ(input->selectedRange(), (NSRange{4, 0}));
    input->setSelectedRange({1, 0});
    input->insertText("4");
    EXPECT_EQ(input->text(), "142.3");
    EXPECT_EQ(input->selectedRange(), (NSRange{2, 0}));
    input->deleteBackward();
    EXPECT_EQ(input->text(), "12.3");
    EXPECT_FALSE(input->isEditing());
    input->setText(std::nullopt);
    EXPECT_EQ(input->text(), ""); // never absent
    EXPECT_EQ(take(), Lines{});   // no delegate question, no event, no notification
}

TEST_F(TextFieldTest, DeleteOnAnEmptyFieldIsProposedButChangesNothing)
{
    ASSERT_TRUE(input->deleteBackwardForTesting());
    EXPECT_EQ(fieldLines(), (Lines{"F.shouldBegin", "F.didBegin", "F.begin", "F.change {0, 0} ''"}));
    EXPECT_EQ(input->text(), "");
}

TEST_F(TextFieldTest, SecureEntryToggledAtRunTimeKeepsTheText)
{
    input->setText("pa😀ss");
    input->setSecureTextEntry(true);
    window->layoutIfNeeded();
    EXPECT_EQ(input->text(), "pa😀ss");
    EXPECT_EQ(input->displayLabel()->text(), "•••••");
    EXPECT_FALSE(input->canPerformAction(UIResponderStandardEditAction::copy));
    input->setSecureTextEntry(false);
    EXPECT_EQ(input->displayLabel()->text(), "pa😀ss");

    input->setText("");
    input->setPlaceholder("Password");
    EXPECT_EQ(input->displayLabel()->text(), "Password");
}

TEST_F(TextFieldTest, TheClearButtonShowsWhileEditingWithTextAndClearsAsAnEdit)
{
    input->setClearButtonMode(UITextFieldViewMode::whileEditing);
    input->setText("abc");
    window->layoutIfNeeded();
    const auto& clear = input->clearButtonForTesting();
    EXPECT_EQ(clear->superview(), nullptr); // not editing
    tap(input);
    window->layoutIfNeeded();
    ASSERT_EQ(clear->superview(), input);
    EXPECT_EQ(clear->frame(), input->clearButtonRect(input->bounds()));
    take();

    asked->shouldClear = false;
    tap(clear);
    EXPECT_EQ(input->text(), "abc");
    asked->shouldClear = std::nullopt;
    tap(clear);
    EXPECT_EQ(input->text(), "");
    EXPECT_EQ(fieldLines(), (Lines{"F.shouldClear", "F.shouldClear", "F.changed"}));
    EXPECT_TRUE(input->isEditing());
}

TEST_F(TextFieldTest, ReturnEndsEditingOnlyWhenSomethingListensForIt)
{
    tap(input);
    take();
    ASSERT_TRUE(input->typeForTesting("a\n"));
    EXPECT_TRUE(input->isEditing());
    EXPECT_EQ(fieldLines(), (Lines{"F.change {0, 0} 'a'", "F.changed", "F.shouldReturn"}));

    input->addAction(UIControlEvents::editingDidEndOnExit, [log = log](UIControl&) { log->push_back("F.exit"); });
    asked->shouldReturn = false;
    input->pressReturnForTesting();
    EXPECT_TRUE(input->isEditing());
    asked->shouldReturn = std::nullopt;
    input->pressReturnForTesting();
    EXPECT_FALSE(input->isEditing());
    EXPECT_EQ(fieldLines(), (Lines{"F.shouldReturn", "F.shouldReturn", "F.exit", "F.shouldEnd", "F.didEnd", "F.end"}));
    EXPECT_FALSE(input->pressReturnForTesting());
}

TEST_F(TextFieldTest, TheEditMenuFollowsCanPerformAction)
{
    class NoMenuField : public UITextField {
    public:
        using UITextField::UITextField;
        bool canPerformAction(UIResponderStandardEditAction) const override { return false; }
    };
    auto plain = make<NoMenuField>(CGRect{16, 300, 343, 44});
    window->addSubview(plain);
    EXPECT_FALSE(plain->pasteForTesting("123"));
    EXPECT_TRUE(plain->isEditing()); // the long press focused it; the menu offered no paste
    EXPECT_EQ(plain->text(), "");
}

// A field whose text sits below a raised hint, as the floating-hint fields of the forms do.
class InsetField : public UITextField {
public:
    using UITextField::UITextField;
    CGRect textRect(const CGRect& bounds) const override
    {
        CGRect base = UITextField::textRect(bounds);
        return {15, 10, base.width() - 22.5, base.height() - 10};
    }
    CGRect editingRect(const CGRect& bounds) const override { return textRect(bounds); }
};

TEST_F(TextFieldTest, SideViewsAndOverriddenRectanglesPlaceTheText)
{
    input->setLeftView(make<UIView>(CGRect{0, 0, 16, 56}));
    input->setLeftViewMode(UITextFieldViewMode::always);
    input->setRightView(make<UIView>(CGRect{0, 0, 68, 56}));
    input->setRightViewMode(UITextFieldViewMode::always);
    input->setFrame({24, 100, 327, 56});
    input->setText("abc");
    window->layoutIfNeeded();
    EXPECT_EQ(input->leftView()->frame(), (CGRect{0, 0, 16, 56}));
    EXPECT_EQ(input->rightView()->frame(), (CGRect{259, 0, 68, 56}));
    EXPECT_EQ(input->displayLabel()->frame(), (CGRect{16, 0, 243, 56}));

    input->setRightView(nullptr); // the mode stays
    EXPECT_EQ(input->rightViewMode(), UITextFieldViewMode::always);
    window->layoutIfNeeded();
    EXPECT_EQ(input->displayLabel()->frame(), (CGRect{16, 0, 311, 56}));

    auto inset = make<InsetField>(CGRect{16, 300, 200, 64});
    window->addSubview(inset);
    auto below = make<UILabel>(CGRect{0, 68, 200, 14}); // an error line under the field
    inset->addSubview(below);
    inset->typeForTesting("x");
    window->layoutIfNeeded();
    EXPECT_EQ(inset->displayLabel()->frame(), (CGRect{15, 10, 177.5, 54}));
    EXPECT_FALSE(inset->clipsToBounds());
    EXPECT_EQ(inset->subviews().back(), below); // the owner's views stay above the text
    EXPECT_FALSE(inset->cursorView()->isHidden());
    EXPECT_GT(inset->cursorView()->frame().minX(), 15);
}

TEST_F(TextFieldTest, IntrinsicSizeFollowsFontTextAndViews)
{
    auto sized = make<UITextField>();
    sized->setFont(UIFont::systemFont(14));
    CGSize empty = sized->intrinsicContentSize();
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, std::ceil(UIFont::systemFont(14).lineHeight()));
    sized->setLeftView(make<UIView>(CGRect{0, 0, 16, 56}));
    sized->setLeftViewMode(UITextFieldViewMode::always);
    sized->setText("Travel");
    EXPECT_GT(sized->intrinsicContentSize().width, 16);
}

} // namespace
