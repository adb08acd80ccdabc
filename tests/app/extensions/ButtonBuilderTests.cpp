// The button factories, the chain's button setters, title placement and the countdown.
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIButtonState.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>

namespace {

using ButtonBuilderTest = PlatformTest;

// Reads one pixel, which is enough for a single-colour background. A button without an image gives
// a marker value instead of a null dereference.
std::uint32_t backgroundRGB(const UIButton& button)
{
    return button.currentBackgroundImage() ? button.currentBackgroundImage()->colorAt(0, 0).rgb() : 0xDEADBEEF;
}

TEST_F(ButtonBuilderTest, FactoriesSetTheirDocumentedProperties)
{
    // Set before the rows are built, because some factories measure the title while creating the
    // button.
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    auto icon = UIImage::filled(UIColor::fromRGB(0xFF0000), {20, 20}, 1);
    // One row for each factory; the checks in the loop are the same for all and take their
    // expectations from here.
    struct Case {
        const char* name;
        std::shared_ptr<UIButton> button;
        UIColor titleColor;
        UIFont font;
        bool sized;            // sized to fit its content
        bool filled;           // background images for normal and disabled, rounded and clipped
        CGFloat cornerRadius;
    };
    const Case cases[] = {
        {"underLineTextButton", underLineTextButton("Terms"), Color::theme(), UIFontExt::system(12), true, false, 0},
        {"textButton", textButton("Records", {.textColor = Color::text(), .image = icon}), Color::text(),
         UIFontExt::system(12), true, false, 0},
        {"colorBackgroundButton", colorBackgroundButton("Continue"), Color::themeText(), UIFontExt::roboto(16), false,
         true, 6},
        {"button", button("Apply", {.image = icon}), Color::themeText(), UIFontExt::system(16), false, true, 21.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UIButton& b = *c.button;
        EXPECT_EQ(b.buttonType(), UIButtonType::custom);
        EXPECT_EQ(b.titleColor(UIControlState::normal), c.titleColor);
        EXPECT_EQ(b.titleLabel()->font(), c.font);
        // The factories that do not size their button leave its width at 0, so a positive width is
        // enough to tell the two kinds apart.
        EXPECT_EQ(b.frame().size.width > 0, c.sized);
        EXPECT_EQ(b.clipsToBounds(), c.filled);
        EXPECT_DOUBLE_EQ(b.layer()->cornerRadius, c.cornerRadius);
        if (c.filled) {
            EXPECT_EQ(b.backgroundImage(UIControlState::normal)->colorAt(0, 0).rgb(), Color::theme().rgb());
            // The disabled look is an image of its own, so switching the state needs no further
            // code.
            EXPECT_EQ(b.backgroundImage(UIControlState::disabled)->colorAt(0, 0).rgb(), Color::disable().rgb());
        } else {
            EXPECT_FALSE(b.backgroundImage(UIControlState::normal));
        }
    }
    // The sized ones fit title and image: "Records" is 7 x 6 points wide in the fixed measurer.
    EXPECT_DOUBLE_EQ(cases[1].button->frame().size.width, 20 + 7 * 6);
    EXPECT_EQ(cases[1].button->image(UIControlState::normal), icon);
    EXPECT_EQ(cases[3].button->image(UIControlState::normal), icon);
    EXPECT_FALSE(cases[2].button->image(UIControlState::normal));

    // The underline is the title label's attributed text, in the label's font and colour.
    const auto underlined = cases[0].button->titleLabel()->attributedText();
    ASSERT_TRUE(underlined);
    EXPECT_EQ(underlined->string(), "Terms");
    EXPECT_EQ(underlined->attributes(0).underlineStyle, NSUnderlineStyle::single);
    // Index 4 is the last letter of "Terms", so together with index 0 both ends of the title are
    // underlined.
    EXPECT_EQ(underlined->attributes(4).underlineStyle, NSUnderlineStyle::single);
    EXPECT_EQ(cases[0].button->titleLabel()->textColor(), Color::theme());
}

TEST_F(ButtonBuilderTest, EveryFactoryHasOneHandlerSlotThatActionReplaces)
{
    int factoryRuns = 0;
    // Three buttons with an action and two without, so that both a filled and an empty slot are
    // replaced below.
    const std::shared_ptr<UIButton> buttons[] = {
        underLineTextButton("a", {.action = [&] { ++factoryRuns; }}),
        textButton("b", {.action = [&] { ++factoryRuns; }}),
        button("c", {.action = [&] { ++factoryRuns; }}),
        textButton("without an action"),
        button("without an action"),
    };
    for (const auto& b : buttons) {
        b->setFrame({0, 0, 120, 44});
        synthetic_touches::tap(b);
    }
    // Five taps but three runs: the buttons without an action ignore theirs.
    EXPECT_EQ(factoryRuns, 3);

    int chained = 0;
    for (const auto& b : buttons) {
        // Capturing the loop variable by reference works because the tap follows in the same pass.
        chain(b).action([&](UIControl& sender) {
            EXPECT_EQ(&sender, b.get());
            ++chained;
        });
        synthetic_touches::tap(b);
    }
    // Unchanged after five more taps, so no factory handler runs beside the new one.
    EXPECT_EQ(factoryRuns, 3);
    EXPECT_EQ(chained, 5);
}

TEST_F(ButtonBuilderTest, ChainSettersWriteTheirStates)
{
    auto image = UIImage::filled(UIColor::fromRGB(0x00FF00), {10, 10}, 1);
    // Each setter writes one state only. The normal image is left out on purpose, to show that the
    // images for the other states do not spill over into it.
    std::shared_ptr<UIButton> b = chain<UIButton>()
                                      .normalTitle("Show")
                                      .selectedTitle("Hide")
                                      .selectedTitleColor(Color::theme())
                                      .disabledTitleColor(Color::disable())
                                      .selectedImage(image)
                                      .disabledImage(image)
                                      .bgImage(image);
    EXPECT_EQ(b->title(UIControlState::selected), "Hide");
    EXPECT_EQ(b->titleColor(UIControlState::selected), Color::theme());
    EXPECT_EQ(b->titleColor(UIControlState::disabled), Color::disable());
    EXPECT_EQ(b->image(UIControlState::selected), image);
    EXPECT_EQ(b->image(UIControlState::disabled), image);
    EXPECT_FALSE(b->image(UIControlState::normal));
    EXPECT_EQ(b->backgroundImage(UIControlState::normal), image);
    // Selecting the button makes the title of that state the current one.
    b->setSelected(true);
    EXPECT_EQ(b->currentTitle(), "Hide");

    // Disabling also dims the button to 0.8, and enabling has to bring back full opacity.
    setVisableState(*b, false);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FLOAT_EQ(b->alpha(), 0.8);
    setVisableState(*b, true);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_DOUBLE_EQ(b->alpha(), 1.0);
}

void expectInsets(const UIEdgeInsets& actual, const UIEdgeInsets& expected, const char* which)
{
    SCOPED_TRACE(which);
    EXPECT_NEAR(actual.top, expected.top, 1e-9);
    EXPECT_NEAR(actual.left, expected.left, 1e-9);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-9);
    EXPECT_NEAR(actual.right, expected.right, 1e-9);
}

TEST_F(ButtonBuilderTest, PlacementWritesTheThreeInsets)
{
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    // The image of 20 x 20 and the title of 40 x 17 have different sizes, so a mixed-up width or
    // height shows in the numbers.
    auto b = make<UIButton>(CGRect{0, 0, 200, 100});
    b->setImage(UIImage::filled(UIColor::fromRGB(0xFF0000), {20, 20}, 1), UIControlState::normal);
    // A title of 40 x 17 points: 13.6-point characters are 6.8 wide, plus 3.2 of kerning each.
    const NSAttributedString title("Cash", {.font = UIFont::systemFont(13.6), .kern = 3.2});

    struct Case {
        UIButtonPosition position;
        CGFloat spacing;
        UIEdgeInsets title, image, content;
    };
    // For the bottom, the title moves down by 20 + 17 + 16 = 53 and left by the image's 20, while
    // the image's right inset is minus the title's 40. The content gains 17 + 16 / 2 = 25 below.
    // The top mirrors this with -(20 + 17 + 8) = -45 and 17 + 4 = 21. On the left, the title's
    // inset is twice the image's width, -40, and the image's is -(2 x 40 + 8) = -88. On the right,
    // only the spacing counts.
    const Case cases[] = {
        {UIButtonPosition::bottom, 16, {53, -20, 0, 0}, {0, 0, 0, -40}, {0, -10, 25, -10}},
        {UIButtonPosition::right, 8, {0, 0, 0, -8}, {0, 0, 0, 0}, {0, 0, 0, 4}},
        {UIButtonPosition::left, 8, {0, -40, 0, 0}, {0, 0, 0, -88}, {0, 0, 0, 4}},
        {UIButtonPosition::top, 8, {-45, -20, 0, 0}, {0, 0, 0, -40}, {21, -10, 0, -10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        // The same button serves all rows, so each call must write all three insets in full, zeros
        // included; a value left from the row before would fail.
        adjust(*b, title, c.position, c.spacing);
        expectInsets(b->titleEdgeInsets(), c.title, "title");
        expectInsets(b->imageEdgeInsets(), c.image, "image");
        expectInsets(b->contentEdgeInsets(), c.content, "content");
    }

    // The plain form measures the normal title in the label's font (16 points: 8 per character,
    // 20 high); a button without a title measures "".
    b->setTitle("Wallet", UIControlState::normal);
    // The plain form reads its font from the title label, so this has to come before adjust.
    b->titleLabel()->setFont(UIFont::systemFont(16));
    // "Wallet" measures 48 x 20, so the title's top inset is 20 + 20 + 8 = 48.
    adjust(*b, UIButtonPosition::bottom, 8);
    expectInsets(b->titleEdgeInsets(), {48, -20, 0, 0}, "plain title");
    expectInsets(b->imageEdgeInsets(), {0, 0, 0, -48}, "plain image");
    // The given size is used in place of the real image's: 10 + 20 + 8 = 38 down and 30 to the
    // left.
    adjust(*b, UIButtonPosition::bottom, CGSize{30, 10}, 8);
    expectInsets(b->titleEdgeInsets(), {38, -30, 0, 0}, "given image size");
    b->setTitle(std::nullopt, UIControlState::normal);
    adjust(*b, UIButtonPosition::left, 4);
    // With a title width of 0 only the spacing is left: -(2 x 0 + 4).
    expectInsets(b->imageEdgeInsets(), {0, 0, 0, -4}, "no title");

    EXPECT_EQ(buttonPositionFromRaw(2), UIButtonPosition::left);
    // A number that stands for no position gives nothing, instead of some default.
    EXPECT_FALSE(buttonPositionFromRaw(4));
    EXPECT_FALSE(buttonPositionFromRaw(-1));
}

TEST_F(ButtonBuilderTest, SetPutsImageAndTitleInTheStateAndPlacesThem)
{
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    auto b = make<UIButton>(CGRect{0, 0, 200, 100});
    auto icon = UIImage::filled(UIColor::fromRGB(0xFF0000), {20, 20}, 1);
    b->titleLabel()->setFont(UIFont::systemFont(16));
    b->setSelected(true); // the image measured is the one of the current state
    set(*b, icon, "Share", UIButtonPosition::bottom, 10, UIControlState::selected);
    EXPECT_EQ(b->title(UIControlState::selected), "Share");
    EXPECT_EQ(b->image(UIControlState::selected), icon);
    EXPECT_EQ(b->imageView()->contentMode, UIViewContentMode::center);
    // The image's height, the title's height (16 x 1.25) and the spacing.
    expectInsets(b->titleEdgeInsets(), {20 + 20 + 10, -20, 0, 0}, "title");

    const NSAttributedString attributed("Save", {.font = UIFont::systemFont(16)});
    // The next call writes the normal state, so that has to be the current one when the image is
    // measured.
    b->setSelected(false);
    set(*b, icon, attributed, UIButtonPosition::right, 6, UIControlState::normal);
    EXPECT_EQ(b->attributedTitle(UIControlState::normal), attributed);
    // To the right of the image only the spacing moves the title, so its size does not matter
    // here.
    expectInsets(b->titleEdgeInsets(), {0, 0, 0, -6}, "attributed");
}

// Runs one tick of a countdown through: the timer's job on the global queue, then the task it
// posts to the main queue.
void settle()
{
    RunLoop::main().runUntilIdle();
    // The tests switch global work to manual, so the timer's job waits here until it is run by
    // hand. The main loop has to run before this to let the timer fire, and after it to change the
    // button.
    DispatchQueue::runPendingGlobalWorkForTesting();
    RunLoop::main().runUntilIdle();
}

// Moves the clock one second at a time and settles after each, so that a tick has changed the
// button before the next is due.
void secondsPass(int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        RunLoop::main().advance(1);
        settle();
    }
}

TEST_F(ButtonBuilderTest, CountDownShowsTheSecondsLeftThenRestoresTheButton)
{
    // Must come before countDown, so that no tick runs on another thread and the result does not
    // depend on timing.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    std::shared_ptr<UIButton> b = colorBackgroundButton("Get code");
    std::weak_ptr<UIButton> weak = b;
    countDown(*b, 60);
    // The button is disabled by the call itself, before any tick has run.
    EXPECT_FALSE(b->isEnabled());
    settle();
    // The first tick is due at once, with no second passed, and already takes one off: 60 becomes
    // 59.
    EXPECT_EQ(b->currentTitle(), "59s");
    EXPECT_EQ(backgroundRGB(*b), Color::disable().rgb()); // the disabled look, no colour change
    secondsPass(1);
    EXPECT_EQ(b->currentTitle(), "58s");
    secondsPass(57);
    // 58 less 57 more ticks. The button stays disabled while a second is left.
    EXPECT_EQ(b->currentTitle(), "1s");
    EXPECT_FALSE(b->isEnabled());
    secondsPass(1); // t = 59
    // This tick reaches zero and never shows "0s"; it restores the title instead. As the first
    // tick came at once, a count of 60 ends after 59 seconds.
    EXPECT_EQ(b->currentTitle(), "Get code");
    EXPECT_TRUE(b->isEnabled());

    secondsPass(3); // the timer is gone
    // No job waits after three more seconds, so the timer was cancelled and is not just ignored.
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 0u);
    EXPECT_EQ(b->currentTitle(), "Get code");
    // Drops the test's own reference; a timer or handler still holding the button would keep it
    // alive.
    b.reset();
    EXPECT_TRUE(weak.expired()); // the ended countdown let go of the button
}

TEST_F(ButtonBuilderTest, CountDownOfOneOrLessEndsAtTheFirstTick)
{
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    // One reaches zero at the first tick, while 0 and -1 start at or below it. The end must
    // therefore be tested as zero or less, or a negative count would run on.
    for (int count : {1, 0, -1}) {
        SCOPED_TRACE(count);
        std::shared_ptr<UIButton> b = textButton("Resend");
        countDown(*b, count);
        settle();
        EXPECT_EQ(b->currentTitle(), "Resend");
        EXPECT_TRUE(b->isEnabled());
    }

    // A button that never had a title must get none back.
    auto untitled = make<UIButton>();
    std::weak_ptr<UIButton> weak = untitled;
    countDown(*untitled, 2);
    settle();
    EXPECT_EQ(untitled->currentTitle(), "1s");
    secondsPass(1);
    // Restored to no title at all, which is not the same as an empty one.
    EXPECT_EQ(untitled->title(UIControlState::normal), std::nullopt);
    EXPECT_TRUE(untitled->isEnabled());
}

TEST_F(ButtonBuilderTest, ASecondCountDownEndsTheFirstAndKeepsTheOriginalTitle)
{
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    std::shared_ptr<UIButton> b = textButton("Get code");
    countDown(*b, 60);
    settle();
    secondsPass(5);
    // 59 at the first tick, less five more.
    EXPECT_EQ(b->currentTitle(), "54s");

    // A tick of the first countdown is already on its way to the main queue.
    RunLoop::main().advance(1);
    // Stops halfway through a tick: the timer fires and its job runs on the global queue, but the
    // main queue is not run again. The task that job posted is therefore still waiting when the
    // second countdown starts.
    RunLoop::main().runUntilIdle();
    DispatchQueue::runPendingGlobalWorkForTesting();
    countDown(*b, 3);
    // Runs the late task of the first countdown as well as the first tick of the second, which
    // takes 3 to 2.
    settle();
    EXPECT_EQ(b->currentTitle(), "2s"); // the first countdown's late tick changed nothing
    secondsPass(2);
    // When the second countdown started the button was showing a number of seconds. Saving the
    // title at that moment would bring back "54s" here, so the original must be carried over from
    // the first countdown.
    EXPECT_EQ(b->currentTitle(), "Get code");
    EXPECT_TRUE(b->isEnabled());
    secondsPass(5); // nothing of the first countdown ticks on
    EXPECT_EQ(b->currentTitle(), "Get code");
    // Neither countdown leaves a timer that still queues work.
    EXPECT_EQ(DispatchQueue::pendingGlobalWorkForTesting(), 0u);
}

} // namespace
