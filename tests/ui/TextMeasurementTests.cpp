// Text measurement: exact layouts with the fixed-metrics measurer (16-point text: 8 points a
// character, lines of 20), and plausible ones from Pango in the real fonts and their weights.
#include "platform/foundation/SystemLog.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/NSStringDrawing.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/ui/PixelProbe.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class FixedMeasurementTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }

    static NSAttributedString text16(const std::string& string, NSLineBreakMode mode = NSLineBreakMode::byWordWrapping)
    {
        NSParagraphStyle style;
        style.lineBreakMode = mode;
        return NSAttributedString(string, {.font = UIFont::systemFont(16), .paragraphStyle = style});
    }
};

TEST_F(FixedMeasurementTest, WrapsCutsAndTruncatesLines)
{
    using M = NSLineBreakMode;
    struct Case {
        const char* text;
        M mode;
        CGFloat width; // 0: unbounded
        int lines;     // 0: unlimited
        CGSize size;
        std::size_t lineCount;
        bool truncated;
    };
    const Case cases[] = {
        {"Hello world", M::byWordWrapping, 0, 1, {88, 20}, 1, false},
        {"Hello world", M::byWordWrapping, 60, 0, {40, 40}, 2, false},   // "Hello " (the space hangs) / "world"
        {"Hello world", M::byCharWrapping, 60, 0, {56, 40}, 2, false},   // "Hello w" / "orld"
        {"one two three four", M::byWordWrapping, 72, 0, {56, 60}, 3, false},
        {"one two three four", M::byWordWrapping, 72, 2, {56, 40}, 2, true}, // the third line is dropped
        {"one two three four", M::byTruncatingTail, 72, 2, {72, 40}, 2, true}, // "three fo…"
        {"one two three four", M::byTruncatingTail, 72, 1, {72, 20}, 1, true}, // "one two …"
        {"Hello world", M::byTruncatingTail, 50, 1, {48, 20}, 1, true},       // "Hello…"
        {"Hello world", M::byTruncatingTail, 88, 1, {88, 20}, 1, false},      // fits exactly
        {"Hello world", M::byClipping, 50, 1, {50, 20}, 1, true},             // unwrapped, clipped at the width
        {"abcdefghijkl", M::byWordWrapping, 40, 0, {40, 60}, 3, false},       // a long word breaks at characters
        {"a\nb\n\nc", M::byWordWrapping, 0, 0, {8, 80}, 4, false},           // paragraphs; an empty one keeps its height
        {"a\nb\nc", M::byTruncatingTail, 0, 2, {16, 40}, 2, true},           // "a" / "b…": more text follows
        {"", M::byWordWrapping, 100, 0, {0, 0}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" width ") + std::to_string(c.width) + " lines " + std::to_string(c.lines));
        TextLayout layout = TextMeasurer::current()->layout(text16(c.text, c.mode), {c.width, 0}, {.numberOfLines = c.lines});
        EXPECT_EQ(layout.size, c.size);
        EXPECT_EQ(layout.lineCount(), c.lineCount);
        EXPECT_EQ(layout.truncated, c.truncated);
    }
}

TEST_F(FixedMeasurementTest, ParagraphStylePlacesLines)
{
    NSParagraphStyle style;
    style.lineSpacing = 4;
    style.paragraphSpacing = 6;
    style.firstLineHeadIndent = 10;
    style.headIndent = 4;
    style.alignment = NSTextAlignment::center;
    NSAttributedString text("aa bb cc\ndd", {.font = UIFont::systemFont(16), .paragraphStyle = style});
    // Room 100: the first line has 90 after its indent, the others 96; "aa bb cc" is 64 wide.
    TextLayout layout = TextMeasurer::current()->layout(text, {100, 0}, {});
    ASSERT_EQ(layout.lineCount(), 2u);
    EXPECT_EQ(layout.lines[0].frame, (CGRect{10 + (90 - 64) / 2.0, 0, 64, 20}));
    EXPECT_EQ(layout.lines[0].baseline, 16);
    EXPECT_EQ(layout.lines[1].frame, (CGRect{10 + (90 - 16) / 2.0, 30, 16, 20})); // a new paragraph: first-line indent again
    EXPECT_EQ(layout.lines[1].range, (NSRange{9, 2}));
    EXPECT_EQ(layout.size, (CGSize{74, 50}));

    // Narrower (30 for first lines, 36 for the others); right alignment by the options.
    layout = TextMeasurer::current()->layout(text, {40, 0}, {.alignment = NSTextAlignment::right});
    ASSERT_EQ(layout.lineCount(), 4u); // "aa " / "bb " / "cc" / "dd"
    for (const auto& line : layout.lines) {
        EXPECT_EQ(line.frame.maxX(), 40);
    }
    EXPECT_EQ(layout.lines[1].frame.minY(), 24);
}

TEST_F(FixedMeasurementTest, KernAndAttachmentsTakeTheirWidthAndHeight)
{
    NSMutableAttributedString text("ab", {.font = UIFont::systemFont(16), .kern = 2});
    text.append(NSAttributedString(NSTextAttachment{nullptr, {0, -8, 14, 30}}));
    CGSize size = text.size();
    EXPECT_EQ(size.width, 2 * (8 + 2) + 14);
    EXPECT_EQ(size.height, 30); // 22 above the baseline (more than the font's 16) and 8 below (more than 4)

    EXPECT_EQ(sizeWithFont("Hello", UIFont::systemFont(10)), (CGSize{25, 12.5}));
    EXPECT_EQ(sizeWithAttributes("Hi", {}), (CGSize{12, 15})); // no font: the 12-point system font
    EXPECT_EQ(boundingRectWithSize("Hello world", {60, 0}, NSStringDrawingOptions::usesLineFragmentOrigin,
                                   {.font = UIFont::systemFont(16)}),
              (CGRect{0, 0, 40, 40}));
    // Without line fragments: the first line, unwrapped.
    EXPECT_EQ(boundingRectWithSize("Hello world\nx", {60, 0}, NSStringDrawingOptions::none, {.font = UIFont::systemFont(16)}),
              (CGRect{0, 0, 88, 20}));
    // A bounded height keeps the lines that fit (at least one).
    EXPECT_EQ(text16("one two three four").boundingRect({72, 45}), (CGRect{0, 0, 56, 40}));
    EXPECT_EQ(text16("one two three four").boundingRect({72, 5}), (CGRect{0, 0, 56, 20}));
}

TEST_F(FixedMeasurementTest, MeasurerIsChosenPerProcessAndResetToPango)
{
    EXPECT_NE(dynamic_cast<FixedTextMeasurer*>(TextMeasurer::current().get()), nullptr);
    EXPECT_EQ(UIFont::systemFont(16).lineHeight(), 20);
    EXPECT_EQ(UIFont::systemFont(16).descender(), -4);
    resetProcessState();
    EXPECT_EQ(dynamic_cast<FixedTextMeasurer*>(TextMeasurer::current().get()), nullptr);
}

// ---- Pango ----

class PangoMeasurementTest : public PlatformTest {};

TEST_F(PangoMeasurementTest, FontsByNameAndWeight)
{
    for (const char* name : {"Roboto-Regular", "Roboto-Medium", "Roboto-Bold", "Roboto-Italic", "Roboto-MediumItalic",
                             "Roboto-BoldItalic", "PingFangSC-Regular", "PingFangSC-Medium"}) {
        EXPECT_TRUE(UIFont::isAvailable(name)) << name;
        EXPECT_EQ(UIFont::font(name, 13)->fontName(), name);
    }
    EXPECT_FALSE(UIFont::isAvailable("Helvetica-Neue"));
    EXPECT_EQ(UIFont::font("Helvetica-Neue", 13), std::nullopt);

    EXPECT_EQ(UIFont::systemFont(15).fontName(), "Roboto-Regular");
    EXPECT_EQ(UIFont::systemFont(15, UIFontWeight::semibold), UIFont::font("Roboto-Medium", 15));
    EXPECT_EQ(UIFont::boldSystemFont(15).fontName(), "Roboto-Bold");
    EXPECT_EQ(UIFont::systemFont(15).withSize(20).pointSize(), 20);
    EXPECT_EQ(UIFont::font("PingFangSC-Medium", 12)->familyName(), "PingFang SC");

    UIFont roboto = UIFont::systemFont(17);
    EXPECT_GT(roboto.lineHeight(), 19);
    EXPECT_LT(roboto.lineHeight(), 21);
    EXPECT_GT(roboto.ascender(), 14);
    EXPECT_LT(roboto.descender(), -3);
    EXPECT_NEAR(roboto.ascender() - roboto.descender(), roboto.lineHeight(), 1e-9);
}

TEST_F(PangoMeasurementTest, MeasuresLatinAndChineseInTheirFonts)
{
    UIFont font = UIFont::systemFont(17);
    CGSize hello = sizeWithFont("Hello", font);
    CGSize longer = sizeWithFont("Hello world", font);
    EXPECT_GT(hello.width, 20);
    EXPECT_GT(longer.width, hello.width);
    EXPECT_NEAR(hello.height, font.lineHeight(), 0.01);
    EXPECT_EQ(sizeWithFont("", font), CGSize{});

    // Chinese falls back to Noto Sans CJK SC in the system font: ideographs are one em wide,
    // and the line takes the CJK face's height.
    std::string chinese = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C"; // 你好世界
    CGSize inSystem = sizeWithFont(chinese, font);
    EXPECT_NEAR(inSystem.width, 4 * 17, 1);
    UIFont pingFang = *UIFont::font("PingFangSC-Regular", 17);
    CGSize inPingFang = sizeWithFont(chinese, pingFang);
    EXPECT_NEAR(inPingFang.width, 4 * 17, 1);
    EXPECT_NEAR(inPingFang.height, pingFang.lineHeight(), 0.5);
    EXPECT_GT(pingFang.lineHeight(), font.lineHeight());
}

// A symbol neither Roboto nor Noto Sans CJK has is set in DejaVu Sans Mono (every glyph 0.602 em
// wide), not drawn as a missing-glyph box: the pick rows' marker "⌵".
TEST_F(PangoMeasurementTest, SymbolsTheTextFontsLackComeFromTheSymbolFace)
{
    for (const char* name : {"Roboto-Regular", "PingFangSC-Regular"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(sizeWithFont("\u2335", *UIFont::font(name, 14)).width, 1233.0 / 2048 * 14, 0.05);
    }
}

TEST_F(PangoMeasurementTest, WrapsAndTruncatesWithinTheWidth)
{
    NSParagraphStyle tail;
    tail.lineBreakMode = NSLineBreakMode::byTruncatingTail;
    NSAttributedString text("The card is funded from your wallet in the currency you choose",
                            {.font = UIFont::systemFont(15), .paragraphStyle = tail});
    auto measurer = TextMeasurer::current();
    TextLayout oneLine = measurer->layout(text, {}, {});
    TextLayout wrapped = measurer->layout(text, {120, 0}, {});
    EXPECT_EQ(oneLine.lineCount(), 1u);
    EXPECT_GT(wrapped.lineCount(), 3u);
    for (const auto& line : wrapped.lines) {
        EXPECT_LE(line.frame.width(), 120);
        EXPECT_GT(line.frame.width(), 0);
    }
    EXPECT_NEAR(wrapped.size.height, wrapped.lineCount() * UIFont::systemFont(15).lineHeight(), 0.01);

    TextLayout two = measurer->layout(text, {120, 0}, {.numberOfLines = 2});
    EXPECT_EQ(two.lineCount(), 2u);
    EXPECT_TRUE(two.truncated);
    EXPECT_TRUE(two.lines[1].truncated);
    EXPECT_LE(two.size.width, 120);
    EXPECT_EQ(two.lines[0].frame, wrapped.lines[0].frame);
}

// The picture of a label of the text in the font, as large as the text.
std::shared_ptr<UIImage> labelShot(const std::string& text, const UIFont& font, CGFloat scale)
{
    auto label = make<UILabel>();
    label->setFont(font);
    label->setText(text);
    label->sizeToFit();
    return graphics::renderView(*label, scale);
}

// Chinese in a Latin font falls back to the CJK face of the weight asked for, so that headings in
// medium and bold are as heavy in Chinese as beside it in English. Read as the ink a line leaves.
TEST_F(PangoMeasurementTest, ChineseFallsBackToTheWeightOfItsFont)
{
    const auto ink = [](const std::string& text, const char* fontName) {
        const auto shot = labelShot(text, *UIFont::font(fontName, 24), 2);
        double sum = 0;
        for (int y = 0; y < shot->pixelHeight(); ++y) {
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                sum += alphaAt(*shot, x, y);
            }
        }
        return sum;
    };
    struct Case {
        std::string text;
        const char* lighter;
        const char* heavier;
    };
    const std::string welcomeBack = "\xE6\xAC\xA2\xE8\xBF\x8E\xE5\x9B\x9E\xE6\x9D\xA5"; // 欢迎回来
    for (const auto& c : {Case{"Welcome back", "Roboto-Regular", "Roboto-Medium"},
                          Case{"Welcome back", "Roboto-Medium", "Roboto-Bold"},
                          Case{welcomeBack, "Roboto-Regular", "Roboto-Medium"},
                          Case{welcomeBack, "Roboto-Medium", "Roboto-Bold"},
                          Case{welcomeBack, "PingFangSC-Regular", "PingFangSC-Medium"}}) {
        EXPECT_GT(ink(c.text, c.heavier), 1.08 * ink(c.text, c.lighter)) << c.text << " in " << c.heavier;
    }
}

TEST_F(PangoMeasurementTest, RegisteredFontFilesAddTheirFaces)
{
    std::filesystem::path light = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Light.ttf";
    if (!std::filesystem::exists(light)) {
        GTEST_SKIP() << "no Roboto Light on this machine";
    }
    EXPECT_TRUE(UIFont::registerFontFile(light));
    ASSERT_TRUE(UIFont::isAvailable("Roboto-Light"));
    CGSize lightSize = sizeWithFont("Wallet", *UIFont::font("Roboto-Light", 20));
    CGSize boldSize = sizeWithFont("Wallet", UIFont::boldSystemFont(20));
    EXPECT_LT(lightSize.width, boldSize.width);

    SystemLogCapture log;
    EXPECT_FALSE(UIFont::registerFontFile(home() / "missing.ttf"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("missing.ttf"), std::string::npos);
}

// The italics lean: the ink of a glyph's upper half lies further right than that of its lower
// half, in Latin (Roboto's own italic) and in Chinese, whose face has no italic and is slanted.
TEST_F(PangoMeasurementTest, ItalicsLeanInLatinAndChinese)
{
    // How far right the upper half's ink lies of the lower half's, in pixels.
    const auto lean = [](const std::string& text, const char* fontName) {
        const auto shot = labelShot(text, *UIFont::font(fontName, 40), 1);
        double upper = 0, upperInk = 0, lower = 0, lowerInk = 0;
        for (int y = 0; y < shot->pixelHeight(); ++y) {
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                const double ink = alphaAt(*shot, x, y);
                (2 * y < shot->pixelHeight() ? upper : lower) += ink * x;
                (2 * y < shot->pixelHeight() ? upperInk : lowerInk) += ink;
            }
        }
        return upper / std::max(upperInk, 1e-9) - lower / std::max(lowerInk, 1e-9);
    };
    for (const std::string text : {"l", "\xE4\xB8\xAD" /* 中 */}) {
        EXPECT_LT(std::abs(lean(text, "Roboto-Regular")), 1) << text;
        EXPECT_GT(lean(text, "Roboto-Italic"), 2) << text;
        EXPECT_GT(lean(text, "Roboto-BoldItalic"), 2) << text;
    }
}
} // namespace
