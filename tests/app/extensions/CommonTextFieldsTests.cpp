// The form fields: the common look, the eye button of password fields, and a small form screen
// driven by taps and typing.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "app/extensions/CommonTextFields.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/CocoaTextField.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIViewAnimation.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardManager.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// A sign-in-like form: a list screen whose table header holds an e-mail and a password field.
class FormScreen : public BaseTableViewController {
protected:
    // The fields are created here and not in a constructor, so both pointers are null until the
    // screen has set up its header.
    void setupTableHeaderViews() override
    {
        BaseTableViewController::setupTableHeaderViews();
        email = Common::textField();
        email->setPlaceholder("Email");
        tableHeaderView->addSubview(email);
        password = Common::passwordTextField();
        password->setPlaceholder("Password");
        tableHeaderView->addSubview(password);
        // Constraints come after both fields are in the header, because the password field is
        // placed relative to the e-mail field and the two need a common ancestor by then.
        email->snp().makeConstraints([&](ConstraintMaker& make) {
            make.top().equalToSuperview().offset(20);
            make.left().right().equalToSuperview().inset(20);
            make.height().equalTo(56);
        });
        password->snp().makeConstraints([&](ConstraintMaker& make) {
            make.top().equalTo(email->snp().bottom()).offset(34);
            make.left().right().equalToSuperview().inset(20);
            make.height().equalTo(56);
            // Tying the last field to the bottom closes the vertical chain, so the header gets its
            // height from its content: 20 + 56 + 34 + 56 + 34 = 200. The offset is negative
            // because inward from the bottom edge means upward.
            make.bottom().equalToSuperview().offset(-34);
        });
    }

public:
    std::shared_ptr<CocoaTextField> email;
    std::shared_ptr<CocoaTextField> password;
};

class CommonTextFieldsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The result isn't needed; the call makes sure the shared manager is in use before the
        // first field is built.
        KeyboardManager::shared();
        // A plain screen lies at the bottom because a navigation controller doesn't pop its root;
        // the form above it can be popped by the release test.
        stack = make<BaseNavigationViewController>(make<BaseViewController>());
        window->setRootViewController(stack);
        drain();
        form = make<FormScreen>();
        stack->pushViewController(form, true);
        // Once the push has finished the form's header is set up, so tests may use its fields
        // without further waiting.
        drain();
    }
    void TearDown() override
    {
        // The fixture's own references go first, so they don't keep the screens alive while the
        // base class tears down.
        form.reset();
        stack.reset();
        ScreenTest::TearDown();
    }

    // Meant for password fields: a plain text field has no right view to search.
    static std::shared_ptr<UIButton> eye(const CocoaTextField& field)
    {
        return find<UIButton>(field.rightView());
    }

    std::shared_ptr<BaseNavigationViewController> stack;
    std::shared_ptr<FormScreen> form;
};

TEST_F(CommonTextFieldsTest, TextFieldTakesTheFormLook)
{
    auto field = Common::textField();
    EXPECT_EQ(field->font(), UIFontExt::roboto(14));
    EXPECT_EQ(field->textColor(), Color::text());
    EXPECT_EQ(field->layer()->cornerRadius, 6);
    // The field's own corner radius and its layer's are two separate values, 11 and 6, and setting
    // one must not overwrite the other.
    EXPECT_EQ(field->cornerRadius(), 11);
    EXPECT_EQ(field->layer()->borderWidth, 1);
    EXPECT_EQ(field->inactiveHintColor(), Color::subText());
    EXPECT_EQ(field->activeHintColor(), Color::text());
    // Focused and resting backgrounds are the same colour, so the hint is what shows that a field
    // is being edited.
    EXPECT_EQ(field->focusedBackgroundColor(), Color::background());
    EXPECT_EQ(field->defaultBackgroundColor(), Color::background());
    EXPECT_EQ(field->backgroundColor(), Color::background());
    EXPECT_EQ(field->borderColor(), Color::border());
    EXPECT_EQ(field->layer()->borderColor, Color::border());
    EXPECT_EQ(field->errorColor(), Color::error());
    EXPECT_EQ(KeyboardManager::resignOnTouchOutsideMode(*field), KeyboardEnableMode::enabled);
    EXPECT_FALSE(field->isSecureTextEntry());
    EXPECT_EQ(field->rightView(), nullptr);
}

TEST_F(CommonTextFieldsTest, HintTurnsDarkWhileEditingOnTheSameBackground)
{
    auto hint = findLabel(form->email, "Email");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->textColor(), Color::subText());
    // A copy taken before the tap, as the hint's transform changes once editing starts. The y axis
    // points down, so a smaller ty afterwards means that the hint has moved up.
    const auto resting = hint->transform();
    synthetic_touches::tap(form->email);
    ASSERT_TRUE(form->email->isFirstResponder());
    EXPECT_EQ(hint->textColor(), Color::text());
    EXPECT_LT(hint->transform().ty, resting.ty);
    EXPECT_EQ(form->email->backgroundColor(), Color::background());
    ASSERT_TRUE(form->email->typeForTesting("a@b.co"));
    EXPECT_EQ(form->email->text(), "a@b.co");
}

TEST_F(CommonTextFieldsTest, EyeButtonShowsAndHidesThePasswordWithoutLosingIt)
{
    auto& field = *form->password;
    auto button = eye(field);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(field.typeForTesting("s3cret!"));
    struct Step {
        bool secure;
        const char* image;
    };
    // Each round checks the state first and taps afterwards, so the first round sees the field as
    // it was created. The three taps lead from hidden to readable, to hidden and to readable
    // again.
    for (const Step& expected : {Step{true, "icon_eye_close"}, Step{false, "icon_eye_open"}, Step{true, "icon_eye_close"}}) {
        EXPECT_EQ(field.isSecureTextEntry(), expected.secure);
        EXPECT_EQ(button->isSelected(), expected.secure);
        ASSERT_NE(button->currentImage(), nullptr);
        EXPECT_EQ(button->currentImage()->name(), expected.image);
        // Only the displayed text is masked, with one dot for each of the seven characters; the
        // field's text stays the same in both modes.
        EXPECT_EQ(field.displayLabel()->text(), expected.secure ? "•••••••" : "s3cret!");
        EXPECT_EQ(field.text(), "s3cret!");
        synthetic_touches::tap(button);
    }
    // Ending the edit leaves the chosen mode (now readable after the third tap).
    field.resignFirstResponder();
    EXPECT_FALSE(field.isSecureTextEntry());
}

TEST_F(CommonTextFieldsTest, EyeSitsInAFortyByFiftySixRightViewShownAlways)
{
    auto& field = *form->password;
    // Empty and not being edited is the state in which a right view with a narrower mode could be
    // hidden, so it is made certain before the checks.
    ASSERT_FALSE(field.isFirstResponder());
    ASSERT_EQ(field.text(), "");
    auto container = field.rightView();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(field.rightViewMode(), UITextFieldViewMode::always);
    EXPECT_EQ(container->frame().size, (CGSize{40, 56}));
    EXPECT_EQ(container->superview().get(), &field); // shown while empty and not editing
    // The 24-point button is centred in the height, (56 - 24) / 2 = 16, and starts at the left
    // edge, which leaves 40 - 24 = 16 points between it and the right end.
    EXPECT_EQ(eye(field)->frame(), (CGRect{0, 16, 24, 24}));
    EXPECT_EQ(container->frame().width() - eye(field)->frame().maxX(), 16);
}

TEST_F(CommonTextFieldsTest, TapsMoveTheFocusAndATapOutsideEndsEditing)
{
    synthetic_touches::tap(form->email);
    ASSERT_TRUE(form->email->isFirstResponder());
    synthetic_touches::tap(form->password);
    EXPECT_FALSE(form->email->isFirstResponder());
    EXPECT_TRUE(form->password->isFirstResponder());
    // The point is in window coordinates. It has to miss both the fields and the keyboard, so a
    // change to the form's height or position may call for another one.
    synthetic_touches::tapAt(window, {187, 400}); // below the form, above the keyboard
    EXPECT_FALSE(form->password->isFirstResponder());
    EXPECT_FALSE(form->email->isFirstResponder());
}

TEST_F(CommonTextFieldsTest, ErrorLineShowsAndTheNextKeystrokeHidesIt)
{
    form->email->setError("Wrong e-mail format");
    // The label is looked up while it shows the message and kept, because the keystroke hides it
    // through its alpha and the same label is checked again.
    auto error = findLabel(form->email, "Wrong e-mail format");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->alpha(), 1);
    EXPECT_EQ(error->textColor(), Color::error());
    ASSERT_TRUE(form->email->typeForTesting("a"));
    EXPECT_EQ(error->alpha(), 0);
}

TEST_F(CommonTextFieldsTest, ScreenAndFieldsAreReleasedAfterThePop)
{
    std::weak_ptr<FormScreen> screen = form;
    std::weak_ptr<CocoaTextField> email = form->email;
    std::weak_ptr<CocoaTextField> password = form->password;
    synthetic_touches::tap(form->password);
    ASSERT_TRUE(form->password->typeForTesting("pw"));
    // Using the eye button and leaving the field focused brings the tap handler and the keyboard
    // handling into play, so a strong reference held by either would keep an object alive and fail
    // the checks.
    synthetic_touches::tap(eye(*form->password));
    // The test's own reference must go before the pop; otherwise the screen could not expire,
    // whatever the stack does.
    form.reset();
    stack->popViewController(true);
    drain();
    // Moves the run loop's time on by one second, so that delayed work that still holds the screen
    // or a field can finish before the check.
    RunLoop::main().advance(1);
    drain();
    EXPECT_TRUE(screen.expired());
    EXPECT_TRUE(email.expired());
    EXPECT_TRUE(password.expired());
}

} // namespace
