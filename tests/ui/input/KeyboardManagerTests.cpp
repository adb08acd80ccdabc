// The keyboard manager: ending editing on an outside tap, the toolbar per screen class, and
// keeping the focused field above the keyboard.
#include "platform/ui/controllers/PopupPresentationController.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/input/KeyboardManager.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/ui/input/TextInputFixture.hpp"

#include <gtest/gtest.h>

namespace {

using synthetic_touches::tap;
using synthetic_touches::tapAt;

class CodeScreen : public UIViewController {};
class FormScreen : public UIViewController {};

class KeyboardManagerTest : public TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        manager = &KeyboardManager::shared(); // the app creates it at launch
        screen = make<FormScreen>();
        window->setRootViewController(screen);
        name = make<UITextField>(CGRect{16, 100, 343, 44});
        screen->view()->addSubview(name);
        record(name, "N");
    }

    KeyboardManager* manager = nullptr;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UITextField> name;
};

TEST_F(KeyboardManagerTest, AnOutsideTapEndsEditingWhereTheRuleSaysSo)
{
    auto blank = CGPoint{200, 400}; // the screen's own view
    int buttonTaps = 0;
    auto button = make<UIButton>(CGRect{16, 300, 100, 44});
    button->addAction(UIControlEvents::touchUpInside, [&](UIControl&) { ++buttonTaps; });
    screen->view()->addSubview(button);
    int viewTaps = 0;
    screen->view()->addGestureRecognizer(make<UITapGestureRecognizer>([&](UIGestureRecognizer&) { ++viewTaps; }));

    // Off by default.
    tap(name);
    tapAt(window, blank);
    EXPECT_TRUE(name->isEditing());
    name->resignFirstResponder();

    // On for this field: a tap on the view ends editing, and the view still gets its tap.
    KeyboardManager::setResignOnTouchOutsideMode(*name, KeyboardEnableMode::enabled);
    EXPECT_TRUE(manager->resignsOnTouchOutside(*name));
    tap(name);
    tap(button); // controls are not "outside"
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_TRUE(name->isEditing());
    tapAt(window, {200, 700}); // nor is the keyboard area
    EXPECT_TRUE(name->isEditing());
    int before = viewTaps;
    tapAt(window, blank);
    EXPECT_FALSE(name->isEditing());
    EXPECT_EQ(viewTaps, before + 1);

    // The global switch, overridden by a field that opts out; the delegate may still refuse.
    manager->shouldResignOnTouchOutside = true;
    auto other = make<UITextField>(CGRect{16, 160, 343, 44});
    screen->view()->addSubview(other);
    auto asked = delegateFor(other, "O");
    asked->shouldEnd = false;
    tap(other);
    tapAt(window, blank);
    EXPECT_TRUE(other->isEditing());
    asked->shouldEnd = std::nullopt;
    KeyboardManager::setResignOnTouchOutsideMode(*other, KeyboardEnableMode::disabled);
    other->resignFirstResponder();
    tap(other);
    tapAt(window, blank);
    EXPECT_TRUE(other->isEditing());
}

TEST_F(KeyboardManagerTest, TheToolbarFollowsTheScreenClass)
{
    EXPECT_TRUE(manager->showsToolbar(*name));
    tap(name);
    auto& keyboard = KeyboardHost::shared();
    ASSERT_NE(name->inputAccessoryView(), nullptr);
    EXPECT_EQ(keyboard.frame().height(), keyboard.keyboardHeight() + 44);
    // Its Done button ends editing.
    auto done = std::dynamic_pointer_cast<UIButton>(name->inputAccessoryView()->subviews().back());
    ASSERT_NE(done, nullptr);
    window->layoutIfNeeded();
    EXPECT_EQ(tap(done), done);
    EXPECT_FALSE(name->isEditing());
    EXPECT_FALSE(keyboard.isVisible());

    // No toolbar on a screen of a listed class (or its subclasses).
    manager->disabledToolbarClasses.push_back(AnyClass::of<CodeScreen>());
    auto code = make<CodeScreen>();
    window->setRootViewController(code);
    auto digits = make<UITextField>(CGRect{16, 100, 343, 44});
    code->view()->addSubview(digits);
    EXPECT_FALSE(manager->showsToolbar(*digits));
    tap(digits);
    EXPECT_EQ(digits->inputAccessoryView(), nullptr);
    EXPECT_EQ(keyboard.frame().height(), keyboard.keyboardHeight());

    // A field with an accessory of its own keeps it.
    auto own = make<UIView>(CGRect{0, 0, 375, 30});
    auto noted = make<UITextField>(CGRect{16, 160, 343, 44});
    window->setRootViewController(screen);
    screen->view()->addSubview(noted);
    noted->setInputAccessoryView(own);
    tap(noted);
    EXPECT_EQ(noted->inputAccessoryView(), own);
}

TEST_F(KeyboardManagerTest, AFieldTheKeyboardWouldCoverIsLiftedAboveIt)
{
    manager->enableAutoToolbar = false;
    auto low = make<UITextField>(CGRect{16, 700, 343, 44});
    screen->view()->addSubview(low);
    tap(name); // well above the keyboard
    EXPECT_EQ(manager->lift(), 0);
    EXPECT_EQ(tap(low), KeyboardHost::shared().containerView()->subviews().back()); // under the keyboard
    window->endEditing(true);
    tap(low); // its bottom (744) + 10 over the keyboard's top (812 - 294)
    EXPECT_TRUE(low->isEditing());
    EXPECT_EQ(manager->liftedView(), screen->view());
    EXPECT_EQ(manager->lift(), 236);
    EXPECT_EQ(screen->view()->frame().minY(), -236);
    ASSERT_TRUE(name->becomeFirstResponder()); // the keyboard stays: the view settles for this field
    EXPECT_EQ(screen->view()->frame().minY(), 0);
    ASSERT_TRUE(low->becomeFirstResponder());
    EXPECT_EQ(screen->view()->frame().minY(), -236);
    // A notification without an end frame puts the view back and lifts nothing.
    NotificationCenter::defaultCenter().post(UIKeyboardWillChangeFrameNotification);
    EXPECT_EQ(screen->view()->frame().minY(), 0);
    ASSERT_TRUE(name->becomeFirstResponder());
    ASSERT_TRUE(low->becomeFirstResponder());
    window->endEditing(true);
    EXPECT_EQ(screen->view()->frame().minY(), 0);
    EXPECT_EQ(manager->liftedView(), nullptr);

    manager->enable = false;
    tap(low);
    EXPECT_EQ(screen->view()->frame().minY(), 0);
}

TEST_F(KeyboardManagerTest, APopupThatFollowsTheKeyboardIsLeftAlone)
{
    auto panel = make<UIView>(CGRect{0, 0, 375, 200});
    auto code = make<UITextField>(CGRect{16, 140, 343, 44});
    panel->addSubview(code);
    auto popup = PopupPresentationController::create(panel, PopupPresentationController::Style::actionSheet,
                                                     PopupPresentationController::Transition::fade);
    screen->present(popup, true);
    drain();
    CGRect before = popup->view()->frame();
    ASSERT_TRUE(code->becomeFirstResponder());
    EXPECT_TRUE(KeyboardHost::shared().isVisible());
    EXPECT_EQ(manager->lift(), 0);
    EXPECT_EQ(popup->view()->frame(), before);
    EXPECT_EQ(screen->view()->frame().minY(), 0);
}

} // namespace
