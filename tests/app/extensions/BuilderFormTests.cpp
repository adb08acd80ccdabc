// The builder form: the chain of setters and the button factory with its options record.
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

// A setter exists only on the classes it is documented on.
template <class V>
concept HasText = requires(Chain<V>& chain) { chain.text(""); };
// A missing setter makes the concept false instead of stopping the build, which lets its absence
// be asserted.
template <class V>
concept HasNormalTitle = requires(Chain<V>& chain) { chain.normalTitle(""); };
// Checked when compiling: calling a setter on the wrong class is meant to be a build error, not a
// call that does nothing at run time.
static_assert(HasText<UILabel> && !HasText<UIButton> && !HasText<UIView>);
static_assert(HasNormalTitle<UIButton> && !HasNormalTitle<UILabel>);

using BuilderFormTest = PlatformTest;

TEST_F(BuilderFormTest, AChainSetsInOrderAndGivesTheViewBack)
{
    auto parent = make<UIView>();
    // Assigning the chain to a shared_ptr ends it and yields the view it was working on.
    std::shared_ptr<UILabel> label = chain<UILabel>().text("Version update").textColor(Color::text())
                                         .numOfLines(0).cornerRadius(6).asChildOf(*parent);
    EXPECT_EQ(label->text(), "Version update");
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_DOUBLE_EQ(label->layer()->cornerRadius, 6);
    // Nothing in the chain asks for clipping; cornerRadius turns it on, so that the content is cut
    // at the rounded corners.
    EXPECT_TRUE(label->clipsToBounds());
    // The view is added last, which puts it in front of its siblings.
    EXPECT_EQ(parent->subviews().back(), label);

    // The chain keeps the label's own type, so text is still available although the result is
    // stored as a UIView. No new view is made.
    std::shared_ptr<UIView> asView = chain(label).text("Update"); // an existing view, typed as a base
    EXPECT_EQ(asView, label);
    EXPECT_EQ(label->text(), "Update");
}

TEST_F(BuilderFormTest, ColorBackgroundButtonHasItsDefaultsAndOneReplaceableAction)
{
    int continued = 0;
    // The handler refers to the local counter, so it must not run after this test has ended.
    std::shared_ptr<UIButton> button = colorBackgroundButton("Continue", {.action = [&] { ++continued; }});
    // This factory does not size its button, so the test gives it a frame before tapping.
    button->setFrame({0, 0, 200, 48});
    EXPECT_EQ(button->currentTitle(), "Continue");
    EXPECT_EQ(button->currentTitleColor(), Color::themeText());
    EXPECT_DOUBLE_EQ(button->layer()->cornerRadius, 6);
    // The colour is carried by a background image, so one pixel is read from it. A second image
    // takes over while the button is disabled.
    EXPECT_EQ(button->currentBackgroundImage()->colorAt(0, 0).rgb(), Color::theme().rgb());
    button->setEnabled(false);
    EXPECT_EQ(button->currentBackgroundImage()->colorAt(0, 0).rgb(), Color::disable().rgb());
    // Needed before the taps, as a disabled control does not handle touches.
    button->setEnabled(true);

    synthetic_touches::tap(button);
    EXPECT_EQ(continued, 1);
    int replaced = 0;
    chain(button).action([&](UIControl&) { ++replaced; }); // takes the factory's slot
    synthetic_touches::tap(button);
    // Still 1 after the second tap: the new handler takes the place of the old one and does not
    // run beside it.
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(replaced, 1);

    // The given options replace the default radius of 6 and the theme colour.
    auto inert = colorBackgroundButton("Later", {.cornerRadius = 21.5, .backgroundColor = Color::orangeText()});
    inert->setFrame({0, 0, 200, 48});
    synthetic_touches::tap(inert); // no action: nothing happens
    EXPECT_DOUBLE_EQ(inert->layer()->cornerRadius, 21.5);
    EXPECT_EQ(inert->currentBackgroundImage()->colorAt(0, 0).rgb(), Color::orangeText().rgb());
}

} // namespace
