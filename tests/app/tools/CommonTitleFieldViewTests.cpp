// The titled input row in a form, as the card application uses it: the row's look, the amount
// and letter filters driven through the field's own typing, paste, selection and delete (under a
// "." and a "," locale), the picker row and the border following the focus.
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Builds a form of four rows and runs every test once for each locale, given as the test
// parameter. The rows cover the variants: an amount, a plain row, a letter row and a picker row.
class TitleFieldFormTest : public ScreenTest, public testing::WithParamInterface<const char*> {
protected:
    DeviceProfile device() const override
    {
        // Starts from the base fixture's device and changes just the locale, so the two runs
        // differ in nothing else.
        auto profile = ScreenTest::device();
        profile.localeIdentifier = GetParam();
        return profile;
    }
    void SetUp() override
    {
        ScreenTest::SetUp();
        amount = add(make<CommonTitleFieldView>("Amount", "0.00", nullptr, true));
        suffix = add(make<CommonTitleFieldView>("Card number", "Last 4 digits"));
        name = add(make<CommonTitleFieldView>("Embossed name", "Name"));
        // The letter filter is a property set after construction, unlike the amount filter, which
        // is the constructor's last argument.
        name->isLetter = true;
        address = add(make<CommonTitleFieldView>("Delivery address", "Select"));
        // Having this block is what makes the row a picker: a tap runs it and editing does not
        // start.
        address->textFieldTappedBlock = [this] { ++pickerRuns; };
        root->view()->layoutIfNeeded();
        drain();
    }
    std::shared_ptr<CommonTitleFieldView> add(std::shared_ptr<CommonTitleFieldView> row)
    {
        // Read before the new row is pushed, so it is the previous row; the first row has none and
        // hangs from the superview instead.
        auto above = rows.empty() ? nullptr : rows.back();
        root->view()->addSubview(row);
        row->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().right().equalToSuperview();
            if (above) {
                make.top().equalTo(above->snp().bottom()).offset(8);
            } else {
                make.top().equalToSuperview().offset(100);
            }
        });
        rows.push_back(row);
        return row;
    }

    std::vector<std::shared_ptr<CommonTitleFieldView>> rows;
    std::shared_ptr<CommonTitleFieldView> amount, suffix, name, address;
    int pickerRuns = 0;
};

INSTANTIATE_TEST_SUITE_P(Locales, TitleFieldFormTest, testing::Values("en_US", "de_DE"));

// One user edit on a field holding `start`: typing or a paste (over `selection` when given,
// else at the end), or the delete key.
struct Edit {
    // An unset selection leaves the insertion point where setText puts it. For the erase kind the
    // input is unused and stays empty.
    const char* start;
    std::optional<NSRange> selection;
    enum Kind { type, paste, erase } kind;
    const char* input;
    const char* expected;
};

void run(UITextField& field, const Edit& edit)
{
    SCOPED_TRACE(std::string("\"") + edit.start + "\" + \"" + edit.input + "\"");
    // The starting text is set directly, not typed, so a case can begin from any content.
    field.setText(edit.start);
    if (edit.selection) {
        // A failed ASSERT leaves this function only; the caller's loop goes on with its next edit.
        ASSERT_TRUE(field.selectForTesting(*edit.selection));
    }
    switch (edit.kind) {
    case Edit::type: field.typeForTesting(edit.input); break;
    case Edit::paste: field.pasteForTesting(edit.input); break;
    case Edit::erase: field.deleteBackwardForTesting(); break;
    }
    EXPECT_EQ(field.text(), edit.expected);
    // Focus is given up so that one edit's editing session does not run into the next.
    field.resignFirstResponder();
}

TEST_P(TitleFieldFormTest, TheRowIsATitleOverABorderedField)
{
    auto field = amount->textField;
    EXPECT_EQ(amount->backgroundColor(), UIColor::fromRGB(0xF8FAFC));
    EXPECT_EQ(amount->titleLabel->text(), "Amount");
    EXPECT_EQ(field->backgroundColor(), UIColor::white());
    EXPECT_EQ(field->layer()->cornerRadius, 6);
    EXPECT_EQ(field->layer()->borderWidth, 1);
    EXPECT_EQ(field->layer()->borderColor, UIColor::fromRGB(0xEDEDED));
    // The field keeps 24 on either side of the 375 wide screen, which leaves 327, and begins 16
    // below the title.
    EXPECT_EQ(field->frame(), (CGRect{24, amount->titleLabel->frame().maxY() + 16, 375 - 48, 56}));
    // 72 is the gap of 16 plus the field's 56, so the row ends exactly at the field's lower edge.
    EXPECT_EQ(amount->frame().height(), amount->titleLabel->frame().height() + 72);
    EXPECT_EQ(field->leftView()->frame().size, (CGSize{16, 56}));
    EXPECT_EQ(field->rightView()->frame().size, (CGSize{16, 56}));
    EXPECT_EQ(field->leftViewMode(), UITextFieldViewMode::always);
    EXPECT_EQ(field->rightViewMode(), UITextFieldViewMode::always);

    // A view passed to the constructor takes the place of the 16 wide spacer on the right.
    auto all = make<UIButton>(CGRect{0, 0, 40, 56});
    auto withAll = make<CommonTitleFieldView>("Amount", "0.00", all, true);
    EXPECT_EQ(withAll->textField->rightView(), all);
    EXPECT_EQ(withAll->textField->rightViewMode(), UITextFieldViewMode::always);
    // A row built without arguments has no field, so code holding one must check before using it.
    EXPECT_EQ(make<CommonTitleFieldView>()->textField, nullptr);
}

TEST_P(TitleFieldFormTest, TheAmountRowTakesDigitsAndOnePointUnderEveryLocale)
{
    // The filter judges the text an edit would produce and takes or refuses the edit as a whole.
    // Pasting "3." over the "12" of "12.5" would give "3..5" with two points, so nothing changes;
    // "30" gives "30.5". Nothing is tidied up: "." alone and "007" both stand. A comma is refused
    // even under de_DE, where it is the decimal sign.
    const Edit edits[] = {
        {"", {}, Edit::type, "1", "1"},
        {"1", {}, Edit::type, "2", "12"},
        {"12", {}, Edit::type, ".", "12."},
        {"12.", {}, Edit::type, "5", "12.5"},
        {"12.5", {}, Edit::type, ".", "12.5"},
        {"1", {}, Edit::type, "a", "1"},
        {"1", {}, Edit::type, " ", "1"},
        {"1", {}, Edit::type, ",", "1"},
        {"12.5", {}, Edit::erase, "", "12."},
        {"", {}, Edit::type, ".", "."},
        {"", {}, Edit::paste, "007", "007"},
        {"", {}, Edit::paste, "1.2.3", ""},
        {"", {}, Edit::paste, "1,5", ""},
        {"12.5", NSRange{0, 2}, Edit::paste, "3.", "12.5"},
        {"12.5", NSRange{0, 2}, Edit::paste, "30", "30.5"},
    };
    for (const auto& edit : edits) {
        run(*amount->textField, edit);
    }
}

TEST_P(TitleFieldFormTest, TheLetterRowTakesWholeLetterTextsInUpperCase)
{
    // One character that is not a letter refuses the whole paste, so "a b" leaves the field empty.
    // Letters go beyond ASCII: an accented e is raised to its capital whether it is one code point
    // or an e with a combining accent, and a Chinese character, having no case, passes unchanged.
    const Edit edits[] = {
        {"", {}, Edit::type, "a", "A"},
        {"A", {}, Edit::type, "1", "A"},
        {"A", {}, Edit::type, " ", "A"},
        {"A", {}, Edit::type, "-", "A"},
        {"", {}, Edit::paste, "ab", "AB"},
        {"", {}, Edit::paste, "a b", ""},
        {"", {}, Edit::type, "\u00E9", "\u00C9"},
        {"", {}, Edit::paste, "e\u0301", "E\u0301"},
        {"", {}, Edit::type, "\u4E2D", "\u4E2D"},
        {"A", {}, Edit::erase, "", ""},
        {"ABC", NSRange{1, 1}, Edit::paste, "x", "AXC"},
    };
    for (const auto& edit : edits) {
        run(*name->textField, edit);
    }
    name->textField->setText("");
    ASSERT_TRUE(name->textField->typeForTesting("ab"));
    EXPECT_EQ(name->textField->text(), "AB");
    // Raising the case rewrites the text, which could move the caret; it must still stand after
    // the second letter with nothing selected.
    EXPECT_EQ(name->textField->selectedRange(), (NSRange{2, 0}));
}

TEST_P(TitleFieldFormTest, TheLetterRowSwitchesSecureEntryAroundTheStartOfEditing)
{
    auto field = name->textField;
    // The delegate is called by hand because the secure state exists only between these two calls;
    // a real tap would run through both and show just the end result.
    EXPECT_EQ(field->delegate()->textFieldShouldBeginEditing(*field), true);
    EXPECT_TRUE(field->isSecureTextEntry());
    field->delegate()->textFieldDidBeginEditing(*field);
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_EQ(field->autocapitalizationType, UITextAutocapitalizationType::allCharacters);
    EXPECT_EQ(field->autocorrectionType, UITextAutocorrectionType::yes);
}

TEST_P(TitleFieldFormTest, APickerRowRunsItsBlockAndNeverEdits)
{
    address->isLetter = true; // secure entry must stay off all the same
    auto field = address->textField;
    // The second tap shows that the first one left the field unfocused and ready to run the block
    // again.
    for (int tap = 1; tap <= 2; ++tap) {
        synthetic_touches::tap(field);
        EXPECT_EQ(pickerRuns, tap);
    }
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(KeyboardHost::shared().isVisible());
    EXPECT_EQ(field->layer()->borderColor, Color::border());
    EXPECT_FALSE(field->isSecureTextEntry());
}

TEST_P(TitleFieldFormTest, TheBorderFollowsTheFocusAndAPlainRowTakesEveryEdit)
{
    synthetic_touches::tap(suffix->textField);
    EXPECT_EQ(suffix->textField->layer()->borderColor, Color::text());
    // This text would fail both filters: it has a letter and a comma for the amount filter, a
    // digit and a space for the letter filter.
    ASSERT_TRUE(suffix->textField->typeForTesting("a 1,-"));
    EXPECT_EQ(suffix->textField->text(), "a 1,-");

    // Focus moves straight from one row to the other, so the old border must fall back in the same
    // step in which the new one darkens.
    synthetic_touches::tap(name->textField);
    EXPECT_EQ(suffix->textField->layer()->borderColor, Color::border());
    EXPECT_EQ(name->textField->layer()->borderColor, Color::text());
}

} // namespace
