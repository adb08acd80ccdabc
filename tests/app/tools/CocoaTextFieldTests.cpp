// The floating-hint field: frames with the fixed-metrics measurer (a character of size s is s / 2
// wide, a line 1.25 s high), animations read from the platform's records.
#include "app/tools/CocoaTextField.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAAnimation.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIViewAnimation.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

constexpr CGFloat kHintHeight = 11 * 1.25 - 1.875; // the 11-point line, less padding / 8

class CocoaTextFieldTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }

    // A field of 335 x 56 on the root screen, laid out once.
    std::shared_ptr<CocoaTextField> placedField(bool hintOnBorder = false)
    {
        auto field = make<CocoaTextField>(CGRect{20, 100, 335, 56});
        field->hintOnBorder = hintOnBorder;
        field->setPlaceholder("E-mail");
        root->view()->addSubview(field);
        field->layoutIfNeeded();
        return field;
    }

    static TimeInterval lastDuration(const UIView& view)
    {
        auto records = view_animation::recordsFor(view);
        return records.empty() ? -1 : records.back().duration;
    }

    static void expectResting(const CocoaTextField& field)
    {
        EXPECT_TRUE(field.hintLabel()->transform().isIdentity());
        EXPECT_EQ(field.hintLabel()->font().pointSize(), 14);
    }
    static void expectRaised(const CocoaTextField& field, CGFloat by = kHintHeight)
    {
        EXPECT_EQ(field.hintLabel()->transform(), CGAffineTransform::translation(0, -by));
        EXPECT_EQ(field.hintLabel()->font().pointSize(), 11);
    }
};

class RefusingDelegate : public UITextFieldDelegate {
public:
    bool begin = true;
    bool end = true;
    std::optional<bool> textFieldShouldBeginEditing(UITextField&) override { return begin; }
    std::optional<bool> textFieldShouldEndEditing(UITextField&) override { return end; }
};

TEST_F(CocoaTextFieldTest, ABareFieldRestsWithThePlatformsBorderColourAndBackground)
{
    auto field = placedField();
    auto hint = field->hintLabel();
    expectResting(*field);
    EXPECT_EQ(hint->font(), UIFont::systemFont(14));
    EXPECT_EQ(hint->textColor(), UIColor::gray());
    EXPECT_EQ(hint->frame(), (CGRect{15, 0, 335 - 45, 56}));
    EXPECT_EQ(field->placeholder(), "E-mail");
    EXPECT_EQ(field->displayLabel()->text().value_or(""), ""); // no placeholder of the platform's
    EXPECT_EQ(field->layer()->borderWidth, 1);
    EXPECT_EQ(field->layer()->cornerRadius, 11);
    EXPECT_EQ(field->layer()->borderColor, make<UIView>()->layer()->borderColor);
    EXPECT_EQ(field->backgroundColor(), std::nullopt);
    EXPECT_EQ(field->errorLabel()->alpha(), 0);
    EXPECT_EQ(field->clearButtonMode(), UITextFieldViewMode::whileEditing);

    // A later size change reaches the hint through autoresizing only.
    field->setFrame({20, 100, 300, 64});
    field->layoutIfNeeded();
    EXPECT_EQ(hint->frame(), (CGRect{15, 0, 255, 64}));
}

TEST_F(CocoaTextFieldTest, TextRectanglesLieUnderTheRaisedHint)
{
    auto field = placedField();
    auto plain = make<UITextField>(field->frame());
    CGRect bounds = field->bounds();
    CGRect platform = plain->textRect(bounds);
    CGRect expected{15, kHintHeight, platform.size.width - 22.5, platform.size.height - kHintHeight};
    EXPECT_EQ(field->textRect(bounds), expected);
    EXPECT_EQ(field->editingRect(bounds), expected);
    EXPECT_EQ(field->placeholderRect(bounds), expected);
    field->margin = 4;
    EXPECT_EQ(field->textRect(bounds).origin.y, kHintHeight + 4);

    CGRect clear = plain->clearButtonRect(bounds);
    clear.origin.x -= 7.5;
    EXPECT_EQ(field->clearButtonRect(bounds), clear);
    EXPECT_EQ(field->intrinsicContentSize(), (CGSize{335, 64}));
}

TEST_F(CocoaTextFieldTest, FocusRaisesTheHintAndLosingItLowersAnEmptyFieldsHint)
{
    auto field = placedField();
    field->setActiveHintColor(UIColor::systemBlue());
    field->setFocusedBackgroundColor(UIColor::white());
    field->setInactiveHintColor(UIColor::darkGray());
    synthetic_touches::tap(field);
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isHintVisible());
    expectRaised(*field);
    EXPECT_EQ(field->hintLabel()->textColor(), UIColor::systemBlue());
    EXPECT_EQ(field->backgroundColor(), UIColor::white());
    EXPECT_EQ(lastDuration(*field->hintLabel()), 0.2);
    EXPECT_EQ(lastDuration(*field), 0.2);
    EXPECT_EQ(field->layer()->borderColor, UIColor::black()); // activation leaves the border

    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->isHintVisible());
    expectResting(*field);
    EXPECT_EQ(field->hintLabel()->textColor(), UIColor::darkGray());
    EXPECT_EQ(field->backgroundColor(), field->defaultBackgroundColor());
    EXPECT_EQ(field->layer()->borderColor, UIColor::lightGray());
    EXPECT_EQ(lastDuration(*field->hintLabel()), 0.3);
}

TEST_F(CocoaTextFieldTest, AFilledFieldKeepsItsHintRaisedInTheInactiveColour)
{
    auto field = placedField();
    ASSERT_TRUE(field->typeForTesting("a@b.c"));
    ASSERT_TRUE(field->resignFirstResponder());
    expectRaised(*field);
    EXPECT_EQ(field->hintLabel()->textColor(), field->inactiveHintColor());
}

TEST_F(CocoaTextFieldTest, TextFromCodeMovesTheHintOneTurnLaterWithoutAnimation)
{
    auto field = placedField();
    view_animation::clearRecords();
    field->setText("a");
    expectResting(*field); // not yet
    drain();
    expectRaised(*field);
    field->setText("");
    drain();
    expectResting(*field);
    EXPECT_TRUE(view_animation::recordsFor(*field->hintLabel()).empty());
}

TEST_F(CocoaTextFieldTest, ASecondTransitionInARowDoesNothing)
{
    auto field = placedField();
    field->activateTextField();
    auto records = view_animation::records().size();
    field->activateTextField();
    EXPECT_EQ(view_animation::records().size(), records);
    field->deactivateTextField();
    records = view_animation::records().size();
    field->deactivateTextField();
    EXPECT_EQ(view_animation::records().size(), records);
}

TEST_F(CocoaTextFieldTest, AHintOnTheBorderIsAsWideAsItsText)
{
    auto field = placedField(true);
    EXPECT_EQ(field->hintLabel()->frame(), (CGRect{15, 0, 6 * 7 + 1, 56})); // "E-mail" at 14 points
    field->activateTextField();
    expectRaised(*field, 28); // half the field's height: centred on the top border
    EXPECT_EQ(field->hintLabel()->frame(), (CGRect{15, -28, 6 * 5.5 + 1, 56}));
    field->deactivateTextField();
    EXPECT_EQ(field->hintLabel()->frame(), (CGRect{15, 0, 6 * 7 + 1, 56}));
}

TEST_F(CocoaTextFieldTest, AnErrorFadesInUnderTheFieldShakesAndFadesAtTheNextEdit)
{
    auto field = placedField();
    field->setErrorColor(UIColor::red());
    field->setError("Wrong format"); // 12 characters of 6 points, a line of 15
    auto error = field->errorLabel();
    EXPECT_EQ(error->text(), "Wrong format");
    EXPECT_EQ(error->alpha(), 1);
    EXPECT_EQ(lastDuration(*error), 0.4);
    EXPECT_EQ(error->frame(), (CGRect{335 - 72, 56 + 3.75, 72, 15}));
    EXPECT_EQ(error->textAlignment(), NSTextAlignment::right);
    EXPECT_EQ(error->textColor(), UIColor::red());
    auto shake = std::dynamic_pointer_cast<CAKeyframeAnimation>(error->layer()->animation("shake"));
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->keyPath, "transform.translation.x");
    EXPECT_EQ(shake->values.front(), -10);
    EXPECT_EQ(field->layer()->animation("shake"), nullptr); // the line shakes, not the field
    EXPECT_EQ(field->subviews().back(), field->hintLabel());

    ASSERT_TRUE(field->typeForTesting("x"));
    EXPECT_EQ(error->alpha(), 0);
    EXPECT_EQ(lastDuration(*error), 0.2);
    EXPECT_EQ(error->text(), "Wrong format");

    field->setError("Too short");
    EXPECT_EQ(error->text(), "Too short");
    EXPECT_EQ(error->alpha(), 1);
    EXPECT_NE(error->layer()->animation("shake"), shake);
}

TEST_F(CocoaTextFieldTest, TheInactiveColourTakesAtOnceTheActiveOneAtTheNextActivation)
{
    auto field = placedField();
    field->activateTextField();
    field->setInactiveHintColor(UIColor::red());
    EXPECT_EQ(field->hintLabel()->textColor(), UIColor::red());
    field->setActiveHintColor(UIColor::systemBlue());
    EXPECT_EQ(field->hintLabel()->textColor(), UIColor::red());
    field->deactivateTextField();
    field->activateTextField();
    EXPECT_EQ(field->hintLabel()->textColor(), UIColor::systemBlue());
}

TEST_F(CocoaTextFieldTest, AppearanceWritesReachTheLayerAndBackgroundAtOnce)
{
    auto field = placedField();
    field->setBorderColor(UIColor::red());
    field->setBorderWidth(2);
    field->setCornerRadius(6);
    field->setDefaultBackgroundColor(UIColor::white());
    EXPECT_EQ(field->layer()->borderColor, UIColor::red());
    EXPECT_EQ(field->layer()->borderWidth, 2);
    EXPECT_EQ(field->layer()->cornerRadius, 6);
    EXPECT_EQ(field->backgroundColor(), UIColor::white());
}

TEST_F(CocoaTextFieldTest, ARefusedFocusLeavesTheFieldLookingAsBefore)
{
    auto delegate = std::make_shared<RefusingDelegate>();
    delegate->begin = false;
    auto refused = placedField();
    refused->setDelegate(delegate);
    auto outside = make<CocoaTextField>(CGRect{0, 0, 335, 56}); // in no window
    for (const auto& field : {refused, outside}) {
        auto colour = field->hintLabel()->textColor();
        EXPECT_FALSE(field->becomeFirstResponder());
        EXPECT_FALSE(field->isHintVisible());
        expectResting(*field);
        EXPECT_EQ(field->hintLabel()->textColor(), colour);
        EXPECT_EQ(field->backgroundColor(), std::nullopt);
    }

    // A field that may not end editing keeps its focused look.
    auto kept = placedField();
    kept->setDelegate(delegate);
    delegate->begin = true;
    delegate->end = false;
    kept->setActiveHintColor(UIColor::systemBlue());
    ASSERT_TRUE(kept->becomeFirstResponder());
    EXPECT_FALSE(kept->resignFirstResponder());
    EXPECT_TRUE(kept->isEditing());
    EXPECT_TRUE(kept->isHintVisible());
    expectRaised(*kept);
    EXPECT_EQ(kept->hintLabel()->textColor(), UIColor::systemBlue());
    EXPECT_EQ(kept->backgroundColor(), kept->focusedBackgroundColor());
    delegate->end = true;
}

TEST_F(CocoaTextFieldTest, APendingHintUpdateHoldsTheField)
{
    std::weak_ptr<CocoaTextField> weak;
    {
        auto field = make<CocoaTextField>(CGRect{0, 0, 335, 56});
        weak = field;
        field->setText("a");
    }
    ASSERT_NE(weak.lock(), nullptr);
    auto field = weak.lock();
    drain();
    expectRaised(*field);
}

} // namespace
