// The small label views with fixed metrics (16-point text: 8 points a character, lines of 20):
// the image-and-text view on its four sides, the caption/value pairs, the transaction type and
// the inset label with its buy/sell badge.
#include "app/base/ImageTextView.hpp"
#include "app/base/view/CommonTranscationType.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/base/view/HorizonalTitleValueView.hpp"
#include "app/base/view/TitleValueLabelView.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CGContext.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/text/TextDrawing.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

// Records the texts a view draws; everything else is ignored.
class TextRecorder : public CGContext {
public:
    // Entry i of rects and entry i of texts come from the same drawText call. Nothing empties the
    // two lists, so a test takes a fresh recorder for each view it draws; a second drawing would
    // be appended and break the checks for exactly one entry.
    std::vector<CGRect> rects;
    std::vector<NSAttributedString> texts;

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
    // Keeps the rectangle just as the view passes it, in the view's own coordinates, since
    // concatCTM is ignored. The drawing options are dropped, so a test that wants to know about
    // truncation has to lay the recorded text out again.
    void drawText(const NSAttributedString& text, const CGRect& rect, const TextDrawingOptions&) override
    {
        rects.push_back(rect);
        texts.push_back(text);
    }
    void beginTransparencyLayer() override {}
    void endTransparencyLayer() override {}

    // Makes this recorder the current context and calls the view's own draw with its full bounds.
    // Push and pop have to stay paired, or later drawing would still land in this recorder.
    void drawView(UIView& view)
    {
        UIGraphicsPushContext(this);
        view.draw(view.bounds());
        UIGraphicsPopContext();
    }
};

class SmallLabelViewsTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }

    const UIFont font16 = UIFont::systemFont(16);
    // At 10 x 10 the image is smaller than the 20 x 20 box it is put in, so frames of 20 x 20 show
    // that the size passed in decides and not the image's own size.
    std::shared_ptr<UIImage> icon = UIImage::filled(UIColor::black(), {10, 10}, 1);

    // Fixes the image box at 20 x 20 and the gap at 8, so the expected frames depend just on the
    // text, the side and the limit. The layout pass at the end is what makes the frames of the two
    // parts readable.
    std::shared_ptr<ImageTextView> imageText(std::shared_ptr<UIImage> image, const std::string& text,
                                             CommonViewPosition position, int lines = 1, CGFloat limit = 0)
    {
        auto view = make<ImageTextView>(std::move(image), text, position, CGSize{20, 20}, Color::text(), font16, 8,
                                        lines, limit);
        view->layoutIfNeeded();
        return view;
    }
};

// ---- image and text ----

TEST_F(SmallLabelViewsTest, ImageTextViewSizesItselfAroundBothParts)
{
    // The position names the side of the image, not of the text. Beside each other the parts add
    // up in width, 20 + 8 + 40 = 68; stacked they add up in height, 20 + 8 + 20 = 48, while the
    // width is that of the wider part, 40, and the image is centred on it at (40 - 20) / 2 = 10.
    struct Case {
        CommonViewPosition position;
        CGRect frame;
        CGRect image;
        CGRect text;
    };
    // "Cards" is 40 x 20 beside a 20 x 20 image, with a gap of 8.
    const Case cases[] = {
        {CommonViewPosition::left, {0, 0, 68, 20}, {0, 0, 20, 20}, {28, 0, 40, 20}},
        {CommonViewPosition::right, {0, 0, 68, 20}, {48, 0, 20, 20}, {0, 0, 40, 20}},
        {CommonViewPosition::top, {0, 0, 40, 48}, {10, 0, 20, 20}, {0, 28, 40, 20}},
        {CommonViewPosition::bottom, {0, 0, 40, 48}, {10, 28, 20, 20}, {0, 0, 40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        for (const auto& image : {icon, std::shared_ptr<UIImage>()}) { // an absent image keeps its box
            auto view = imageText(image, "Cards", c.position);
            EXPECT_EQ(view->frame(), c.frame);
            EXPECT_EQ(view->imageView()->frame(), c.image);
            EXPECT_EQ(view->textL()->frame(), c.text);
            ASSERT_EQ(view->subviews().size(), 2u);
            // The image comes first and the label second on all four sides; the position changes
            // the frames, not the order of the subviews.
            EXPECT_EQ(view->subviews()[0], view->imageView());
            EXPECT_EQ(view->subviews()[1], view->textL());
        }
    }
    // A taller image centres the label on it.
    auto tall = make<ImageTextView>(icon, "Cards", CommonViewPosition::left, CGSize{20, 30}, Color::text(), font16, 8);
    tall->layoutIfNeeded();
    // The height is the larger of the two parts, 30, and the label of 20 starts at (30 - 20) / 2 =
    // 5. The width stays 20 + 8 + 40 = 68.
    EXPECT_EQ(tall->frame(), (CGRect{0, 0, 68, 30}));
    EXPECT_EQ(tall->textL()->frame(), (CGRect{28, 5, 40, 20}));
}

TEST_F(SmallLabelViewsTest, ImageTextViewTextRules)
{
    // An empty text leaves the image and the gap.
    EXPECT_EQ(imageText(icon, "", CommonViewPosition::left)->frame().size, (CGSize{28, 20}));
    // The gap is not dropped when there is nothing to separate: 20 + 8 + 0 = 28 on the right as on
    // the left, and the image alone gives the height.
    EXPECT_EQ(imageText(icon, "", CommonViewPosition::right)->frame().size, (CGSize{28, 20}));

    const std::string wide = "Deposit to card"; // 120 wide
    // Zero and negative limits both mean no limit, so the label keeps the full 15 x 8 = 120
    // points.
    for (CGFloat limit : {0.0, -5.0}) {
        EXPECT_EQ(imageText(icon, wide, CommonViewPosition::left, 1, limit)->textL()->frame().width(), 120);
    }
    // On a single line the limit simply caps the label: it gets 100 of its 120 points, and the
    // view becomes 20 + 8 + 100 = 128 wide.
    auto cut = imageText(icon, wide, CommonViewPosition::left, 1, 100);
    EXPECT_EQ(cut->textL()->frame().size, (CGSize{100, 20}));
    EXPECT_EQ(cut->frame().size, (CGSize{128, 20}));

    // Two lines let the limited caption wrap, and the view grows with it.
    auto wrapped = imageText(icon, wide, CommonViewPosition::top, 2, 100);
    // At 100 points a line holds 12 characters, so the text breaks after "Deposit to" and takes
    // two lines of 20. The longer of them is 80 wide, which is why the width below is checked
    // against an upper bound.
    EXPECT_EQ(wrapped->textL()->frame().size.height, 40);
    EXPECT_EQ(wrapped->frame().size.height, 20 + 8 + 40);
    EXPECT_LE(wrapped->textL()->frame().width(), 100);

    // Later changes do not resize the view by themselves.
    wrapped->textL()->setText("A");
    // 68 is still 20 + 8 + 40, the height worked out for the old two-line caption. Code that
    // changes the label later has to size the view again itself.
    EXPECT_EQ(wrapped->frame().size.height, 68);

    // Made from a frame alone, the view builds neither part and both accessors give null, so they
    // have to be checked before use on such a view.
    auto bare = make<ImageTextView>(CGRect{0, 0, 30, 30});
    EXPECT_TRUE(bare->subviews().empty());
    EXPECT_FALSE(bare->imageView());
    EXPECT_FALSE(bare->textL());
}

// ---- captions and values ----

TEST_F(SmallLabelViewsTest, SideBySideCaptionAndValue)
{
    // Finds the height first and then lays out at it. The width is required (1000), while the
    // height of 0 is a weak wish (50), so the constraints settle on the smallest height that their
    // content allows.
    auto place = [](const std::shared_ptr<UIView>& view, CGFloat width) {
        CGFloat height = view->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        view->setFrame({0, 0, width, height});
        view->layoutIfNeeded();
    };
    // The defaults: system 14 on both sides, an exact gap of 25.
    auto pair = make<HorizonalTitleValueView>("Fee", "1.00 USDT");
    place(pair, 300);
    const auto& caption = pair->leftLabel();
    const auto& value = pair->rightLabel();
    const CGFloat line14 = UIFontExt::system(14).lineHeight();
    EXPECT_DOUBLE_EQ(pair->frame().height(), line14);
    EXPECT_EQ(caption->frame().minX(), 0);
    EXPECT_NEAR(caption->frame().width(), 3 * 7, 0.34);
    // With the exact gap the value label starts at about 21 + 25 = 46 and is stretched to the
    // right edge, although its nine characters need only 63 points.
    EXPECT_NEAR(value->frame().minX(), caption->frame().maxX() + 25, 1e-9);
    EXPECT_EQ(value->frame().maxX(), 300);
    EXPECT_EQ(caption->textColor(), Color::subText());
    EXPECT_EQ(value->textColor(), Color::text());
    EXPECT_EQ(caption->font(), UIFontExt::system(14));
    EXPECT_EQ(value->font(), UIFontExt::system(14));
    EXPECT_FALSE(caption->adjustsFontSizeToFitWidth());

    // A minimum gap: the short value keeps its width at the right edge.
    auto loose = make<HorizonalTitleValueView>("Fee", "1.00", HorizonalTitleValueViewOptions{.isGreaterThanOrEqualTo = true});
    place(loose, 300);
    EXPECT_EQ(loose->rightLabel()->frame().maxX(), 300);
    // Here the gap takes up the slack instead of the label: four characters of 7 points make 28,
    // so the value begins near 272, far more than 25 behind the caption.
    EXPECT_NEAR(loose->rightLabel()->frame().width(), 4 * 7, 0.34);

    // A limit width fixes the caption's width and lets its font shrink.
    auto limited = make<HorizonalTitleValueView>("Withdrawal amount", "9",
                                                 HorizonalTitleValueViewOptions{.leftLimitWidth = 80});
    place(limited, 300);
    EXPECT_EQ(limited->leftLabel()->frame().width(), 80);
    EXPECT_TRUE(limited->leftLabel()->adjustsFontSizeToFitWidth());
    EXPECT_FALSE(limited->rightLabel()->adjustsFontSizeToFitWidth());
    // Its 17 characters, 119 points at 14, are drawn whole in the 80 points, in a smaller font.
    TextRecorder recorder;
    recorder.drawView(*limited->leftLabel());
    ASSERT_EQ(recorder.texts.size(), 1u);
    // The recorder keeps no options, so the drawn text is laid out again on one line of 80 points.
    // Seventeen characters leave about 4.7 points for each, a font of roughly 9.4 instead of 14.
    // The upper bound shows that the text fits, the lower one that it was not shrunk further than
    // needed.
    const auto drawn = TextMeasurer::current()->layout(recorder.texts[0], CGSize{80, 0}, TextDrawingOptions{.numberOfLines = 1});
    EXPECT_FALSE(drawn.truncated);
    EXPECT_LE(drawn.size.width, 80);
    EXPECT_GT(drawn.size.width, 70); // as large as fits
    // Without a limit the caption keeps its font and its width.
    TextRecorder natural;
    natural.drawView(*pair->leftLabel());
    ASSERT_EQ(natural.texts.size(), 1u);
    // Measured without a width to fit into, the drawn text still has its 3 x 7 = 21 points, so
    // drawing did not shrink the font.
    EXPECT_NEAR(TextMeasurer::current()->layout(natural.texts[0], CGSize{}, {}).size.width, 3 * 7, 0.34);

    // Different fonts: as high as the taller line, both on one middle line.
    auto mixed = make<HorizonalTitleValueView>(
        "Total", "25.00",
        HorizonalTitleValueViewOptions{.leftFont = UIFont::systemFont(12), .rightFont = UIFont::systemFont(24)});
    place(mixed, 300);
    // The lines are 15 high at 12 points and 30 at 24, so the taller one gives the height. The
    // caption starts at (30 - 15) / 2 = 7.5 and both labels have their middle at 15.
    EXPECT_EQ(mixed->frame().height(), 30);
    EXPECT_EQ(mixed->leftLabel()->frame(), (CGRect{0, 7.5, 30, 15}));
    EXPECT_EQ(mixed->rightLabel()->frame().midY(), 15);

    // Made without texts, the view builds no labels, so its label accessors have nothing to offer.
    EXPECT_TRUE(make<HorizonalTitleValueView>()->subviews().empty());
}

TEST_F(SmallLabelViewsTest, StackedCaptionAndValueKeepTheirLineHeights)
{
    // The height is made of the two line heights and the default spacing of 4, with nothing taken
    // from the texts. That is why the pair of empty strings below has to give the same result as
    // the filled one.
    const CGFloat expected = UIFontExt::roboto_bold(14).lineHeight() + 4 + UIFontExt::system(12).lineHeight();
    for (auto [top, bottom] : {std::pair{"Card holder", "ALEX WONG"}, std::pair{"", ""}}) {
        auto view = make<TitleValueLabelView>(top, bottom);
        EXPECT_NEAR(view->systemLayoutSizeFitting({200, 0}, 1000, 50).height, expected, 1e-9);
        view->setFrame({0, 0, 200, expected});
        view->layoutIfNeeded();
        // The default side margin is 10, so in a width of 200 the upper label runs from 10 to 190.
        EXPECT_EQ(view->topLabel()->frame().minX(), 10);
        EXPECT_EQ(view->topLabel()->frame().maxX(), 190);
        EXPECT_NEAR(view->bottomLabel()->frame().minY(), view->topLabel()->frame().maxY() + 4, 1e-9);
        EXPECT_EQ(view->topLabel()->textColor(), Color::text());
        EXPECT_EQ(view->bottomLabel()->textColor(), Color::subText());
        EXPECT_EQ(view->topLabel()->font(), UIFontExt::roboto_bold(14));
        EXPECT_EQ(view->bottomLabel()->font(), UIFontExt::system(12));
        EXPECT_EQ(view->topLabel()->textAlignment(), NSTextAlignment::center);
    }
    // As the app's callers make it: no margins, left-aligned.
    auto flush = make<TitleValueLabelView>("Expiry", "12/29",
                                           TitleValueLabelViewOptions{.spacing = 2,
                                                                      .sideMargin = 0,
                                                                      .topFont = font16,
                                                                      .bottomFont = font16,
                                                                      .topAlign = NSTextAlignment::left,
                                                                      .bottomAlign = NSTextAlignment::left});
    // 42 is exactly 20 + 2 + 20, so neither label is stretched or squeezed, and the lower one
    // starts at 20 + 2 = 22.
    flush->setFrame({0, 0, 120, 42});
    flush->layoutIfNeeded();
    EXPECT_EQ(flush->topLabel()->frame(), (CGRect{0, 0, 120, 20}));
    EXPECT_EQ(flush->bottomLabel()->frame(), (CGRect{0, 22, 120, 20}));
    EXPECT_TRUE(make<TitleValueLabelView>()->subviews().empty());
}

// ---- transaction type ----

TEST_F(SmallLabelViewsTest, TransactionTypeTellsSideAndStage)
{
    // Side and stage are independent here. Pending and voucher are made with a side, while plain
    // buy and sell have neither flag set. The raw value tells only the side: pending(true),
    // voucher(true) and buy() all give "BUY", so it can't be used to tell the stages apart.
    struct Case {
        CommonTranscationType type;
        bool buy, pending, voucher;
        std::string raw, capitalized;
    };
    const Case cases[] = {
        {CommonTranscationType::pending(true), true, true, false, "BUY", "Buy"},
        {CommonTranscationType::pending(false), false, true, false, "SELL", "Sell"},
        {CommonTranscationType::voucher(true), true, false, true, "BUY", "Buy"},
        {CommonTranscationType::voucher(false), false, false, true, "SELL", "Sell"},
        {CommonTranscationType::buy(), true, false, false, "BUY", "Buy"},
        {CommonTranscationType::sell(), false, false, false, "SELL", "Sell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw + (c.pending ? " pending" : "") + (c.voucher ? " voucher" : ""));
        EXPECT_EQ(c.type.isBuy(), c.buy);
        EXPECT_EQ(c.type.isPending(), c.pending);
        EXPECT_EQ(c.type.isVoucher(), c.voucher);
        EXPECT_EQ(c.type.rawValue(), c.raw);
        EXPECT_EQ(c.type.capitalized(), c.capitalized);
    }
    // Equality looks at both parts: the first check differs in the side alone, the next two in the
    // stage alone.
    EXPECT_NE(CommonTranscationType::pending(true), CommonTranscationType::pending(false));
    EXPECT_NE(CommonTranscationType::pending(true), CommonTranscationType::voucher(true));
    EXPECT_NE(CommonTranscationType::buy(), CommonTranscationType::pending(true));
    EXPECT_EQ(CommonTranscationType::buy(), CommonTranscationType::buy());

    // The result of fromRaw is dereferenced unchecked, so the name has to be a real CommonBridge
    // value. The optional that comes back is the one from type(), which is empty for messages that
    // stand for no transaction. A "pending" message carries no side and is taken as a buy.
    auto fromMessage = [](const char* name) { return CommonTranscationType::type(*fromRaw<CommonBridge>(std::string(name))); };
    EXPECT_EQ(fromMessage("pending"), CommonTranscationType::pending(true));
    EXPECT_EQ(fromMessage("buy"), CommonTranscationType::buy());
    EXPECT_EQ(fromMessage("sell"), CommonTranscationType::sell());
    EXPECT_EQ(fromMessage("close"), std::nullopt);
    EXPECT_EQ(fromMessage("getToken"), std::nullopt);
    // Adding or removing a bridge message changes this count, which is the cue to decide whether
    // type() has to map it.
    EXPECT_EQ(allCases<CommonBridge>().size(), 29u);
}

// ---- inset label ----

TEST_F(SmallLabelViewsTest, InsetLabelMeasuresTheTextPlusItsInsets)
{
    // The insets are given as top, left, bottom, right. The natural size adds them to the text: 48
    // + 15 + 15 = 78, or 48 + 24 = 72 by 20 + 24 = 44. The drawn rectangle starts at the top of
    // the centred line and runs down to the bottom inset: with 12 all round, 12 + (36 - 20) / 2 =
    // 20, and 48 - 20 = 28 high.
    struct Case {
        UIEdgeInsets edge;
        CGSize natural;
        CGRect drawn; // in a frame of 200 x 60
    };
    // "Active" is 48 x 20.
    const Case cases[] = {
        {{0, 0, 0, 0}, {48, 20}, {0, 20, 200, 40}},
        {{0, 15, 0, 15}, {78, 20}, {15, 20, 170, 40}},
        {{12, 12, 12, 12}, {72, 44}, {12, 20, 176, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.natural.width);
        // The insets come last because writing them is what sizes the frame. Setting a text later
        // leaves the frame alone, so text and font have to be there first.
        auto label = chain<EdgeLabel>().text("Active").font(font16).edge(c.edge);
        std::shared_ptr<EdgeLabel> view = label;
        EXPECT_EQ(view->intrinsicContentSize(), c.natural);
        EXPECT_EQ(view->frame().size, c.natural); // every write of the insets resizes at once
        // A frame larger than the natural size shows where the text goes when there is room to
        // spare.
        view->setFrame({0, 0, 200, 60});
        TextRecorder recorder;
        recorder.drawView(*view);
        ASSERT_EQ(recorder.rects.size(), 1u);
        EXPECT_EQ(recorder.rects[0], c.drawn); // the line centred within the insets
    }
    auto pill = make<EdgeLabel>(CGRect{20, 30, 5, 5});
    pill->setFont(font16);
    pill->setText("12s");
    pill->setEdge({2, 4, 2, 4});
    // The 5 x 5 size is replaced but the origin is kept: 3 x 8 + 4 + 4 = 32 wide and 20 + 2 + 2 =
    // 24 high.
    EXPECT_EQ(pill->frame(), (CGRect{20, 30, 32, 24}));
    // This is a copy, so changing its left inset does nothing to the label until it is written
    // back. Then the width becomes 24 + 10 + 4 = 38.
    UIEdgeInsets wider = pill->edge();
    wider.left = 10;
    pill->setEdge(wider);
    EXPECT_EQ(pill->frame(), (CGRect{20, 30, 38, 24}));
}

TEST_F(SmallLabelViewsTest, WrappedInsetLabelIsAsHighAsTheLinesItDraws)
{
    // At 120 the text would take two lines, at the 100 left inside the insets it takes three.
    auto parent = make<UIView>(CGRect{0, 0, 300, 300});
    // Two words take 13 x 8 = 104 points, which fit in 120 but not in 100. A label that measured
    // its text at the full width would come out one line too low for what it draws. Zero lines
    // means no limit on their number.
    auto tip = chain<EdgeLabel>().text("aaaaaa bbbbbb cccccc").font(font16).numOfLines(0).edge({10, 10, 10, 10}).asChildOf(*parent);
    std::shared_ptr<EdgeLabel> label = tip;
    // The height is left unconstrained, so it has to come from the label's own content size at a
    // width of 120. The label must already be in its parent here, because the constraints refer to
    // the superview.
    label->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().top().equalToSuperview();
        make.width().equalTo(120);
    });
    parent->layoutIfNeeded();
    EXPECT_EQ(label->frame(), (CGRect{0, 0, 120, 3 * 20 + 20}));
    // Asked directly, the label reports the width of its widest line plus the insets, 48 + 20 =
    // 68, not the 120 offered; the height of 80 is the same as in the layout.
    EXPECT_EQ(label->sizeThatFits({120, 0}), (CGSize{68, 80}));
    TextRecorder recorder;
    recorder.drawView(*label);
    ASSERT_EQ(recorder.rects.size(), 1u);
    EXPECT_EQ(recorder.rects[0], (CGRect{10, 10, 100, 60})); // all three lines inside the frame
}

TEST_F(SmallLabelViewsTest, BuySellBadge)
{
    // Without a text the badge shows the capitalized type. The colours follow the side alone, so a
    // pending buy looks like a buy and a sell voucher like a sell.
    struct Case {
        CommonTranscationType type;
        std::optional<std::string> text;
        std::string shown;
        const UIColor& color;
        const UIColor& background;
    };
    const Case cases[] = {
        {CommonTranscationType::buy(), "Bought", "Bought", Color::buy(), Color::buyBackground()},
        {CommonTranscationType::pending(true), std::nullopt, "Buy", Color::buy(), Color::buyBackground()},
        {CommonTranscationType::sell(), std::nullopt, "Sell", Color::sell(), Color::sellBackground()},
        {CommonTranscationType::voucher(false), std::nullopt, "Sell", Color::sell(), Color::sellBackground()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto badge = EdgeLabel::label(c.type, c.text);
        EXPECT_EQ(badge->text(), c.shown);
        EXPECT_EQ(badge->textColor(), c.color);
        EXPECT_EQ(badge->backgroundColor(), c.background);
        EXPECT_EQ(badge->edge(), (UIEdgeInsets{0, 7.5, 0, 7.5}));
        EXPECT_EQ(badge->font(), UIFontExt::medium(12));
        EXPECT_EQ(badge->textAlignment(), NSTextAlignment::center);
        EXPECT_EQ(badge->layer()->cornerRadius, 3);
        EXPECT_TRUE(badge->clipsToBounds());
        // The badge already has its natural size when it is handed over, with no layout pass in
        // between.
        EXPECT_EQ(badge->frame().size, badge->intrinsicContentSize());
    }
    // Restyling keeps the frame sized for the old text.
    auto badge = EdgeLabel::label(CommonTranscationType::buy());
    const CGRect sized = badge->frame();
    // "Buy" is 3 x 6 = 18 points at 12, plus 7.5 on either side makes 33; there are no vertical
    // insets, so the height is the line's 15.
    EXPECT_EQ(sized.size, (CGSize{3 * 6 + 15, 15}));
    // The new text would need 14 x 6 + 15 = 99 points, but the frame stays 33 wide until something
    // else sizes it.
    badge->change(CommonTranscationType::sell(), "Sold out today");
    EXPECT_EQ(badge->text(), "Sold out today");
    EXPECT_EQ(badge->textColor(), Color::sell());
    EXPECT_EQ(badge->frame(), sized);
}

} // namespace
