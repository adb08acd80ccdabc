// The first responder (one per window), ending editing, and the keyboard area that follows it.
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/ui/input/TextInputFixture.hpp"

#include <gtest/gtest.h>

namespace {

using synthetic_touches::tap;

using FocusTest = TextInputTest;

TEST_F(FocusTest, ATapFocusesOneFieldPerWindowAndTheKeyboardFollows)
{
    auto a = field("A", {16, 100, 343, 44});
    auto b = field("B", {16, 160, 343, 44});
    EXPECT_EQ(tap(a), a);
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_TRUE(a->isEditing());
    EXPECT_EQ(window->firstResponder(), a);
    // The field's events come first, then the keyboard: 294 = 260 + the bottom inset of 34.
    EXPECT_EQ(take(), (Lines{"A.begin", "keyboard frame y 518 h 294", "keyboard show"}));
    auto& keyboard = KeyboardHost::shared();
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.client(), a);
    EXPECT_EQ(keyboard.containerView()->superview(), window);
    // Last among the subviews means in front of the window's other content.
    EXPECT_EQ(window->subviews().back(), keyboard.containerView());

    // Moving to another field that needs the same keyboard ends the first and posts nothing.
    tap(b);
    // The old field ends before the new one begins, and no keyboard line appears between them
    // because the frame stays the same.
    EXPECT_EQ(take(), (Lines{"A.end", "B.begin"}));
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(window->firstResponder(), b);
    EXPECT_EQ(keyboard.client(), b);

    // A field of another window does not take the first one's focus away.
    auto other = make<UIWindow>();
    // This field has no recorder attached, so only the keyboard's lines show up in the log below.
    auto elsewhere = make<UITextField>(CGRect{0, 0, 100, 30});
    other->addSubview(elsewhere);
    EXPECT_TRUE(elsewhere->becomeFirstResponder());
    EXPECT_EQ(window->firstResponder(), b);
    EXPECT_EQ(other->firstResponder(), elsewhere);
    EXPECT_EQ(take(), (Lines{"keyboard frame y 518 h 294", "keyboard show"})); // now in the other window

    EXPECT_TRUE(window->endEditing(false));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(take(), (Lines{"B.end"})); // the keyboard serves the other window now
}

TEST_F(FocusTest, ShouldBeginRefusingMeansNoFocusAndNoKeyboard)
{
    auto picker = field("P");
    // The field holds its delegate weakly, so this local pointer must live as long as the test
    // needs the answers.
    auto asked = delegateFor(picker, "P");
    asked->shouldBegin = false; // a picker row: each tap runs its block instead
    EXPECT_EQ(tap(picker), picker);
    tap(picker);
    // One question for each tap: a refusal is not remembered.
    EXPECT_EQ(take(), (Lines{"P.shouldBegin", "P.shouldBegin"}));
    EXPECT_FALSE(picker->isFirstResponder());
    EXPECT_FALSE(picker->isEditing());
    EXPECT_FALSE(KeyboardHost::shared().isVisible());
    // Typing tries to take the focus first, so the delegate's refusal stops it as well.
    EXPECT_FALSE(picker->typeForTesting("x")); // nothing typed without the focus
    EXPECT_EQ(picker->text(), "");

    // A refusal leaves the focus where it was.
    auto other = field("O", {16, 300, 343, 44});
    tap(other);
    // Throws away the lines logged so far, including those of the other field's focus, so that the
    // next check sees only the last tap.
    take();
    tap(picker);
    // The new field is asked before the old one is told to end; otherwise a refusal would already
    // have cost the other field its focus.
    EXPECT_EQ(take(), (Lines{"P.shouldBegin"}));
    EXPECT_EQ(window->firstResponder(), other);
}

TEST_F(FocusTest, ShouldEndRefusalHoldsTheFocusUntilEditingIsForced)
{
    auto a = field("A", {16, 100, 343, 44});
    auto b = field("B", {16, 160, 343, 44});
    auto asked = delegateFor(a, "A");
    asked->shouldEnd = false;
    tap(a);
    take();

    EXPECT_FALSE(b->becomeFirstResponder());
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_EQ(window->firstResponder(), a);
    // One question comes from B trying to take the focus, the other from the unforced endEditing.
    // B logs no begin, since A never let go.
    EXPECT_EQ(take(), (Lines{"A.shouldEnd", "A.shouldEnd"}));

    EXPECT_TRUE(window->endEditing(true)); // forced: not asked
    EXPECT_EQ(window->firstResponder(), nullptr);
    // The delegate hears of the end before the control event goes out, and the keyboard follows
    // last. It keeps its height of 294 and moves to y 812, the window's bottom edge.
    EXPECT_EQ(take(), (Lines{"A.didEnd", "A.end", "keyboard frame y 812 h 294", "keyboard hide"}));
    EXPECT_FALSE(KeyboardHost::shared().isVisible());
    EXPECT_EQ(KeyboardHost::shared().containerView()->superview(), nullptr);
}

TEST_F(FocusTest, EndEditingReachesOnlyItsOwnSubtree)
{
    auto form = make<UIView>(CGRect{0, 0, 375, 400});
    auto sidebar = make<UIView>(CGRect{0, 400, 375, 400});
    window->addSubview(form);
    window->addSubview(sidebar);
    auto name = make<UITextField>(CGRect{16, 16, 343, 44});
    form->addSubview(name);
    record(name, "N");
    ASSERT_TRUE(name->becomeFirstResponder());
    // True means that nothing in this subtree is still editing, not that something was ended.
    EXPECT_TRUE(sidebar->endEditing(true)); // nothing of its own had the focus
    EXPECT_TRUE(name->isFirstResponder());
    EXPECT_TRUE(form->endEditing(true));
    EXPECT_FALSE(name->isFirstResponder());
}

TEST_F(FocusTest, AFieldLeavingItsWindowResignsEvenIfItWouldRefuse)
{
    auto row = make<UIView>(CGRect{0, 100, 375, 60});
    window->addSubview(row);
    auto inner = make<UITextField>(CGRect{16, 8, 343, 44});
    row->addSubview(inner);
    record(inner, "F");
    auto asked = delegateFor(inner, "F"); // held weakly by the field
    asked->shouldEnd = false;
    ASSERT_TRUE(inner->becomeFirstResponder());
    take();
    // The row is removed, not the field itself: losing the window reaches the views nested inside.
    // The field cannot stay focused without a window, so shouldEnd is not asked.
    row->removeFromSuperview();
    EXPECT_EQ(take(), (Lines{"F.didEnd", "F.end", "keyboard frame y 812 h 294", "keyboard hide"}));
    EXPECT_FALSE(inner->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);

    // Out of any window a field cannot take the focus.
    EXPECT_FALSE(inner->becomeFirstResponder());
    EXPECT_FALSE(inner->typeForTesting("x"));
}

TEST_F(FocusTest, ADisabledFieldLetsTheTouchThroughToTheRow)
{
    auto row = make<UIButton>(CGRect{0, 100, 375, 60});
    window->addSubview(row);
    int rowTaps = 0;
    row->addAction(UIControlEvents::touchUpInside, [&](UIControl&) { ++rowTaps; });
    auto locked = make<UITextField>(CGRect{16, 8, 343, 44});
    row->addSubview(locked);
    locked->setEnabled(false);
    // tap() returns the view that received the touch. Hit testing passes over the disabled field
    // and lands on the row behind it.
    EXPECT_EQ(tap(locked), row);
    EXPECT_EQ(rowTaps, 1);
    EXPECT_FALSE(locked->isFirstResponder());
    // Disabling also blocks focus requested by code, not just by touch.
    EXPECT_FALSE(locked->becomeFirstResponder());
}

TEST_F(FocusTest, AnInputViewReplacesTheKeyboardAndItsKeysWork)
{
    auto amount = field("A");
    auto pad = make<UIView>(CGRect{0, 0, 375, 164});
    auto seven = make<UIButton>(CGRect{10, 10, 80, 50});
    pad->addSubview(seven);
    // The weak pointer keeps the key's action from holding the field alive, which matters because
    // the field is given the pad that contains this key.
    seven->addAction(UIControlEvents::touchUpInside, [weak = std::weak_ptr<UITextField>(amount)](UIControl&) {
        if (auto target = weak.lock()) {
            target->insertText("7");
            // insertText counts as a write by code and sends no event, so the key has to report
            // the change itself. Without this line "A.changed" would be missing below.
            target->sendActions(UIControlEvents::editingChanged);
        }
    });
    amount->setInputView(pad);
    auto bar = make<UIView>(CGRect{0, 0, 375, 44});
    amount->setInputAccessoryView(bar);

    tap(amount);
    // 208 is the pad's 164 plus the bar's 44, with no bottom inset added, and 812 - 208 gives the
    // y of 604.
    EXPECT_EQ(take(), (Lines{"A.begin", "keyboard frame y 604 h 208", "keyboard show"}));
    auto& keyboard = KeyboardHost::shared();
    EXPECT_EQ(keyboard.shownInputView(), pad);
    EXPECT_EQ(keyboard.shownAccessoryView(), bar);
    EXPECT_EQ(pad->window(), window);
    EXPECT_EQ(tap(seven), seven); // the pad lies above the window's content
    EXPECT_EQ(amount->text(), "7");
    EXPECT_EQ(take(), (Lines{"A.changed"}));

    // A popup presented while the keyboard shows stays beneath it.
    auto cover = make<UIView>(CGRect{0, 0, 375, 812});
    // Added after the keyboard and covering the whole window, yet the keyboard's container is
    // still the last subview.
    window->addSubview(cover);
    EXPECT_EQ(window->subviews().back(), keyboard.containerView());
}

TEST_F(FocusTest, TheKeyboardHeightIsConfiguredAndTestsCanMoveTheKeyboard)
{
    // A configured height is taken as the full height with no inset added: 812 - 300 = 512.
    KeyboardHost::shared().setKeyboardHeight(300);
    auto name = field("N");
    tap(name);
    EXPECT_EQ(take(), (Lines{"N.begin", "keyboard frame y 512 h 300", "keyboard show"}));
    name->resignFirstResponder();
    EXPECT_EQ(take(), (Lines{"N.end", "keyboard frame y 812 h 300", "keyboard hide"}));

    // Shows the area with no field behind it, which is why there is no client while it is visible.
    // The given 200 replaces the configured 300, so y is 612.
    KeyboardHost::shared().showForTesting(200);
    EXPECT_EQ(take(), (Lines{"keyboard frame y 612 h 200", "keyboard show"}));
    EXPECT_TRUE(KeyboardHost::shared().isVisible());
    EXPECT_EQ(KeyboardHost::shared().client(), nullptr);
    KeyboardHost::shared().hideForTesting();
    EXPECT_EQ(take(), (Lines{"keyboard frame y 812 h 200", "keyboard hide"}));
}

} // namespace
