// The typing filters of amount fields and the checks of e-mail, password and text classes.
#include "app/extensions/CommonInputFilters.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "tests/support/PlatformTest.hpp"

#include <functional>
#include <string>

namespace {

class InputFilterTest : public PlatformTest {
protected:
    // A field holding `text` that counts its editingChanged events.
    std::shared_ptr<UITextField> field(const std::string& text)
    {
        auto made = make<UITextField>(CGRect{0, 0, 200, 40});
        made->setText(text);
        made->addAction(UIControlEvents::editingChanged, [this](UIControl&) { ++events; });
        return made;
    }

    int events = 0;
};

struct Edit {
    const char* text;
    NSRange range;
    const char* replacement;
    bool accepted;
    const char* textAfter; // what the field holds after the filter ran (before the field applies an edit)
    int events;
};

TEST_F(InputFilterTest, AmountInputTakesDigitsAndOneSeparator)
{
    const Edit edits[] = {
        {"", {0, 0}, "1", true, "", 0},
        {"1.2", {3, 0}, ".", false, "1.2", 0},  // a second separator
        {"12", {2, 0}, "a", false, "12", 0},
        {"12", {2, 0}, " ", false, "12", 0},
        {"", {0, 0}, "-", false, "", 0},
        {"12", {2, 0}, ",", false, "12", 0},
        {"12.5", {0, 4}, "", true, "12.5", 0}, // clearing
        {"", {0, 0}, "12.50", true, "", 0},    // paste
        {"", {0, 0}, ".", true, "", 0},
        {"00", {2, 0}, "7", true, "00", 0},
        {"1", {1, 0}, ".", true, "1", 0},
        {"", {0, 0}, "1.2.3", false, "", 0},
        {"", {0, 0}, "١٢", false, "", 0},        // digits of another script
    };
    for (const auto& edit : edits) {
        events = 0;
        auto amount = field(edit.text);
        EXPECT_EQ(Common::amountInput(*amount, edit.range, edit.replacement), edit.accepted)
            << '"' << edit.text << "\" + \"" << edit.replacement << '"';
        EXPECT_EQ(amount->text(), edit.textAfter);
        EXPECT_EQ(events, edit.events);
    }
}

TEST_F(InputFilterTest, IsValidLimitsPlacesAndLeadingZeros)
{
    // Two decimal places unless the case says otherwise (n).
    struct Case {
        Edit edit;
        int places = 2;
    };
    const Case cases[] = {
        {{"", {0, 0}, ".", false, "0.", 1}},      // "." on an empty field gives "0."
        {{"0", {1, 0}, "5", false, "5", 1}},      // a digit replaces the lone zero
        {{"0", {1, 0}, "", false, "", 1}},        // deleting it clears
        {{"0", {1, 0}, "0", false, "0", 0}},      // no second leading zero
        {{"0", {1, 0}, ".", true, "0", 0}},
        {{"1.23", {4, 0}, "4", false, "1.23", 0}}, // a third place
        {{"1.2", {3, 0}, "3", true, "1.2", 0}},
        {{"12", {2, 0}, ".", false, "12", 0}, 0},  // no separator without places
        {{"", {0, 0}, ".", false, "", 0}, 0},
        {{"1.23", {3, 1}, "", true, "1.23", 0}},   // deletion
        {{"5", {1, 0}, "0", true, "5", 0}},
        {{"1.2", {3, 0}, ".", false, "1.2", 0}},
        {{"", {0, 0}, "7", true, "", 0}},
        // Mended: the whole resulting text counts, wherever the edit lands.
        {{"1.23", {1, 0}, "4", true, "1.23", 0}},  // before the separator
        {{"1.23", {2, 2}, "4", true, "1.23", 0}},  // over the selected places
        {{"", {0, 0}, "12abc", false, "", 0}},     // pasted text is checked whole
        {{"", {0, 0}, " 5", false, "", 0}},
        {{"12", {2, 0}, "1.2.3", false, "12", 0}},
        {{"", {0, 0}, "1.23456", false, "", 0}},   // places of a paste into an empty field
        {{"", {0, 0}, "1.23", true, "", 0}},
        {{"0", {1, 0}, "abc", false, "0", 0}},     // a lone zero is replaced only by an amount
        {{"0", {0, 1}, "3.14", false, "3.14", 1}},
        {{"1.234", {0, 1}, "", true, "1.234", 0}}, // a deletion never gets stuck
        {{"9", {1, 0}, "٣", false, "9", 0}},
    };
    for (const auto& [edit, places] : cases) {
        events = 0;
        auto amount = field(edit.text);
        EXPECT_EQ(Common::isValid(*amount, edit.range, edit.replacement, places), edit.accepted)
            << '"' << edit.text << "\" + \"" << edit.replacement << "\" at " << edit.range << ", " << places;
        EXPECT_EQ(amount->text(), edit.textAfter) << '"' << edit.text << "\" + \"" << edit.replacement << '"';
        EXPECT_EQ(events, edit.events) << '"' << edit.text << "\" + \"" << edit.replacement << '"';
    }
}

// The filter as a field's delegate sees it: typed and pasted text.
class AmountDelegate : public UITextFieldDelegate {
public:
    std::optional<bool> textField(UITextField& field, NSRange range, const std::string& text) override
    {
        return Common::isValid(field, range, text, 2);
    }
};

TEST_F(InputFilterTest, TypingAndPastingThroughTheDelegate)
{
    auto window = make<UIWindow>();
    window->makeKeyAndVisible();
    auto amount = field("");
    window->addSubview(amount);
    auto delegate = std::make_shared<AmountDelegate>();
    amount->setDelegate(delegate);

    amount->typeForTesting(".");
    EXPECT_EQ(amount->text(), "0.");
    amount->typeForTesting("505");
    EXPECT_EQ(amount->text(), "0.50");
    amount->pasteForTesting("9abc");
    EXPECT_EQ(amount->text(), "0.50");
}

TEST(StepValueTest, WholeMultiplesOfTheStep)
{
    struct Case {
        const char* amount;
        const char* step;
        bool valid;
    };
    const Case cases[] = {
        {"1.5", "0.5", true}, {"1.2", "0.5", false}, {"3", "1", true},     {"0.3", "0.1", true},
        {"7", "", true},      {"7", "0", true},      {"7", "0.00", true},  {"", "0.5", false},
        {"abc", "0.5", false}, {"-1.5", "0.5", true}, {"100000000000000000001", "1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::isValidStepValue(c.amount, c.step), c.valid) << c.amount << " / " << c.step;
    }
}

TEST(EmailTest, WholeTextIsOneAddress)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"a@b.co", true},
        {"A.B-C@Mail.Example.COM", true},
        {"first+tag%x_y@sub-domain.io", true},
        {"a@b.c", false},
        {"", false},
        {"a@b", false},
        {"my mail is a@b.co thanks", false}, // mended: a sentence holding an address is no address
        {" a@b.co", false},
        {"a@b.co\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::validateEmail(c.text), c.valid) << c.text;
    }
}

TEST(PasswordTest, EightToTwentyFourCharactersOfTheAlphabet)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"abcdefg", false},
        {"abcdefgh", true},
        {std::string(24, 'x'), true},
        {std::string(25, 'x'), false},
        {"abcd efgh", false},
        {"  abcdefgh", false},
        {"١٢٣٤٥٦٧٨", true}, // any script's decimal digits
        {"Aa1~!/@#$%^&*()-_=+|[{}];:'\",<.>?", false}, // every punctuation, but too long
        {"~!/@#$%^", true},
        {"&*()-_=+", true},
        {"|[{}];:'", true},
        {"\",<.>?aB", true},
        {"abcdefg\\", false},
        {"abcdefg`", false},
        {"abcdefgé", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::validatePwd(c.text), c.valid) << c.text;
    }
}

TEST(CheckValidTest, WholeTextOfTheClassOrEmpty)
{
    for (auto type : allCases<StringValidType>()) {
        EXPECT_TRUE(Common::checkVaild("", type));
    }
    struct Case {
        const char* text;
        StringValidType type;
        bool valid;
    };
    using T = StringValidType;
    const Case cases[] = {
        {"123", T::number, true},        {"12a", T::number, false},          {"1 2", T::number, false},
        {"abcXYZ", T::letter, true},     {"ab1", T::letter, false},          {"ab12", T::number_letter, true},
        {"ab 12", T::number_letter, false}, {"John Smith", T::letter_space, true}, {"John2", T::letter_space, false},
        {"Flat 2\tB", T::number_letter_space, true}, {"a-b", T::number_letter_space, false},
        {"é", T::letter, false},
        {"Aa 1~`!@#$%^&*()+,-./_=|[]{};:'\"<>?\\", T::all, true},
        {"é", T::all, false},
        {"€", T::all, false},
        {"中", T::all, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::checkVaild(c.text, c.type), c.valid) << c.text << " as " << rawValue(c.type);
    }
    EXPECT_EQ(fromRaw<StringValidType>(std::string_view("^[0-9]+$")), StringValidType::number);
    EXPECT_EQ(fromRaw<StringValidType>(std::string_view("[0-9]+")), std::nullopt);
}

} // namespace
