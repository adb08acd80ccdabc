// The text-input popup, opened as the receive-code card opens it for its amount: its layout at
// two screen widths, its buttons, typing into its amount row and the confirm block.
#include "app/popup/AlertTextFieldPopupView.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/CommonTitleFieldView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The field of a popup that reports no text at all, as the platform's field may.
class TextlessField : public UITextField {
public:
    using UITextField::UITextField;
    // No value at all is a different case from an empty string: Confirm passes an empty text on,
    // but refuses this one.
    std::optional<std::string> text() const override { return std::nullopt; }
};

// Keeps the popup under test in `current`, so that button lookups and the confirm callback reach
// it without each test passing it around.
class TextFieldPopupTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Fixed metrics take the place of real font measuring, so the frames below can be stated
        // as exact numbers. It has to be set before a popup is built and laid out.
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }
    // The receive-code card's popup, shown; each confirmed text lands in `received`, with
    // whether the popup was still in the window then.
    std::shared_ptr<AlertTextFieldPopupView> shownAmountPopup()
    {
        auto popup = make<AlertTextFieldPopupView>(RS::amount_Setting(), RS::fill_Amount(), "0.00", true,
                                                   [this](const std::string& text) {
                                                       received.push_back(text);
                                                       // The window is looked up when the callback runs,
                                                       // not when the popup is built. A `current` that has
                                                       // been reset also counts as gone.
                                                       stillShown.push_back(current && current->window() != nullptr);
                                                   });
        // Set before the popup is shown, because the callback and `button()` both read it.
        current = popup;
        popup->showPopup();
        drain();
        return popup;
    }
    std::shared_ptr<UIButton> button(const std::string& title) { return findButton(current, title); }

    std::shared_ptr<AlertTextFieldPopupView> current;
    std::vector<std::string> received;
    std::vector<bool> stillShown;
};

TEST_F(TextFieldPopupTest, TheAmountPopupLaysOutItsRowAndButtons)
{
    auto popup = shownAmountPopup();
    // 351 is the 375-point screen less 24.
    EXPECT_DOUBLE_EQ(popup->frame().width(), 351);
    ASSERT_NE(findLabel(popup, "Amount Setting"), nullptr);
    EXPECT_EQ(popup->titleField->titleLabel->text(), "Fill in the payment amount");
    EXPECT_EQ(popup->titleField->textField->placeholder(), "0.00");
    EXPECT_TRUE(popup->titleField->isAmount);
    EXPECT_EQ(popup->titleField->frame().minX(), 0);
    EXPECT_EQ(popup->titleField->frame().width(), 351);
    EXPECT_EQ(popup->titleField->backgroundColor(), Color::background());

    auto cancel = button("Cancel"), confirm = button("Confirm");
    ASSERT_TRUE(cancel && confirm);
    // The two buttons share what is left of the width after margins of 24 on both sides and a gap
    // of 20: (351 - 48 - 20) / 2 = 141.5. Confirm therefore starts at 24 + 141.5 + 20 = 185.5.
    EXPECT_EQ(cancel->frame(), (CGRect{24, popup->titleField->frame().maxY() + 60, 141.5, 42}));
    EXPECT_EQ(confirm->frame(), (CGRect{185.5, cancel->frame().minY(), 141.5, 42}));
    // The margin below the buttons equals the one at their sides, so the popup's height follows
    // from the row and the buttons.
    EXPECT_DOUBLE_EQ(cancel->frame().maxY(), popup->frame().height() - 24);
    // The background is an image, so its colour is read from one pixel.
    EXPECT_EQ(cancel->currentBackgroundImage()->colorAt(0, 0).rgb(), UIColor::fromRGB(0xEDEDED).rgb());
    EXPECT_EQ(cancel->currentTitleColor(), UIColor::white());
    EXPECT_EQ(confirm->currentBackgroundImage()->colorAt(0, 0).rgb(), Color::theme().rgb());
    EXPECT_EQ(confirm->currentTitleColor(), UIColor::white());
}

class LargePhoneTextFieldPopupTest : public TextFieldPopupTest {
protected:
    DeviceProfile device() const override { return DeviceProfile::largePhone(); }
};

TEST_F(LargePhoneTextFieldPopupTest, At414ThePopupIs390WideAndEachButton161)
{
    auto popup = shownAmountPopup();
    // The same rule on a wider screen: 414 - 24 = 390, and (390 - 48 - 20) / 2 = 161 for a button.
    EXPECT_DOUBLE_EQ(popup->frame().width(), 390);
    EXPECT_DOUBLE_EQ(button("Cancel")->frame().width(), 161);
    EXPECT_DOUBLE_EQ(button("Confirm")->frame().width(), 161);
}

TEST_F(TextFieldPopupTest, ConfirmHandsOverTheTypedAmountOnceThePopupHasGone)
{
    auto popup = shownAmountPopup();
    auto field = popup->titleField->textField;
    // The amount row filters what is typed: the second point and the letter are dropped, while the
    // first point stays.
    ASSERT_TRUE(field->typeForTesting("12.5.a"));
    EXPECT_EQ(field->text(), "12.5");

    auto confirm = button("Confirm");
    synthetic_touches::tap(confirm);
    // Sending the action directly skips hit testing, so it reaches the button's handler even when
    // the popup no longer receives touches.
    confirm->sendActions(UIControlEvents::touchUpInside); // a second tap, wherever the popup is
    drain();
    confirm->sendActions(UIControlEvents::touchUpInside);
    drain();
    // Three activations, before and after the popup closed, must give a single result.
    EXPECT_EQ(received, std::vector<std::string>{"12.5"});
    // False means the popup had already left the window when its text was handed over, so the
    // receiver may show something else at once.
    EXPECT_EQ(stillShown, std::vector<bool>{false});
    // The block is given up after its run; if it stayed, a later dismissal could deliver the
    // amount again.
    EXPECT_EQ(popup->dismissBlock(), nullptr);
}

TEST_F(TextFieldPopupTest, ConfirmWithAnEmptyFieldPassesTheEmptyText)
{
    shownAmountPopup();
    synthetic_touches::tap(button("Confirm"));
    drain();
    // One entry holding an empty string, not an empty list: the callback did run.
    EXPECT_EQ(received, std::vector<std::string>{""});
}

TEST_F(TextFieldPopupTest, CancelClosesWithoutAResultAndDropsAnEarlierDismissBlock)
{
    auto popup = shownAmountPopup();
    bool earlier = false;
    // Stands for a block set by an earlier caller. Cancel has to clear it, or it would run as the
    // popup closes.
    popup->setDismissBlock([&] { earlier = true; });
    ASSERT_TRUE(popup->titleField->textField->typeForTesting("3"));
    // This reference keeps the button alive after the popup is released, which the late tap below
    // depends on.
    auto cancel = button("Cancel");
    synthetic_touches::tap(cancel);
    drain();
    EXPECT_EQ(popup->window(), nullptr);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(earlier);

    popup.reset(); // a tap arriving after the popup is gone does nothing
    // The fixture holds a reference of its own, so both must go before the popup can be destroyed.
    current.reset();
    cancel->sendActions(UIControlEvents::touchUpInside);
    drain();
    EXPECT_TRUE(received.empty());
}

TEST_F(TextFieldPopupTest, AFieldWithoutTextShakesAndThePopupStays)
{
    auto popup = shownAmountPopup();
    auto row = popup->titleField;
    auto textless = make<TextlessField>();
    row->textField->superview()->addSubview(textless);
    // Confirm must look at the row's current `textField`, so replacing the pointer is enough to
    // make it meet a field without text. The new field joins the same superview to be part of the
    // shown hierarchy.
    row->textField = textless;
    synthetic_touches::tap(button("Confirm"));
    drain();
    EXPECT_TRUE(received.empty());
    EXPECT_NE(popup->window(), nullptr);
    // The refusal shows as an animation under the key "shake" on the field's own layer; nothing is
    // delivered and the popup stays open for another try.
    EXPECT_NE(textless->layer()->animation("shake"), nullptr);
}

} // namespace
