// Labels: content and attributes, sizing through textRect (fixed metrics: 16-point text is 8
// points a character, lines of 20), shrink-to-fit, and drawing through the current context.
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Records drawText calls; everything else is ignored.
class RecordingContext : public CGContext {
public:
    struct TextCall {
        NSAttributedString text;
        CGRect rect;
        TextDrawingOptions options;
    };
    std::vector<TextCall> texts;

    void saveGState() override {}
    void restoreGState() override {}
    void concatCTM(const CGAffineTransform&) override {}
    void setAlpha(CGFloat) override {}
    void setBlendMode(CGBlendMode) override {}
    void setShadow(const std::optional<CGShadow>&) override {}
    void clip(const CGPath&, bool) override {}
    void fill(const CGPath&, const UIColor&, bool) override {}
    void stroke(const CGPath&, const UIColor&, const CGStrokeStyle&) override {}
    void drawLinearGradient(const std::vector<UIColor>&, const std::vector<CGFloat>&, CGPoint, CGPoint) override {}
    void drawImage(const UIImage&, const CGRect&) override {}
    void drawText(const NSAttributedString& text, const CGRect& rect, const TextDrawingOptions& options) override
    {
        texts.push_back({text, rect, options});
    }
    void beginTransparencyLayer() override {}
    void endTransparencyLayer() override {}

    void drawView(UIView& view)
    {
        UIGraphicsPushContext(this);
        view.draw(view.bounds());
        UIGraphicsPopContext();
    }
};

// A label with padding around its text, as screens make them.
class InsetLabel : public UILabel {
public:
    UIEdgeInsets insets{4, 10, 6, 12};

    CGRect textRect(const CGRect& bounds, int lines) const override
    {
        CGRect inner = UILabel::textRect(insetRect(bounds, insets), lines);
        return insetRect(inner, {-insets.top, -insets.left, -insets.bottom, -insets.right});
    }
    void drawText(const CGRect& rect) override { UILabel::drawText(insetRect(rect, insets)); }
};

class LabelTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }

    static std::shared_ptr<UILabel> label16(const std::string& text, int lines = 1)
    {
        auto label = make<UILabel>();
        label->setFont(UIFont::systemFont(16));
        label->setNumberOfLines(lines);
        label->setText(text);
        return label;
    }
};

TEST_F(LabelTest, DefaultsAndContent)
{
    auto label = make<UILabel>();
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->font(), UIFont::systemFont(17));
    EXPECT_EQ(label->textColor(), UIColor::label());
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->lineBreakMode(), NSLineBreakMode::byTruncatingTail);
    EXPECT_EQ(label->text(), std::nullopt);
    EXPECT_EQ(label->intrinsicContentSize(), CGSize{});
    label->setText("");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->intrinsicContentSize(), CGSize{});

    // Plain text takes the label's attributes.
    label->setTextColor(UIColor::red());
    label->setText("Balance");
    TextAttributes plain = label->attributedText()->attributes(0);
    EXPECT_EQ(plain.font, UIFont::systemFont(17));
    EXPECT_EQ(plain.foregroundColor, UIColor::red());
    EXPECT_EQ(plain.paragraphStyle->lineBreakMode, NSLineBreakMode::byTruncatingTail);

    // Attributed text keeps its own and takes the label's where it has none; the label's
    // properties read its first character.
    NSMutableAttributedString rich("12.00", {.font = UIFont::boldSystemFont(20)});
    rich.append(NSAttributedString(" USD"));
    label->setAttributedText(rich);
    EXPECT_EQ(label->text(), "12.00 USD");
    EXPECT_EQ(label->font(), UIFont::boldSystemFont(20));
    EXPECT_EQ(label->attributedText()->attributes(6).font, UIFont::systemFont(17));
    EXPECT_EQ(label->attributedText()->attributes(6).foregroundColor, UIColor::red());

    // Label-wide setters apply to the whole text; setting text replaces the attributed text.
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(UIFont::systemFont(12));
    EXPECT_EQ(label->attributedText()->attributes(0).font, UIFont::systemFont(12));
    EXPECT_EQ(label->attributedText()->attributes(6).paragraphStyle->alignment, NSTextAlignment::center);
    label->setText("Plain");
    EXPECT_EQ(label->attributedText()->runs().size(), 1u);
    label->setText(std::nullopt);
    EXPECT_EQ(label->attributedText(), std::nullopt);
}

TEST_F(LabelTest, SizesFollowLinesAndWidths)
{
    auto one = label16("one two three four");
    EXPECT_EQ(one->intrinsicContentSize(), (CGSize{144, 20}));
    EXPECT_EQ(one->sizeThatFits({72, 0}), (CGSize{144, 20})); // one line does not wrap
    one->setFrame({0, 0, 72, 40});
    EXPECT_EQ(one->textRect(one->bounds(), 1), (CGRect{0, 0, 72, 20})); // "one two …"

    auto two = label16("one two three four", 2);
    EXPECT_EQ(two->sizeThatFits({72, 0}), (CGSize{72, 40}));
    auto free = label16("one two three four", 0);
    EXPECT_EQ(free->sizeThatFits({72, 0}), (CGSize{56, 60}));
    free->sizeToFit();
    EXPECT_EQ(free->frame().size, (CGSize{144, 20})); // no width yet: one line

    // A multi-line label wraps its intrinsic size at preferredMaxLayoutWidth, else its width.
    free->setPreferredMaxLayoutWidth(72);
    EXPECT_EQ(free->intrinsicContentSize(), (CGSize{56, 60}));
    free->setPreferredMaxLayoutWidth(0);
    free->setFrame({0, 0, 100, 100});
    EXPECT_EQ(free->intrinsicContentSize(), (CGSize{80, 40})); // "one two " / "three four"

    // A fixed height with free lines keeps the lines that fit.
    free->setFrame({0, 0, 72, 45});
    EXPECT_EQ(free->textRect(free->bounds(), 0).size, (CGSize{72, 40})); // "one two" / "three fo…"

    // Sizes are rounded up to the screen's pixels (scale 3).
    auto odd = make<UILabel>();
    odd->setFont(UIFont::systemFont(13));
    odd->setText("abc"); // 19.5 x 16.25
    EXPECT_NEAR(odd->intrinsicContentSize().width, 59.0 / 3, 1e-9);
    EXPECT_NEAR(odd->intrinsicContentSize().height, 49.0 / 3, 1e-9);
}

TEST_F(LabelTest, ChangesInvalidateTheIntrinsicSize)
{
    auto parent = make<UIView>(CGRect{0, 0, 300, 300});
    auto label = label16("a");
    parent->addSubview(label);
    parent->layoutIfNeeded();
    ASSERT_FALSE(parent->needsLayout());
    label->setText("ab");
    EXPECT_TRUE(parent->needsLayout());
    parent->layoutIfNeeded();
    label->setFont(UIFont::systemFont(20));
    EXPECT_TRUE(parent->needsLayout());
}

TEST_F(LabelTest, SubclassInsetsReachSizingAndDrawing)
{
    auto label = make<InsetLabel>();
    label->setFont(UIFont::systemFont(16));
    label->setNumberOfLines(0);
    label->setText("Hello world");
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize{88 + 22, 20 + 10}));
    EXPECT_EQ(label->sizeThatFits({82, 0}), (CGSize{40 + 22, 40 + 10})); // wraps within 60

    label->setFrame({0, 0, 200, 60});
    RecordingContext context;
    context.drawView(*label);
    ASSERT_EQ(context.texts.size(), 1u);
    // Inside the insets (10, 4, 178 x 50), the one line of 20 is centred: its top at 4 + 15.
    EXPECT_EQ(context.texts[0].rect, (CGRect{10, 19, 178, 35}));
}

TEST_F(LabelTest, DrawDrawsTheAttributedTextCentredInTheBounds)
{
    auto label = label16("Hello world", 0);
    label->setTextAlignment(NSTextAlignment::center);
    label->setFrame({5, 5, 60, 100});
    RecordingContext context;
    context.drawView(*label);
    ASSERT_EQ(context.texts.size(), 1u);
    const auto& call = context.texts[0];
    EXPECT_EQ(call.text, *label->attributedText());
    EXPECT_EQ(call.rect, (CGRect{0, 30, 60, 70})); // two lines (40) centred in 100
    EXPECT_EQ(call.options.numberOfLines, 0);

    // No text, no context: nothing drawn, nothing broken.
    label->setText("");
    context.drawView(*label);
    EXPECT_EQ(context.texts.size(), 1u);
    label->setText("x");
    label->draw(label->bounds());

    // Drawn again and again, it is centred by the text and the bounds it has at that time.
    RecordingContext again;
    label->setText("Hello world");
    again.drawView(*label);
    again.drawView(*label);
    label->setText("Hello world again"); // three lines (60)
    again.drawView(*label);
    label->setFrame({5, 5, 60, 40}); // two of them fit
    again.drawView(*label);
    label->setFont(UIFont::systemFont(8)); // "Hello world " and "again": two lines of 10
    again.drawView(*label);
    ASSERT_EQ(again.texts.size(), 5u);
    EXPECT_EQ(again.texts[0].rect, (CGRect{0, 30, 60, 70}));
    EXPECT_EQ(again.texts[1].rect, (CGRect{0, 30, 60, 70}));
    EXPECT_EQ(again.texts[2].rect, (CGRect{0, 20, 60, 80}));
    EXPECT_EQ(again.texts[3].rect, (CGRect{0, 0, 60, 40}));
    EXPECT_EQ(again.texts[4].rect, (CGRect{0, 10, 60, 30}));
}

TEST_F(LabelTest, ShrinksTheFontToFitTheWidth)
{
    struct Case {
        bool adjusts;
        CGFloat minimumScale;
        CGFloat width;
        CGFloat drawnSize;
    };
    // "abcdefghij" is 80 wide at 16 points.
    for (Case c : {Case{true, 0.5, 60, 12}, Case{true, 0.9, 60, 16 * 0.9}, Case{true, 0.5, 100, 16},
                   Case{false, 0.5, 60, 16}, Case{true, 0, 60, 16}}) {
        SCOPED_TRACE(std::to_string(c.minimumScale) + " in " + std::to_string(c.width));
        auto label = label16("abcdefghij");
        label->setAdjustsFontSizeToFitWidth(c.adjusts);
        label->setMinimumScaleFactor(c.minimumScale);
        label->setFrame({0, 0, c.width, 20});
        NSAttributedString drawn = label->textForDrawing(label->bounds());
        EXPECT_NEAR(drawn.attributes(0).font->pointSize(), c.drawnSize, 1e-6);
        EXPECT_EQ(label->intrinsicContentSize(), (CGSize{80, 20})); // sizing keeps the full font

        RecordingContext context;
        context.drawView(*label);
        ASSERT_EQ(context.texts.size(), 1u);
        EXPECT_EQ(context.texts[0].text, drawn);
    }
}

// The real road: Pango measures, the Cairo renderer draws the label's text in its colour.
class LabelRenderTest : public PlatformTest {};

TEST_F(LabelRenderTest, PangoSizesFollowLinesInBothScripts)
{
    auto pixels = [](CGFloat v) { return std::ceil(v * 3 - 1e-6) / 3; }; // the default screen, scale 3
    struct Case {
        std::string text;
        CGFloat lineHeight;
    };
    UIFont font = UIFont::systemFont(15);
    const std::string chinese = "\xE6\x82\xA8\xE7\x9A\x84\xE5\x8D\xA1\xE5\xB7\xB2\xE5\x86\xBB\xE7\xBB\x93"; // 您的卡已冻结
    for (const Case& c : {Case{"Your card is frozen. Unfreeze it to pay online and in shops again.", font.lineHeight()},
                          Case{chinese + chinese + chinese + chinese,
                               UIFont::font("PingFangSC-Regular", 15)->lineHeight()}}) {
        SCOPED_TRACE(c.text);
        auto label = make<UILabel>();
        label->setFont(font);
        label->setText(c.text);
        CGSize single = label->intrinsicContentSize();
        EXPECT_GT(single.width, 150);
        EXPECT_NEAR(single.height, pixels(c.lineHeight), 0.34);
        EXPECT_EQ(label->sizeThatFits({150, 0}), single); // one line never wraps

        for (int lines : {2, 0}) {
            label->setNumberOfLines(lines);
            CGSize fitted = label->sizeThatFits({150, 0});
            EXPECT_LE(fitted.width, 150);
            int expected = lines == 2 ? 2 : static_cast<int>(std::ceil(single.width / 150));
            EXPECT_GE(std::lround(fitted.height / c.lineHeight), expected) << lines;
            if (lines == 2) {
                EXPECT_NEAR(fitted.height, pixels(2 * c.lineHeight), 0.34);
            }
        }
    }
    auto empty = make<UILabel>();
    EXPECT_EQ(empty->intrinsicContentSize(), CGSize{});
}

TEST_F(LabelRenderTest, RendersTextInItsColourInsideTheLabel)
{
    auto root = make<UIView>(CGRect{0, 0, 120, 40});
    auto label = make<UILabel>(CGRect{10, 0, 100, 40});
    label->setFont(UIFont::boldSystemFont(24));
    label->setTextColor(UIColor::red());
    label->setText("HHHH");
    root->addSubview(label);
    auto image = graphics::renderView(*root, 1);
    ASSERT_TRUE(image);
    int inked = 0;
    int outside = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            UIColor c = image->colorAt(x, y);
            if (c.alphaComponent() > 0.5) {
                bool red = c.redComponent() > 0.8 && c.greenComponent() < 0.2 && c.blueComponent() < 0.2;
                (x >= 10 && red ? inked : outside) += 1;
            }
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0);
}

// A pictograph in a text is drawn in its own colours, at the text's size: not a missing-glyph box
// in the text colour, nor the colour face's large strike unscaled.
TEST_F(LabelRenderTest, APictographIsDrawnInColourAtTheTextsSize)
{
    auto root = make<UIView>(CGRect{0, 0, 60, 40});
    auto label = make<UILabel>(CGRect{0, 0, 60, 40});
    label->setFont(UIFont::font("Roboto-Medium", 20).value());
    label->setTextColor(UIColor::black());
    label->setText("\U0001F4B0");
    root->addSubview(label);
    EXPECT_LT(label->intrinsicContentSize().width, 40);
    auto image = graphics::renderView(*root, 1);
    ASSERT_TRUE(image);
    int coloured = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            UIColor c = image->colorAt(x, y);
            coloured += c.alphaComponent() > 0.5 && c.redComponent() > 0.8 && c.greenComponent() > 0.6 && c.blueComponent() < 0.4;
        }
    }
    EXPECT_GT(coloured, 40) << "the money bag's yellow";
}

} // namespace
