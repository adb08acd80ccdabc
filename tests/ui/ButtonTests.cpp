// Buttons: per-state values with the normal state as fallback, the parts following the state,
// and the geometry of content, title and image under edge insets and alignments.
#include "platform/ui/text/TextMeasurer.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/support/PlatformTest.hpp"

#include <string>
#include <vector>

namespace {

// Every character is 8 pt wide and a line 17 pt high, so that "Scan!" is the app's 40 × 17
// title whatever the font.
class StubMeasurer : public TextMeasurer {
public:
    // The baseline lies 13 below the top of the line, and the 4 below it complete the height of
    // 17.
    FontMetrics metrics(const UIFont&) const override { return {13, -4, 17}; }
    // The size offered is ignored, so text never wraps or gets cut here. Where a title comes out
    // narrower than its text, the button's own layout did it.
    TextLayout layout(const NSAttributedString& text, CGSize, const TextDrawingOptions&) const override
    {
        TextLayout result;
        // An empty text takes no room at all, not even a line height; otherwise a button without a
        // title could measure 17 high instead of 0.
        if (text.length() == 0) {
            return result;
        }
        // The length counts UTF-16 units: \"Scan!\" has five, so 5 * 8 = 40.
        result.size = {8.0 * static_cast<CGFloat>(text.length()), 17};
        result.lines.push_back({{0, text.length()}, {{0, 0}, result.size}, 13, false});
        return result;
    }
};

std::shared_ptr<UIImage> imageOfSize(int width, int height)
{
    // At scale 1.0 pixels and points are the same, so the arguments are also the size used in
    // layout. Each call makes an object of its own, which lets the tests tell two images of equal
    // content apart by pointer.
    return std::make_shared<UIImage>(width, height, 1.0,
                                     std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xFF000000u));
}

class ButtonTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        // Installed after the base setup, so that the stub is the current measurer when the test
        // body makes its buttons.
        TextMeasurer::setCurrent(std::make_shared<StubMeasurer>());
    }
};

constexpr auto kNormal = UIControlState::normal;
constexpr auto kHighlighted = UIControlState::highlighted;
constexpr auto kSelected = UIControlState::selected;
constexpr auto kDisabled = UIControlState::disabled;

// Sets all three flags each time, so nothing of the previous state remains. For disabled +
// selected this gives enabled false, selected true and highlighted false; for normal, which
// contains none of them, it gives enabled true and the other two false.
void enterState(UIButton& button, UIControlState state)
{
    button.setEnabled(!contains(state, kDisabled));
    button.setSelected(contains(state, kSelected));
    button.setHighlighted(contains(state, kHighlighted));
}

TEST_F(ButtonTest, AStateWithoutItsOwnValueShowsTheNormalOne)
{
    auto button = make<UIButton>(CGRect{0, 0, 120, 44});
    auto icon = imageOfSize(20, 20);
    // Same size and same pixels on purpose: the background checks compare pointers, so they still
    // notice when the wrong one is shown.
    auto fill = imageOfSize(4, 4), greyFill = imageOfSize(4, 4);
    button->setTitle("Pay", kNormal);
    button->setTitle("Paying", kHighlighted);
    button->setTitle("Locked", kDisabled);
    button->setTitleColor(UIColor::red(), kNormal);
    button->setTitleColor(UIColor::systemBlue(), kSelected);
    button->setImage(icon, kNormal);
    button->setBackgroundImage(fill, kNormal);
    // Only some states get a value of each kind, so one state can mix its own with the normal
    // ones: disabled shows its own title and background, but the normal colour and image.
    button->setBackgroundImage(greyFill, kDisabled);

    struct Case {
        UIControlState state;
        const char* title;
        UIColor titleColor;
        std::shared_ptr<UIImage> background;
    };
    // Highlighted + selected and disabled + selected have no values of their own: they fall
    // back to normal, not to selected.
    const std::vector<Case> cases = {
        {kNormal, "Pay", UIColor::red(), fill},
        {kHighlighted, "Paying", UIColor::red(), fill},
        {kSelected, "Pay", UIColor::systemBlue(), fill},
        {kDisabled, "Locked", UIColor::red(), greyFill},
        {kHighlighted | kSelected, "Pay", UIColor::red(), fill},
        {kDisabled | kSelected, "Pay", UIColor::red(), fill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + std::string(" in state ") + std::to_string(static_cast<int>(c.state)));
        enterState(*button, c.state);
        // The flags must combine to the state of the case, or the values checked below would
        // belong to another one.
        ASSERT_EQ(button->state(), c.state);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->currentTitleColor(), c.titleColor);
        EXPECT_EQ(button->currentImage(), icon);
        EXPECT_EQ(button->currentBackgroundImage(), c.background);
        // The parts show the current values at once, without waiting for a layout pass.
        EXPECT_EQ(button->titleLabel()->text(), c.title);
        EXPECT_EQ(button->titleLabel()->textColor(), c.titleColor);
        EXPECT_EQ(button->imageView()->image(), icon);
    }

    // Removing a state's value brings the fallback back.
    enterState(*button, kHighlighted);
    // An empty optional removes the entry instead of storing an empty title. The button is
    // highlighted at this moment, so the label has to change from \"Paying\" to \"Pay\" without a
    // change of state.
    button->setTitle(std::nullopt, kHighlighted);
    EXPECT_EQ(button->currentTitle(), "Pay");
    EXPECT_EQ(button->titleLabel()->text(), "Pay");
}

TEST_F(ButtonTest, WithoutValuesTheTypeGivesTheDefaults)
{
    auto custom = make<UIButton>();
    EXPECT_EQ(custom->currentTitle(), std::nullopt);
    EXPECT_EQ(custom->currentImage(), nullptr);
    EXPECT_EQ(custom->currentBackgroundImage(), nullptr);
    EXPECT_EQ(custom->currentAttributedTitle(), std::nullopt);
    EXPECT_EQ(custom->currentTitleColor(), UIColor::white());
    // Parts with nothing to show are hidden and add nothing to the intrinsic size.
    EXPECT_TRUE(custom->titleLabel()->isHidden());
    EXPECT_TRUE(custom->imageView()->isHidden());
    EXPECT_EQ(custom->intrinsicContentSize(), (CGSize{0, 0}));

    // A system button without a title colour of its own derives it from the tint: the tint itself
    // in the normal state, the tint at alpha 0.2 while highlighted, and system grey while
    // disabled. The image view's tint goes the same way.
    auto system = make<UIButton>(UIButtonType::system);
    system->setTintColor(UIColor::red());
    EXPECT_EQ(system->currentTitleColor(), UIColor::red());
    EXPECT_EQ(system->imageView()->tintColor(), UIColor::red()); // a template image takes the tint
    system->setHighlighted(true);
    EXPECT_EQ(system->currentTitleColor(), UIColor::red().withAlphaComponent(0.2));
    EXPECT_EQ(system->imageView()->tintColor(), UIColor::red().withAlphaComponent(0.2));
    // Ends the highlight before disabling, so that the grey comes from the disabled state alone.
    system->setHighlighted(false);
    system->setEnabled(false);
    EXPECT_EQ(system->currentTitleColor(), UIColor::systemGray());
    EXPECT_EQ(system->imageView()->tintColor(), UIColor::systemGray());
    // The tint set at the start has to return, so the grey must not have replaced the stored one.
    system->setEnabled(true);
    EXPECT_EQ(system->imageView()->tintColor(), UIColor::red());
}

TEST_F(ButtonTest, AnAttributedTitleTakesPrecedenceInTheLabel)
{
    auto button = make<UIButton>();
    button->setTitle("plain", kNormal);
    TextAttributes red;
    red.foregroundColor = UIColor::red();
    NSAttributedString styled("Styled", red);
    // Given for the highlighted state only, so the label shows the plain title until the state
    // changes.
    button->setAttributedTitle(styled, kHighlighted);
    EXPECT_EQ(button->titleLabel()->text(), "plain");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentAttributedTitle(), styled);
    EXPECT_EQ(button->titleLabel()->text(), "Styled");
    // The colour comes from the text's own attributes and not from the button's title colour,
    // which is unset here.
    EXPECT_EQ(button->titleLabel()->textColor(), UIColor::red());
    EXPECT_EQ(button->currentTitle(), "plain"); // the plain title is still there
}

// The app's "image above title" layout with spacing 16, image 20 × 20 and title 40 × 17:
// title insets (53, -20, 0, 0), image insets (0, 0, 0, -40), content insets (0, -10, 25, -10).
TEST_F(ButtonTest, TheAppsBottomLayoutPlacesTheImageAboveTheTitle)
{
    auto button = make<UIButton>();
    button->setImage(imageOfSize(20, 20), kNormal);
    button->setTitle("Scan!", kNormal);
    // The numbers fit together: 20 + 17 + 16 = 53 for the title's top inset, and 17 + 16 / 2 = 25
    // for the content's bottom inset. The negative side insets cancel the place the other part
    // takes in the row, 20 for the image and 40 for the title.
    button->setTitleEdgeInsets({53, -20, 0, 0});
    button->setImageEdgeInsets({0, 0, 0, -40});
    button->setContentEdgeInsets({0, -10, 25, -10});

    // Only content insets count: width 20 + 40 - 10 - 10 = 40, height max(20, 17) + 0 + 25 = 45.
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{40, 45}));
    // Takes the intrinsic size first; the layout after it then places the parts in bounds of 40 ×
    // 45.
    button->sizeToFit();
    button->layoutIfNeeded();
    EXPECT_EQ(button->bounds(), (CGRect{0, 0, 40, 45}));

    // Content rect: the bounds inside the content insets: x -10, y 0, 40 + 20 wide, 45 - 25 high.
    CGRect content = button->contentRect(button->bounds());
    EXPECT_EQ(content, (CGRect{-10, 0, 60, 20}));
    // The pair (20 + 40 = 60) fills the content rect from x -10. The image (x -10, centred
    // vertically at y 0) moves by ((0 - -40) / 2, 0) = (20, 0): centred over the button.
    EXPECT_EQ(button->imageRect(content), (CGRect{10, 0, 20, 20}));
    // The title (x -10 + 20 = 10, y (20 - 17) / 2 = 1.5) moves by ((-20 - 0) / 2, (53 - 0) / 2)
    // = (-10, 26.5): centred, its bottom on the button's bottom (28 + 17 = 45).
    EXPECT_EQ(button->titleRect(content), (CGRect{0, 28, 40, 17}));
    EXPECT_EQ(button->imageView()->frame(), (CGRect{10, 0, 20, 20}));
    EXPECT_EQ(button->titleLabel()->frame(), (CGRect{0, 28, 40, 17}));
    EXPECT_FALSE(button->needsLayout()); // the pass settled: placing the parts asks for no other

    // In a larger frame both stay centred on the same vertical line (x 40).
    button->setFrame({0, 0, 80, 60});
    button->layoutIfNeeded();
    // Content rect: -10, 0, 100, 35. Pair starts at -10 + (100 - 60) / 2 = 10.
    // Image: 10 + 20 = 30, y (35 - 20) / 2 = 7.5. Title: 10 + 20 - 10 = 20, y 9 + 26.5 = 35.5.
    EXPECT_EQ(button->imageView()->frame(), (CGRect{30, 7.5, 20, 20}));
    // The gap between the parts stays as in the fitted size: the image ends at 7.5 + 20 = 27.5 and
    // the title starts 8 below it, as 28 lay 8 below 20.
    EXPECT_EQ(button->titleLabel()->frame(), (CGRect{20, 35.5, 40, 17}));
}

TEST_F(ButtonTest, InsetsAndAlignmentsPlaceImageAndTitle)
{
    using H = UIControlContentHorizontalAlignment;
    using V = UIControlContentVerticalAlignment;
    struct Case {
        const char* what;
        CGSize size;
        // Insets are written top, left, bottom, right. With content insets (10, 20, 0, 0) the
        // content rect is (20, 10, 80, 30), so the image lies at x 20 + (80 - 60) / 2 = 30 and y
        // 10 + (30 - 20) / 2 = 15. In the part inset case the image moves by (6 / 2, 4 / 2) = (3,
        // 2) from (20, 10), and the title by (-8 / 2, -10 / 2) = (-4, -5) from (40, 11.5).
        UIEdgeInsets content, image, title;
        // At an edge an inset counts in full, not by half. Left: the image starts at 5 and the
        // title at 20 + 3 = 23. Right: the pair would start at 100 - 60 = 40, so the image goes to
        // 40 - 4 = 36 and the title to 60 - 6 = 54.
        H horizontal;
        // The same holds vertically: with bottom alignment the title's y is 40 - 17 - 2 = 21.
        V vertical;
        // The title gives way before the image: at width 50 the image keeps its 20 and the title
        // gets 30. With fill it runs from 20 + 4 = 24 over 100 - 20 - 4 - 6 = 70, and both parts
        // take the full height of 40.
        CGRect imageRect, titleRect;
    };
    // Image 20 × 20, title 40 × 17 (pair 60 wide).
    const std::vector<Case> cases = {
        {"centred pair", {100, 40}, {}, {}, {}, H::center, V::center, {20, 10, 20, 20}, {40, 11.5, 40, 17}},
        {"content insets shift the content rect", {100, 40}, {10, 20, 0, 0}, {}, {}, H::center, V::center,
         {30, 15, 20, 20}, {50, 16.5, 40, 17}},
        {"part insets move by half their difference", {100, 40}, {}, {4, 6, 0, 0}, {0, 0, 10, 8}, H::center,
         V::center, {23, 12, 20, 20}, {36, 6.5, 40, 17}},
        {"left: the left insets add, the right ones do not count", {100, 40}, {}, {0, 5, 0, 7}, {0, 3, 0, 9},
         H::left, V::top, {5, 0, 20, 20}, {23, 0, 40, 17}},
        {"right: the right insets subtract", {100, 40}, {}, {0, 0, 0, 4}, {0, 0, 2, 6}, H::right, V::bottom,
         {36, 20, 20, 20}, {54, 21, 40, 17}},
        {"a narrow button narrows the title beside the image", {50, 40}, {}, {}, {}, H::center, V::center,
         {0, 10, 20, 20}, {20, 11.5, 30, 17}},
        {"fill: the title takes the rest of the width", {100, 40}, {}, {}, {0, 4, 0, 6}, H::fill, V::fill,
         {0, 0, 20, 40}, {24, 0, 70, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh button for each case keeps the insets and alignments of one from reaching the
        // next.
        auto button = make<UIButton>(CGRect{{0, 0}, c.size});
        button->setImage(imageOfSize(20, 20), kNormal);
        button->setTitle("Scan!", kNormal);
        button->setContentEdgeInsets(c.content);
        button->setImageEdgeInsets(c.image);
        button->setTitleEdgeInsets(c.title);
        button->setContentHorizontalAlignment(c.horizontal);
        button->setContentVerticalAlignment(c.vertical);
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView()->frame(), c.imageRect);
        EXPECT_EQ(button->titleLabel()->frame(), c.titleRect);
    }
}

TEST_F(ButtonTest, ImageInsetsShrinkAnImageThatNoLongerFits)
{
    // A 30 × 30 button with only an image: insets of 10 leave 10 × 10 for it, centred.
    auto button = make<UIButton>(CGRect{0, 0, 30, 30});
    button->setImage(imageOfSize(20, 20), kNormal);
    // The image would fit the button without these insets. Equal insets on opposite sides cancel
    // as a shift, (10 - 10) / 2 = 0, so they act on the size alone.
    button->setImageEdgeInsets({10, 10, 10, 10});
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (CGRect{10, 10, 10, 10}));
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{20, 20})); // image insets do not count
}

TEST_F(ButtonTest, IntrinsicSizeIsImagePlusTitlePlusContentInsets)
{
    // Widths add up and heights take the larger part: with insets (5, 10, 7, 12) the size is 20 +
    // 40 + 10 + 12 = 82 by max(20, 17) + 5 + 7 = 32. The background is compared afterwards, so 100
    // × 50 wins over 60 × 20. Insets of -30 on both sides would give 40 - 60 = -20, which is held
    // at 0.
    struct Case {
        const char* what;
        bool image, title;
        UIEdgeInsets content;
        CGSize background;
        CGSize expected;
    };
    const std::vector<Case> cases = {
        {"title only", false, true, {}, {}, {40, 17}},
        {"image only", true, false, {}, {}, {20, 20}},
        {"both, with insets", true, true, {5, 10, 7, 12}, {}, {82, 32}},
        {"a larger background image wins", true, true, {}, {100, 50}, {100, 50}},
        {"insets never make it negative", false, true, {0, -30, 0, -30}, {}, {0, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = make<UIButton>();
        if (c.image) {
            button->setImage(imageOfSize(20, 20), kNormal);
        }
        if (c.title) {
            button->setTitle("Scan!", kNormal);
        }
        // A zero width stands for a case without a background image.
        if (c.background.width > 0) {
            button->setBackgroundImage(imageOfSize(static_cast<int>(c.background.width),
                                                   static_cast<int>(c.background.height)),
                                       kNormal);
        }
        button->setContentEdgeInsets(c.content);
        EXPECT_EQ(button->intrinsicContentSize(), c.expected);
        // The offered size is far larger than needed, and the button does not grow into it.
        EXPECT_EQ(button->sizeThatFits({500, 500}), c.expected);
    }
}

TEST_F(ButtonTest, ATitleChangeResizesWithTheNextSizeToFit)
{
    auto button = make<UIButton>();
    button->setTitle("Go", kNormal);
    button->sizeToFit();
    // Two characters of 8 make 16; the longer title below has eight and makes 64.
    EXPECT_EQ(button->bounds().size, (CGSize{16, 17}));
    button->setTitle("Continue", kHighlighted);
    button->setHighlighted(true);
    // The intrinsic size follows the title of the current state at once, with no sizeToFit() in
    // between.
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{64, 17}));
}

} // namespace

#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/input/UITapGestureRecognizer.hpp"

namespace {

// The button lies inside the view with the tap recognizer, so one touch could serve both. The two
// counters show which of them got it.
TEST(ButtonGestureTest, AButtonWinsOverItsAncestorsTap)
{
    auto root = make<UIView>(CGRect{0, 0, 375, 812});
    auto cover = make<UIView>(CGRect{0, 0, 375, 400});
    auto button = make<UIButton>(CGRect{100, 100, 80, 44});
    root->addSubview(cover);
    cover->addSubview(button);
    int covers = 0, buttons = 0;
    cover->addGestureRecognizer(make<UITapGestureRecognizer>([&](UIGestureRecognizer&) { ++covers; }));
    button->addAction(UIControlEvents::touchUpInside, [&](UIControl&) { ++buttons; });

    synthetic_touches::tap(button);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(covers, 0);
    // The point (10, 10) is on the cover but outside the button, which begins at (100, 100). It
    // proves that the recognizer works, so the zero above was the button's doing.
    synthetic_touches::tapAt(root, {10, 10});
    EXPECT_EQ(covers, 1);

    button->setEnabled(false); // a disabled button lets the touch through
    // Aims at the same place as the first tap. Now the cover's recognizer gets it, and the
    // button's count stays at 1.
    synthetic_touches::tap(button);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(covers, 2);
}
} // namespace
