// Attributed text: building, restyling the first occurrence, pattern colouring, label-and-value
// lines, one-style texts, labels, measuring, and a styled text drawn to a picture.
#include "app/extensions/AttributedStringExt.hpp"
#include "app/extensions/CommonAttributedText.hpp"
#include "app/extensions/IntFont.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/StringMeasure.hpp"
#include "app/extensions/UILabelBuilders.hpp"
#include "app/extensions/UIViewImage.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

using AttributedTextTest = PlatformTest;

// Far from both the black text and the white background of the drawing test, which tells its
// pixels apart by colour.
const UIColor red = UIColor::fromRGB(0xFF0000);

// The runs of the text as (text, colour) pairs, for readable comparisons.
std::vector<std::pair<std::string, std::optional<UIColor>>> colourRuns(const NSAttributedString& text)
{
    std::vector<std::pair<std::string, std::optional<UIColor>>> runs;
    for (const AttributeRun& run : text.runs()) {
        // Runs carry byte offsets into the UTF-8 text, unlike the UTF-16 offsets that nsRange
        // returns, so they can go straight into substr.
        runs.emplace_back(text.string().substr(run.byteStart, run.byteEnd - run.byteStart),
                          run.attributes.foregroundColor);
    }
    return runs;
}

TEST_F(AttributedTextTest, RangesCountUtf16UnitsOfTheFirstOccurrence)
{
    // The text occurs at 4 and at 10; the earlier one is reported.
    EXPECT_EQ(nsRange("Pay 12 or 12", "12"), (NSRange{4, 2}));
    // Counted in units: emoji 0 and 1, space 2, the two Chinese characters 3 and 4, space 5, so
    // the amount starts at 6.
    EXPECT_EQ(nsRange("😀 中文 12.00 USD", "12.00"), (NSRange{6, 5})); // the emoji takes two units
    EXPECT_EQ(nsRange("abc", "x"), std::nullopt);
    // An empty search text finds nothing, instead of an empty range at the start. The restyling
    // calls rely on this to leave the text alone.
    EXPECT_EQ(nsRange("abc", ""), std::nullopt);

    EXPECT_EQ(positionOf("abc", "x"), -1);
    EXPECT_EQ(positionOf("abc", "ab"), 0);
    EXPECT_EQ(positionOf("😀 fee", "fee"), 2); // the emoji counts as one character
    // The family is several code points held together by joiners, yet it counts as one character.
    // With the space after it, the word starts at 2.
    EXPECT_EQ(positionOf("👨‍👩‍👧 fee", "fee"), 2);
}

TEST_F(AttributedTextTest, RestylingTouchesOnlyTheFirstOccurrence)
{
    // The font covers the whole text, so the checks below can tell adding an attribute from
    // replacing the set.
    auto text = toATTRM("😀 12 and 12", TextAttributes{.font = UIFont::systemFont(14)});
    changeTextColor(text, "12", red);
    EXPECT_EQ(colourRuns(text), (std::vector<std::pair<std::string, std::optional<UIColor>>>{
                                    {"😀 ", std::nullopt}, {"12", red}, {" and 12", std::nullopt}}));
    // Index 3 is the first digit of the coloured 12: the emoji takes units 0 and 1, the space unit
    // 2.
    EXPECT_EQ(text.attributes(3).font, UIFont::systemFont(14)); // added, not replaced

    changeTextFont(text, "and", UIFont::boldSystemFont(14));
    // The 12 takes units 3 and 4 and a space unit 5, which puts the start of "and" at 6.
    EXPECT_EQ(text.attributes(6).font, UIFont::boldSystemFont(14));

    // A copy of text and attributes together, so the comparison below notices a stray attribute as
    // well as a changed character.
    const NSMutableAttributedString before = text;
    changeTextColor(text, "missing", red);
    // Neither a missing nor an empty search text is an error; both leave the text unchanged.
    changeTextAttributes(text, "", {.kern = 2});
    EXPECT_EQ(text, before);

    // Given directly in UTF-16 units: length 2 covers the whole emoji, while 1 would split it.
    changeRangeAttributes(text, {0, 2}, {.kern = 1});
    EXPECT_EQ(text.attributes(0).kern, 1);
    EXPECT_EQ(toATTRM(toATTR(text)), text);
    // Plain text still has one run, with nothing set in its attributes.
    EXPECT_EQ(toATTR("plain").runs().front().attributes, TextAttributes{});
}

TEST_F(AttributedTextTest, ABadPatternStopsTheColouringWithOneLine)
{
    // Has to exist before the call below, or the line would be printed without being captured.
    ConsoleLogCapture log;
    // The patterns are applied in order. The first colours both of its matches, 100 and 2; the
    // second has an unclosed bracket and ends the work, so the valid third one never colours USD.
    // What was coloured before the error stays.
    auto text = changeTextChange("Top up 100 USD, fee 2", {"\\d+", "(\\d+", "USD"}, red);
    // Stops the test here when nothing was logged, because front() on an empty list is undefined.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front().first, LogLevel::error);
    const std::string printed = log.messages().front();
    EXPECT_EQ(colourRuns(text), (std::vector<std::pair<std::string, std::optional<UIColor>>>{
                                    {"Top up ", std::nullopt}, {"100", red}, {" USD, fee ", std::nullopt}, {"2", red}}));
    EXPECT_NE(printed.find("Failed with error: "), std::string::npos);
    // The log prints its items in their debug form, which doubles a backslash.
    EXPECT_NE(printed.find(R"((\\d+)"), std::string::npos) << printed;

    // The form with a font sets both font and colour on the match; the digit of "Fee 2" is at
    // index 4.
    auto both = changeTextFont("Fee 2", {"\\d"}, UIFont::boldSystemFont(12), red);
    EXPECT_EQ(both.attributes(4).font, UIFont::boldSystemFont(12));
    EXPECT_EQ(both.attributes(4).foregroundColor, red);
}

TEST_F(AttributedTextTest, LabelPartsOfLabelValueLines)
{
    using Runs = std::vector<std::pair<std::string, std::optional<UIColor>>>;
    // Mixes both kinds of line break, since a label has to start after either one. The last
    // argument asks for the first-line indent.
    auto lines = changeTexTiltleColor1("Name: Ann\nCard: 1234\r\nNote: -", red, true);
    // The colour covers the label together with its ": ". The value and the break that ends its
    // line stay uncoloured.
    EXPECT_EQ(colourRuns(lines), (Runs{{"Name: ", red},
                                       {"Ann\n", std::nullopt},
                                       {"Card: ", red},
                                       {"1234\r\n", std::nullopt},
                                       {"Note: ", red},
                                       {"-", std::nullopt}}));
    const NSParagraphStyle style = *lines.attributes(0).paragraphStyle;
    EXPECT_EQ(style.lineSpacing, 10);
    EXPECT_EQ(style.alignment, NSTextAlignment::justified);
    // The indent comes from the true passed above; with false it is 0, as checked further down.
    EXPECT_EQ(style.firstLineHeadIndent, 34);

    // A break with no ": " after it ends the colouring; a line without one is coloured through
    // to the next ": ".
    EXPECT_EQ(colourRuns(changeTexTiltleColor1("A: 1\nplain\nB: 2", red, false)),
              (Runs{{"A: ", red}, {"1\n", std::nullopt}, {"plain\nB: ", red}, {"2", std::nullopt}}));
    // Without a single ": " in the text nothing is coloured, not even up to the end.
    EXPECT_EQ(colourRuns(changeTexTiltleColor1("no label here\nnor here", red, false)),
              (Runs{{"no label here\nnor here", std::nullopt}}));
    // With no colour the text stays in one run, but the paragraph style is still applied.
    auto uncoloured = changeTexTiltleColor1("Name: Ann", std::nullopt, false);
    EXPECT_EQ(uncoloured.runs().size(), 1u);
    EXPECT_EQ(uncoloured.attributes(0).paragraphStyle->firstLineHeadIndent, 0);

    // The first number is the space between lines, the second the space between paragraphs.
    auto spaced = setlineSpacing("a\nb", 4, 6);
    EXPECT_EQ(spaced.attributes(0).paragraphStyle->lineSpacing, 4);
    EXPECT_EQ(spaced.attributes(0).paragraphStyle->paragraphSpacing, 6);
    EXPECT_EQ(spaced.attributes(0).paragraphStyle->alignment, NSTextAlignment::justified);
}

TEST_F(AttributedTextTest, OneStyleTextsAndLabelsHaveTheirDefaults)
{
    NSMutableParagraphStyle style;
    style.alignment = NSTextAlignment::center;
    style.lineSpacing = 3;
    // The style is compared as a whole, so an additional attribute set by Common::attr would fail
    // here too.
    const TextAttributes expected{
        .font = UIFont::systemFont(14), .foregroundColor = Color::text(), .paragraphStyle = style};
    const NSAttributedString text = Common::attr("Tip");
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs().front().attributes, expected);
    EXPECT_EQ(Common::attrm("Tip"), text);
    // Only the alignment is given; it replaces the centred default.
    EXPECT_EQ(Common::attr("Tip", {.align = NSTextAlignment::left}).attributes(0).paragraphStyle->alignment,
              NSTextAlignment::left);

    std::shared_ptr<UILabel> label = makeLabel("Balance");
    EXPECT_EQ(label->text(), "Balance");
    EXPECT_EQ(label->font(), plainFont(14));
    EXPECT_EQ(label->textColor(), UIColor::black());
    // Zero lifts the limit on lines, so a long text can wrap.
    EXPECT_EQ(label->numberOfLines(), 0);
    // PingFang SC is set in the CJK face, else the system font of the size.
    EXPECT_EQ(plainFont(14).pointSize(), 14);

    // A frame that fits no text, so that any resizing would be noticed.
    const CGRect before{5, 5, 10, 10};
    label->setFrame(before);
    // Passing false must leave the frame alone. The chain works on the existing label, and the
    // result is read from that label.
    chain(label).sizeToFit(false).adjust(true).attributeText(text);
    EXPECT_EQ(label->frame(), before);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());
    EXPECT_EQ(label->attributedText(), text);
}

TEST_F(AttributedTextTest, SizesWrapAndKeepFractions)
{
    const std::string text = "Top up your card from any of your wallet's currencies";
    const UIFont font = UIFont::systemFont(15);
    // Wide enough to keep the text on one line, which gives the height of a single line to compare
    // with.
    const CGSize oneLine = sizeFor(text, 10000, 10000, font);
    CGFloat previousHeight = 0;
    // The widths shrink so that each height can be compared with the one before; the loop depends
    // on this order.
    for (CGFloat width : {400.0, 240.0, 160.0, 90.0}) {
        SCOPED_TRACE(width);
        const CGSize size = sizeFor(text, width, 10000, font);
        EXPECT_LE(size.width, width);
        EXPECT_GE(size.height, previousHeight); // narrower never takes fewer lines
        previousHeight = size.height;
    }
    // At 90 points the text must need more than two lines; this proves that it really wraps.
    EXPECT_GT(previousHeight, oneLine.height * 2);
    // stringSize takes no font here, and its height has to match that of the 16-point system font.
    EXPECT_NEAR(stringSize(text).height, sizeFor(text, 10000, 10000, UIFont::systemFont(16)).height, 1e-9);

    // Replaces the measurer used above, so the exact sizes below can be worked out by hand: a
    // character is half the font size wide and a line is 1.25 times the font size high.
    TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    // Three characters of 6.5 give 19.5, and 13 x 1.25 gives 16.25.
    EXPECT_EQ(sizeFor("abc", 100, 100, UIFont::systemFont(13)), (CGSize{19.5, 16.25})); // not rounded
    // At 10 points a character is 5 wide, so 15 points hold three. Eight characters make lines of
    // 3, 3 and 2: three heights of 12.5 and two gaps of 4 give 45.5.
    EXPECT_EQ(summaryHeight("abcdefgh", {15, 1000}, 10, 4), 3 * 12.5 + 2 * 4); // wraps at characters
}

TEST_F(AttributedTextTest, AStyledTextDrawsItsStyles)
{
    auto text = toATTRM("Pay 12.00 USD", TextAttributes{.font = UIFont::boldSystemFont(28),
                                                        .foregroundColor = UIColor::black()});
    changeTextColor(text, "12.00", red);
    auto label = makeLabel("").attributeText(text);
    std::shared_ptr<UILabel> view = label;
    // An opaque white ground keeps the background out of both colour counts below.
    view->setBackgroundColor(UIColor::white());
    // The picture is as wide as the text, which the split by a share of the width below depends
    // on.
    view->sizeToFit();
    auto picture = asImage(*view);
    // Also leaves the picture in the test's home directory, where it can be looked at.
    ASSERT_TRUE(graphics::writePNG(*picture, home() / "styled-text.png"));

    // Red ink inside the amount, black ink before it.
    int redPixels = 0, blackPixels = 0;
    // A quarter of the width falls within "Pay ", the first 4 of 13 characters. Red is counted
    // from there on and black only before it, so the black USD at the end does not add to the
    // count.
    const int amountStart = picture->pixelWidth() / 4;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
        for (int x = 0; x < picture->pixelWidth(); ++x) {
            const UIColor c = picture->colorAt(x, y);
            // The thresholds take nearly pure colours only; blended pixels at the edges of the
            // glyphs count as neither.
            if (c.redComponent() > 0.8 && c.greenComponent() < 0.2 && c.blueComponent() < 0.2) {
                redPixels += x >= amountStart ? 1 : 0;
            } else if (c.redComponent() < 0.2 && c.greenComponent() < 0.2 && c.blueComponent() < 0.2 &&
                       x < amountStart) {
                ++blackPixels;
            }
        }
    }
    // A low bound, because the exact number of pixels depends on how the glyphs are drawn.
    EXPECT_GT(redPixels, 50);
    EXPECT_GT(blackPixels, 50);
}

} // namespace
