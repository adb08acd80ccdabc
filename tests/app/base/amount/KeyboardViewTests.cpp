// The app's number pad: its keys and geometry, the range it offers its delegate (the range the
// field really changes), vetoes, and the closures that replace the field edit.
#include "app/base/amount/KeyboardView.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/input/UITextField.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = KeyboardNumberType;

// Records what it is asked and answers as told.
// The app delegate whose window the bottom safe area is read from.
struct KeyboardWindowDelegate : UIApplicationDelegate {};

// The two flags are the answers to give, and a test may switch them between key presses. A
// question is recorded before it is answered, so a refused change still leaves its range and text
// in the list.
struct RecordingDelegate : KeyboardViewDelegate {
    bool begin = true;
    bool change = true;
    int begins = 0;
    std::vector<std::pair<NSRange, std::string>> asked;

    bool shouldBeginEditing(KeyboardView&) override
    {
        ++begins;
        return begin;
    }
    bool keyboard(KeyboardView&, NSRange range, const std::string& replacement) override
    {
        asked.emplace_back(range, replacement);
        return change;
    }
};

class KeyboardViewTest : public ScreenTest {
protected:
    // The window is handed to the application before the pad is made, so that the safe area can be
    // read from it. The pad needs the delegate and the field, and becomes the field's input view
    // before the focus brings it up.
    void SetUp() override
    {
        ScreenTest::SetUp();
        appDelegate->window = window;
        UIApplication::shared().setDelegate(appDelegate);
        delegate = std::make_shared<RecordingDelegate>();
        field = make<UITextField>(CGRect{16, 100, 300, 40});
        pad = make<KeyboardView>(delegate, field);
        field->setInputView(pad);
        // Counts the edits that the field itself announces, which tells a real field edit apart
        // from a key that only called a closure.
        field->addAction(UIControlEvents::editingChanged, [this](UIControl&) { ++editingChanges; });
        root->view()->addSubview(field);
        ASSERT_TRUE(field->becomeFirstResponder());
        drain();
    }

    // Puts the text and the cursor (or selection), then presses the key on the shown pad.
    void press(K key) { ASSERT_EQ(synthetic_touches::tap(pad->button(key)), pad->button(key)); }

    std::shared_ptr<KeyboardWindowDelegate> appDelegate = std::make_shared<KeyboardWindowDelegate>();
    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<KeyboardView> pad;
    int editingChanges = 0;
};

class FlatPhoneKeyboardTest : public ScreenTest {
protected:
    // Selects the device whose screen has no bottom safe area, where the pad is at its lowest.
    DeviceProfile device() const override { return DeviceProfile::flatPhone(); }
};

// Compares edge by edge with a tolerance, since widths such as 237.5 / 3 are not exact, and a
// failure names the edge that is off.
void expectRect(const CGRect& actual, const CGRect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-6);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-6);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6);
}

// Frame of a key and of its block on a laid-out pad.
void expectGeometry(KeyboardView& pad, CGFloat height)
{
    // Only the pad's height varies between devices; the blocks and keys below must be the same for
    // both. The blocks fill 375 with margins of 5: 5 + 252.5 + 112.5 + 5.
    pad.layoutIfNeeded();
    expectRect(pad.frame(), CGRect{0, 0, 375, height});
    auto left = pad.button(K::one)->superview();
    auto right = pad.button(K::zero)->superview();
    expectRect(left->frame(), CGRect{5, 5, 252.5, 120});
    expectRect(right->frame(), CGRect{257.5, 5, 112.5, 120});
    // Three columns with 5 points after each leave (252.5 - 15) / 3 = 79.17 for a key, so the
    // third starts at 2 * 84.17 = 168.33. Three rows with two gaps give (120 - 10) / 3 = 36.67.
    EXPECT_NEAR(pad.button(K::nine)->frame().origin.x, 2 * (5 + 237.5 / 3), 1e-9);
    EXPECT_NEAR(pad.button(K::nine)->frame().size.width, 79.17, 0.005);
    EXPECT_NEAR(pad.button(K::nine)->frame().size.height, 36.67, 0.005);
    EXPECT_NEAR(pad.button(K::nine)->frame().maxY(), 120, 1e-9);
    // The right block is two by two with gaps of 5: (112.5 - 5) / 2 = 53.75 wide and (120 - 5) / 2
    // = 57.5 high. The delete key is the lower right one, at 53.75 + 5 and 57.5 + 5.
    expectRect(pad.button(K::delete_)->frame(), CGRect{58.75, 62.5, 53.75, 57.5});
}

TEST_F(FlatPhoneKeyboardTest, PadWithoutBottomSafeAreaIs130High)
{
    // The layout needs neither a delegate nor a field, so both may be null here.
    auto pad = make<KeyboardView>(nullptr, nullptr);
    expectGeometry(*pad, 130);
}

TEST_F(KeyboardViewTest, PadWithBottomSafeAreaKeepsItsBlocks)
{
    // The safe area adds 34 points below the blocks: 130 + 34 = 164.
    expectGeometry(*pad, 164);
    EXPECT_EQ(KeyboardHost::shared().shownInputView(), pad);
}

TEST_F(KeyboardViewTest, DigitsAndPointCarryTheirTitlesAndRawValuesAreExact)
{
    for (const auto& [key, raw] : RawValues<KeyboardNumberType>::table) {
        EXPECT_EQ(fromRaw<KeyboardNumberType>(raw), key);
        const auto title = pad->button(key)->title(UIControlState::normal);
        // Digits and the point have raw values of one character, which is also their title. The
        // keys with longer raw values must show no text.
        if (raw.size() == 1) {
            EXPECT_EQ(title, std::string(raw));
        } else {
            EXPECT_FALSE(title && !title->empty()) << raw;
        }
    }
    // Matching is exact: another case, a shortened name, a leading space or a comma gives no key.
    for (const char* other : {"", "10", "Board", "del", " 1", ","}) {
        EXPECT_FALSE(fromRaw<KeyboardNumberType>(std::string(other))) << other;
    }
}

TEST_F(KeyboardViewTest, OffersTheRangeTheFieldChanges)
{
    struct Case {
        std::string text;
        NSRange selection;
        K key;
        std::optional<NSRange> offered; // nullopt: nothing asked
        std::string result;
    };
    // A key replaces the selection: 7 over the two characters "2." of "12.3" gives "173". Delete
    // with a plain cursor offers the one character before it, and with a selection just the
    // selection. The emoji takes two UTF-16 units, so the cursor after it is at 3 and the range
    // offered is {1, 2}.
    const std::vector<Case> cases{
        {"", {0, 0}, K::five, NSRange{0, 0}, "5"},
        {"12.3", {4, 0}, K::four, NSRange{4, 0}, "12.34"},
        {"12.3", {1, 0}, K::four, NSRange{1, 0}, "142.3"},
        {"12.3", {1, 2}, K::seven, NSRange{1, 2}, "173"},
        {"12.3", {4, 0}, K::delete_, NSRange{3, 1}, "12."},
        {"12.3", {1, 0}, K::delete_, NSRange{0, 1}, "2.3"},
        {"12.3", {1, 2}, K::delete_, NSRange{1, 2}, "13"},
        {"12.3", {0, 0}, K::delete_, std::nullopt, "12.3"},
        {"", {0, 0}, K::delete_, std::nullopt, ""},
        {"1😀", {3, 0}, K::delete_, NSRange{1, 2}, "1"}, // UTF-16 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " " + std::string(rawValue(c.key)));
        field->setText(c.text);
        field->setSelectedRange(c.selection);
        delegate->asked.clear();
        delegate->begins = 0;
        editingChanges = 0;
        press(c.key);
        if (c.offered) {
            ASSERT_EQ(delegate->asked.size(), 1u);
            EXPECT_EQ(delegate->asked[0].first, *c.offered);
            EXPECT_EQ(delegate->asked[0].second, c.key == K::delete_ ? "" : std::string(rawValue(c.key)));
            EXPECT_EQ(editingChanges, 1);
        } else {
            // With nothing to delete, the delegate is not even asked whether editing may begin.
            EXPECT_EQ(delegate->begins, 0);
            EXPECT_TRUE(delegate->asked.empty());
            EXPECT_EQ(editingChanges, 0);
        }
        EXPECT_EQ(field->text(), c.result);
    }
}

TEST_F(KeyboardViewTest, ARefusalBlocksEditingButNotDismissal)
{
    field->setText("12");
    delegate->begin = false;
    press(K::three);
    press(K::delete_);
    // A refusal to begin ends the key press before the change is offered, so no range is recorded.
    // With only the change refused, both keys are recorded and the text still stays.
    EXPECT_TRUE(delegate->asked.empty());
    delegate->begin = true;
    delegate->change = false;
    press(K::three);
    press(K::delete_);
    EXPECT_EQ(delegate->asked.size(), 2u);
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(editingChanges, 0);

    // The change is still refused at this point, yet the key must put the pad away.
    press(K::board);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(KeyboardHost::shared().isVisible());
}

TEST_F(KeyboardViewTest, ClosuresReplaceTheFieldEdit)
{
    field->setText("12");
    std::vector<std::string> values;
    int deletes = 0;
    int dismissals = 0;
    // Each closure takes the place of one default action: inserting, deleting and giving up the
    // focus. That is why the text stays "12" and the field keeps the focus even after the keyboard
    // key.
    pad->valueChangedBlock = [&](const std::string& value) { values.push_back(value); };
    pad->deleteBlock = [&] { ++deletes; };
    pad->dismissBlock = [&] { ++dismissals; };
    press(K::seven);
    press(K::dot);
    press(K::delete_);
    press(K::board);
    EXPECT_EQ(values, (std::vector<std::string>{"7", "."}));
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(editingChanges, 0);
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(KeyboardViewTest, WithItsFieldGoneThePadStillAsksAndCallsItsClosures)
{
    // The field is a temporary that nothing else owns, so it is gone after this statement and the
    // pad is left without one.
    auto orphan = make<KeyboardView>(delegate, make<UITextField>());
    // This pad is not shown as an input view, so it needs a frame and a parent of its own before
    // it can be tapped.
    orphan->setFrame({0, 300, 375, 164});
    root->view()->addSubview(orphan);
    orphan->layoutIfNeeded();
    std::vector<std::string> values;
    int deletes = 0;
    orphan->valueChangedBlock = [&](const std::string& value) { values.push_back(value); };
    orphan->deleteBlock = [&] { ++deletes; };
    synthetic_touches::tap(orphan->button(K::eight));
    synthetic_touches::tap(orphan->button(K::delete_));
    synthetic_touches::tap(orphan->button(K::board)); // nothing to dismiss: no crash
    ASSERT_EQ(delegate->asked.size(), 2u);
    EXPECT_EQ(delegate->asked[0], std::make_pair(NSRange{0, 0}, std::string("8")));
    // Without a field there is no cursor to go by: a digit is offered at {0, 0} and delete as {0,
    // 1}, although delete at the start of a real field asks nothing.
    EXPECT_EQ(delegate->asked[1], std::make_pair(NSRange{0, 1}, std::string()));
    EXPECT_EQ(values, std::vector<std::string>{"8"});
    EXPECT_EQ(deletes, 1);
}

TEST_F(KeyboardViewTest, HoldsItsDelegateWeakly)
{
    std::weak_ptr<RecordingDelegate> weak = delegate;
    // The fixture held the only other strong reference, so the delegate expires here unless the
    // pad owns it.
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    field->setText("1");
    press(K::two); // no delegate: allowed
    EXPECT_EQ(field->text(), "12");
}

} // namespace
