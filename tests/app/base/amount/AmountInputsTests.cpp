// The amount stepper and the dollar amount field on a screen, driven through the app's number
// pad, taps, long presses on the virtual clock and pastes.
#include "app/base/amount/ActionDisabledField.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/extensions/StringOperation.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/internal/TouchDispatcher.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/base/amount/AmountScreen.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using K = KeyboardNumberType;
using Type = AmountAddOrMinusViewType;
using Strings = std::vector<std::string>;

class AmountInputsTest : public ScreenTest {
protected:
    // The screen creates its stepper in viewDidLoad(), so the pointers are taken only after the
    // push and the drain. The plain controller underneath gives the screen something to be popped
    // back to.
    void SetUp() override
    {
        ScreenTest::SetUp();
        nav = make<BaseNavigationViewController>(make<BaseViewController>());
        window->setRootViewController(nav);
        screen = make<AmountScreen>();
        nav->pushViewController(screen, false);
        drain();
        stepper = screen->stepper;
        field = stepper->field();
    }

    // The fixture's own references go first, so the screen and its controls are not kept alive by
    // it when the base class tears down.
    void TearDown() override
    {
        stepper.reset();
        field.reset();
        screen.reset();
        nav.reset();
        ScreenTest::TearDown();
    }

    // The pad of the field with the focus.
    std::shared_ptr<KeyboardView> pad() const
    {
        // The cast gives null when no pad is shown, and press() uses the result unchecked, so a
        // field must have the focus first.
        return std::dynamic_pointer_cast<KeyboardView>(KeyboardHost::shared().shownInputView());
    }
    // The button is taken before the tap: the keyboard key hides the pad.
    void press(K key)
    {
        const auto button = pad()->button(key);
        // tap() returns the view that was hit; comparing it with the button proves that nothing
        // covers the key. A failed ASSERT leaves only this helper, and the test goes on.
        ASSERT_EQ(synthetic_touches::tap(button), button);
    }
    void focus(const std::shared_ptr<UITextField>& target)
    {
        synthetic_touches::tap(target);
        ASSERT_TRUE(target->isFirstResponder());
        // Drops what was reported up to the moment of focus, so a test compares only what its own
        // keys cause.
        screen->stepperValues.clear();
    }
    // A press on the view held for `seconds`, then taken by the system (cancelled, not lifted).
    void cancelledPress(const std::shared_ptr<UIView>& view, TimeInterval seconds)
    {
        auto dispatcher = TouchDispatcher::forRoot(window);
        CGRect b = view->bounds();
        // The touch goes down at the view's centre, converted from the view's coordinates to those
        // of the window.
        auto touch = dispatcher->touchDown(view->convertPoint({b.midX(), b.midY()}, window.get()));
        drain();
        // The clock is virtual: the hold takes no real time, and timers due within it fire during
        // this call.
        RunLoop::main().advance(seconds);
        dispatcher->touchCancel(touch);
        drain();
    }

    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<AmountScreen> screen;
    std::shared_ptr<AmountAddOrMinusView> stepper;
    std::shared_ptr<ActionDisabledField> field;
};

TEST_F(AmountInputsTest, StepsAreRoundedBoundedAndReportedOnce)
{
    EXPECT_EQ(screen->stepperValues, Strings{""}); // the binding's first delivery
    struct Case {
        Type type;
        int scale;
        std::string min, max, start;
        bool up;
        std::string shown;
    };
    // An empty field steps from the default 0.1, so one step of 0.01 up gives 0.11. With the
    // normal type, results are held to the bounds: 9.99 goes to 10 and stays there. With innormal
    // the bounds enclose a forbidden range that a step jumps over: 0.99 up would be 1, so 5 is
    // shown, and 5.01 down would be 5, so 1 is shown. From 5 up, 5.01 is already outside and
    // stands.
    const std::vector<Case> cases{
        {Type::normal, 0, "0.01", "10", "", true, "0.01"}, // 0.11 rounds to 0, raised to the minimum
        {Type::normal, 0, "0.01", "10", "0.01", true, "0.01"},
        {Type::normal, 0, "0.01", "10", "0.01", false, "0.01"},
        {Type::normal, 2, "0.01", "10", "", true, "0.11"},
        {Type::normal, 2, "0.01", "10", "9.99", true, "10"},
        {Type::normal, 2, "0.01", "10", "10", true, "10"},
        {Type::normal, 2, "0.01", "10", "0.01", false, "0.01"},
        {Type::normal, 2, "0.01", "10", "10", false, "9.99"},
        {Type::innormal, 2, "1", "5", "0.99", true, "5"},
        {Type::innormal, 2, "1", "5", "5.01", false, "1"},
        {Type::innormal, 2, "1", "5", "5", true, "5.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + (c.up ? " +" : " -") + " scale " + std::to_string(c.scale));
        stepper->type = c.type;
        // No step is given, so each case uses the stepper's own 0.01.
        stepper->update({.max = c.max, .min = c.min, .priceScale = c.scale});
        field->setText(c.start);
        // Cleared after the text is set, so only the tap counts. One report is expected even when
        // the value stays the same, as with 10 and plus.
        screen->stepperValues.clear();
        synthetic_touches::tap(c.up ? stepper->addButton() : stepper->minusButton());
        EXPECT_EQ(field->text(), c.shown);
        EXPECT_EQ(screen->stepperValues, Strings{c.shown});
    }
}

TEST_F(AmountInputsTest, LegalityFollowsStepAndBounds)
{
    struct Case {
        Type type;
        std::string min, max, step, text;
        bool legal;
    };
    // With the normal type both bounds are legal and the value must be a whole number of steps:
    // 0.015 / 0.01 is 1.5, so it fails. With innormal the bounds and all between them are illegal,
    // while 0.99 and 5.01 just outside pass. An empty text passes only where the step is empty
    // too.
    const std::vector<Case> cases{
        {Type::normal, "0.01", "10", "0.01", "0.015", false}, // not a whole number of steps
        {Type::normal, "0.01", "10", "0.01", "10", true},
        {Type::normal, "0.01", "10", "0.01", "10.01", false},
        {Type::normal, "0.01", "10", "0.01", "0.01", true},
        {Type::normal, "0.01", "10", "0.01", "0", false},
        {Type::normal, "0.01", "10", "0.01", "", false},
        {Type::innormal, "1", "5", "0.01", "1", false},
        {Type::innormal, "1", "5", "0.01", "3", false},
        {Type::innormal, "1", "5", "0.01", "5", false},
        {Type::innormal, "1", "5", "0.01", "0.99", true},
        {Type::innormal, "1", "5", "0.01", "5.01", true},
        {Type::innormal, "1", "5", "0.01", "", false},
        {Type::innormal, "1", "5", "", "", true}, // no step: any text passes the step test
        {Type::innormal, "1", "5", "0", "0.123", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.text + "' step '" + c.step + "'");
        stepper->type = c.type;
        // An empty step counts as given and replaces the 0.01 of the case before; otherwise the
        // empty text with no step would be refused like the one above it.
        stepper->update({.max = c.max, .min = c.min, .step = c.step});
        field->setText(c.text);
        EXPECT_EQ(stepper->isLegal(), c.legal);
    }
}

TEST_F(AmountInputsTest, HoldingAButtonRepeatsUntilTheReleaseAndStopsAtTheBound)
{
    stepper->update({.priceScale = 2});
    field->setText("1");
    screen->stepperValues.clear();
    // Recognised after 0.5 s, then held for one second.
    synthetic_touches::longPress(stepper->addButton(), 1.5);
    const auto steps = screen->stepperValues.size();
    // Ten or eleven steps in the one second after recognition mean a step about every 0.1 s, with
    // room for one more at either end.
    EXPECT_GE(steps, 10u);
    EXPECT_LE(steps, 11u);
    EXPECT_EQ(field->text(), screen->stepperValues.back());
    RunLoop::main().advance(1);
    EXPECT_EQ(screen->stepperValues.size(), steps); // released: no more steps

    // Held minus goes down; a held button at the bound keeps reporting the bound.
    field->setText("9.99");
    screen->stepperValues.clear();
    synthetic_touches::longPress(stepper->addButton(), 1.0);
    // Half of the second goes to recognition, which leaves 0.5 s for at least five steps. The
    // first takes 9.99 to 10; the later ones would reach 10.01 and are held at 10.
    EXPECT_GE(screen->stepperValues.size(), 5u);
    for (const auto& value : screen->stepperValues) {
        EXPECT_EQ(value, "10");
    }
    screen->stepperValues.clear();
    // Only 0.25 s of repeating is left after recognition, so a few steps of 0.01 bring 10 down to
    // a value still above 9.9. The comparison has to be numeric: as plain text "9.98" would sort
    // after "10".
    synthetic_touches::longPress(stepper->minusButton(), 0.75);
    EXPECT_EQ(field->text(), screen->stepperValues.back());
    EXPECT_TRUE(isLessThan(*field->text(), "10") && isGreatThan(*field->text(), "9.9")) << *field->text();
}

TEST_F(AmountInputsTest, ACancelledPressStopsTheRepeat)
{
    stepper->update({.priceScale = 2});
    field->setText("1");
    screen->stepperValues.clear();
    cancelledPress(stepper->addButton(), 1.0);
    const auto steps = screen->stepperValues.size();
    // The repeat has run for about 0.5 s when the touch is cancelled. Two more seconds would add
    // some twenty steps if cancelling did not stop it.
    EXPECT_GE(steps, 4u);
    RunLoop::main().advance(2);
    EXPECT_EQ(screen->stepperValues.size(), steps);
}

TEST_F(AmountInputsTest, TypingIsFilteredByThePriceScale)
{
    // Scale 0: an empty field takes the default (reported) and then refuses the point and a digit.
    focus(field);
    // The point itself is refused; what appears is the default 0.1 put into the empty field. The
    // single report expected below shows that a refused key reports nothing.
    press(K::dot);
    EXPECT_EQ(field->text(), "0.1");
    press(K::five);
    EXPECT_EQ(field->text(), "0.1");
    EXPECT_EQ(screen->stepperValues, Strings{"0.1"});

    // Scale 2: the typed digit reaches the owner once, through the field's text binding.
    stepper->update({.priceScale = 2});
    field->setText("");
    screen->stepperValues.clear();
    // One key makes two reports here: the empty field first takes 0.1, then the 5 is added to it
    // and gives 0.15. Another 5 would make 0.155, three decimals at scale 2, and is refused.
    press(K::five);
    EXPECT_EQ(field->text(), "0.15");
    EXPECT_EQ(screen->stepperValues, (Strings{"0.1", "0.15"}));
    press(K::five);
    EXPECT_EQ(field->text(), "0.15");
    // A point typed in front of the digits is judged where it goes (not at the end).
    field->setText("123");
    field->setSelectedRange({0, 0});
    // At the front the result would be ".123" with three decimals; at the end "123." would have
    // none. The delete that follows has nothing before the cursor to remove.
    press(K::dot);
    EXPECT_EQ(field->text(), "123");
    press(K::delete_);
    EXPECT_EQ(field->text(), "123");
}

TEST_F(AmountInputsTest, UpdateChangesOnlyWhatIsGiven)
{
    stepper->update({.priceScale = 2});
    field->setText("9");
    // Lowering the maximum leaves the 9 in the field. Only the next step applies the bound: 9.01
    // is cut to 5.
    stepper->update({.max = "5"});
    EXPECT_EQ(field->text(), "9");
    synthetic_touches::tap(stepper->addButton());
    EXPECT_EQ(field->text(), "5");
    field->setText("");
    synthetic_touches::tap(stepper->minusButton()); // default 0.1 less step 0.01, minimum 0.01
    // This also shows that the scale of 2 outlived the second update: at scale 0 the 0.09 would
    // round to 0 and be raised to 0.01.
    EXPECT_EQ(field->text(), "0.09");
}

TEST_F(AmountInputsTest, TheStepperFieldHasNoEditMenu)
{
    // The field gets the focus first, so that the refusals below cannot be due to its not being
    // edited.
    focus(field);
    for (auto action : {UIResponderStandardEditAction::copy, UIResponderStandardEditAction::paste,
                        UIResponderStandardEditAction::select, UIResponderStandardEditAction::selectAll,
                        UIResponderStandardEditAction::cut}) {
        EXPECT_FALSE(field->canPerformAction(action));
    }
    // Goes past the menu straight to the paste, which has to leave the field empty as well.
    field->pasteForTesting("5");
    EXPECT_EQ(field->text(), "");
}

TEST_F(AmountInputsTest, ABareStepperDoesNothing)
{
    // Made from a frame alone, without the closure for values, the stepper builds no field and no
    // buttons. update() and isLegal() must therefore cope with a null field.
    auto bare = make<AmountAddOrMinusView>(CGRect{0, 0, 98.5, 18});
    EXPECT_EQ(bare->field(), nullptr);
    EXPECT_TRUE(bare->subviews().empty());
    bare->update({.max = "1"});
    EXPECT_FALSE(bare->isLegal());
}

TEST_F(AmountInputsTest, PoppingTheScreenReleasesTheStepperAndItsTimer)
{
    // Weak references let the test see whether the objects are gone without keeping them alive
    // itself.
    std::weak_ptr<AmountAddOrMinusView> weakStepper = stepper;
    std::weak_ptr<KeyboardView> weakPad = std::dynamic_pointer_cast<KeyboardView>(field->inputView());
    std::weak_ptr<AmountScreen> weakScreen = screen;
    field->setText("1");
    // A press that is still held when the screen goes.
    auto dispatcher = TouchDispatcher::forRoot(window);
    CGRect b = stepper->addButton()->bounds();
    auto touch = dispatcher->touchDown(stepper->addButton()->convertPoint({b.midX(), b.midY()}, window.get()));
    drain();
    // Past the 0.5 s needed for recognition, so the repeat is running when the screen is popped;
    // the count below confirms it.
    RunLoop::main().advance(0.8);
    const auto stepsBefore = screen->stepperValues.size();
    EXPECT_GT(stepsBefore, 0u);

    // The fixture's strong references have to go, or the checks for expiry would fail whatever the
    // screen does.
    stepper.reset();
    field.reset();
    screen.reset();
    nav->popViewController(false);
    drain();
    // The touch ends only after the pop, then it is released too, so that nothing held by the test
    // can keep the button's tree alive.
    dispatcher->touchCancel(touch);
    touch.reset();
    drain();
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakStepper.expired());
    EXPECT_TRUE(weakPad.expired());
    RunLoop::main().advance(2); // a timer left running would step a freed stepper
}

TEST_F(AmountInputsTest, TheAmountFieldFiltersTypingAndPastes)
{
    auto amount = screen->tipField->field();
    focus(amount);
    struct Case {
        std::string start;
        std::vector<K> keys;
        std::string result;
    };
    // A leading point gets a zero in front, a digit replaces a lone zero, and a second zero after
    // it is dropped. A second point and a third decimal are refused and leave the text as it was.
    const std::vector<Case> typed{
        {"", {K::dot}, "0."},
        {"", {K::dot, K::five, K::zero}, "0.50"},
        {"", {K::dot, K::five, K::zero, K::one}, "0.50"},
        {"", {K::zero, K::seven}, "7"},
        {"", {K::zero, K::zero}, "0"},
        {"12.3", {K::dot}, "12.3"},
        {"12.3", {K::four}, "12.34"},
        {"0.5", {K::delete_, K::delete_}, "0"},
    };
    for (const auto& c : typed) {
        SCOPED_TRACE("pad after '" + c.start + "'");
        amount->setText(c.start);
        for (auto key : c.keys) {
            press(key);
        }
        EXPECT_EQ(amount->text(), c.result);
    }
    // The same filter on the field's own path: typing and pasting into an empty field.
    const std::vector<std::pair<std::string, std::string>> pasted{
        {"12.50", "12.50"}, {"1.234", ""}, {"5abc", ""}, {"1.2.3", ""}, {"-5", ""}, {".", "0."}};
    for (const auto& [paste, result] : pasted) {
        SCOPED_TRACE("paste " + paste);
        amount->setText("");
        amount->pasteForTesting(paste);
        EXPECT_EQ(amount->text(), result);
    }
    amount->setText("");
    amount->typeForTesting("0.505");
    EXPECT_EQ(amount->text(), "0.50");
    // A point typed in front of "123" would leave three decimals.
    amount->setText("123");
    amount->setSelectedRange({0, 0});
    press(K::dot);
    EXPECT_EQ(amount->text(), "123");
}

TEST_F(AmountInputsTest, EndingEditingHandsOverTheText)
{
    auto tip = screen->tipField;
    focus(tip->field());
    // The keyboard key ends the editing, and an empty text is handed over like any other.
    press(K::board);
    EXPECT_EQ(screen->endedTexts, Strings{""});
    focus(tip->field());
    press(K::four);
    press(K::two);
    // Giving up the focus from code hands the text over just as the key does.
    tip->field()->resignFirstResponder();
    EXPECT_EQ(screen->endedTexts, (Strings{"", "42"}));
    // Without a closure, editing must still end normally; the count stays at the two texts from
    // before.
    tip->didEndEndingBlock = nullptr;
    focus(tip->field());
    press(K::board);
    EXPECT_EQ(screen->endedTexts.size(), 2u);
}

TEST_F(AmountInputsTest, AmountFieldLayout)
{
    auto tip = make<BaseTipTextField>();
    // The low priority of 50 for the height lets the constraints decide it. With no tip text it is
    // 55, exactly where the tip label starts, so an empty tip adds nothing.
    const CGSize fitted = tip->systemLayoutSizeFitting({375, 0}, 1000, 50);
    EXPECT_EQ(fitted.height, 55);

    auto shown = screen->tipField;
    shown->layoutIfNeeded();
    EXPECT_EQ(shown->field()->frame(), (CGRect{15, 0, 345, 35}));
    EXPECT_EQ(shown->tipLabel()->frame().origin.y, 55);
    EXPECT_EQ(shown->tipLabel()->frame().maxY(), shown->bounds().size.height);
    // Finds the line by its place, so it has to remain the last subview. Its height of a third of
    // a point is one pixel at a scale of 3.
    auto line = shown->subviews().back();
    EXPECT_EQ(line->frame().origin.y, 47);
    EXPECT_EQ(line->frame().origin.x, 15);
    EXPECT_EQ(line->frame().size.width, 345);
    EXPECT_NEAR(line->frame().size.height, 1.0 / 3, 1e-9);

    auto prefix = std::dynamic_pointer_cast<UILabel>(shown->field()->leftView());
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->text(), "$ ");
    // The prefix shares the font and the full height of the field, so the dollar sign lines up
    // with the typed amount.
    EXPECT_EQ(prefix->font(), shown->field()->font());
    EXPECT_EQ(shown->field()->leftViewMode(), UITextFieldViewMode::always);
    EXPECT_EQ(prefix->frame().size.height, 35);
}

} // namespace
