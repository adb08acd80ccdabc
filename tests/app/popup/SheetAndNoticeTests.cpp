// The plain text sheet and the image-and-tips notice: their geometry, the sheet's height cap,
// and how each closes, on a window with synthetic taps.
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/AlertPopupView.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "app/popup/PlainTextSheetPopupView.hpp"
#include "app/tools/Color.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UIScrollView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

std::string lines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i ? "\n" : "") + std::string("line ") + std::to_string(i + 1);
    }
    return text;
}

class SheetTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // With fixed metrics the text heights are known numbers, which the sheet heights below are
        // derived from.
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }
    std::shared_ptr<BasePopupView> onScreen() const
    {
        auto queue = BasePopupViewGroup::shared().views();
        // The front of the queue counts as on screen only once it is in a window; a popup still
        // waiting to be presented gives nullptr.
        return queue.empty() || !queue.front()->window() ? nullptr : queue.front();
    }
    // The invisible close area: the button without a title.
    static std::shared_ptr<UIButton> closeArea(const std::shared_ptr<UIView>& sheet)
    {
        // Tells the close area by a title that is missing altogether, so it relies on the sheet
        // having no other untitled button.
        return find<UIButton>(sheet, [](const UIButton& button) { return !button.currentTitle(); });
    }
};

TEST_F(SheetTest, TheSheetIsTheTextHeightPlus116AndCappedBelowTheStatusBar)
{
    // system 14 in the fixed metrics: lines of 17.5, so n lines measure 17.5 n.
    struct Case {
        const char* name;
        std::string desc;
        CGFloat height;
    };
    // 724, which leaves 88 points of the 812-point screen free above the sheet.
    const CGFloat cap = 812 - 44 - 44;
    // 116 is 70 above the text and 46 below it. Two lines add 35 and give 151; a hundred lines
    // would need 1750 + 116 = 1866 and are cut to the cap.
    const Case cases[] = {
        {"empty", "", 116},
        {"two lines", lines(2), 116 + 35},
        {"a hundred lines", lines(100), cap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = make<PlainTextSheetPopupView>("Notice", c.desc);
        EXPECT_DOUBLE_EQ(sheet->frame().height(), c.height);
        EXPECT_DOUBLE_EQ(sheet->frame().width(), 375);
        // The sheet's own size is there from creation, but the frames of its subviews are read
        // after a layout pass.
        sheet->layoutIfNeeded();
        auto scroll = find<UIScrollView>(sheet);
        ASSERT_NE(scroll, nullptr);
        EXPECT_DOUBLE_EQ(scroll->frame().minY(), 70);
        EXPECT_DOUBLE_EQ(scroll->frame().minX(), 15);
        EXPECT_DOUBLE_EQ(scroll->frame().width(), 345);
        EXPECT_DOUBLE_EQ(scroll->frame().maxY(), c.height - 46); // 45 below the text, and 1
        // With an empty text there is no label worth looking up, so the content checks are skipped
        // for that case.
        auto text = c.desc.empty() ? nullptr : findLabel(sheet, c.desc);
        if (text) {
            EXPECT_DOUBLE_EQ(scroll->contentSize().height, text->frame().height());
            // Scrolling is needed in the capped case alone. Two lines fill the scroll view
            // exactly, 35 in 35, while a hundred lines put 1750 into 724 - 70 - 46 = 608.
            EXPECT_EQ(scroll->contentSize().height > scroll->frame().height(), c.height == cap);
        }
    }
}

TEST_F(SheetTest, TitleCloseAreaAndTopCorners)
{
    // Sixty characters make the title too long for the line, which brings out how it meets the
    // close area.
    auto sheet = make<PlainTextSheetPopupView>(std::string(60, 'T'), "Text");
    sheet->layoutIfNeeded();
    auto title = findLabel(sheet, std::string(60, 'T'));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->numberOfLines(), 1);
    EXPECT_DOUBLE_EQ(title->frame().minX(), 15);
    EXPECT_DOUBLE_EQ(title->frame().minY(), 20);
    auto close = closeArea(sheet);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->frame().size, (CGSize{44, 44}));
    EXPECT_DOUBLE_EQ(close->frame().maxX(), 375);
    EXPECT_DOUBLE_EQ(close->center().y, title->center().y);
    EXPECT_GT(title->frame().maxX(), close->frame().minX()); // a long title runs under it
    auto mask = std::dynamic_pointer_cast<CAShapeLayer>(sheet->layer()->mask);
    ASSERT_TRUE(mask && mask->path);
    // The expected path is built from the sheet's bounds, so a mask cut for some other size fails
    // here. The bottom corners stay square because the sheet sits on the screen's edge.
    EXPECT_EQ(mask->path->elements(),
              CGPath::roundedRect(sheet->bounds(), 25, UIRectCorner::topLeft | UIRectCorner::topRight).elements());
}

TEST_F(SheetTest, OnScreenTheSheetSitsOnTheBottomEdgeAndClosesByItsCloseAreaOrTheBackdrop)
{
    for (bool backdrop : {false, true}) {
        SCOPED_TRACE(backdrop ? "backdrop" : "close area");
        int runs = 0;
        // A long text gives the tallest sheet, the case in which the free strip above it and the
        // scrolling matter.
        auto sheet = make<PlainTextSheetPopupView>("Notice", lines(100));
        sheet->setDismissBlock([&] { ++runs; });
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        ASSERT_EQ(onScreen(), sheet);
        EXPECT_DOUBLE_EQ(sheet->frame().maxY(), window->bounds().height());
        // 812 - 724 = 88. Without this strip a full-height sheet would leave no backdrop to tap.
        EXPECT_DOUBLE_EQ(sheet->frame().minY(), 88); // a strip of backdrop stays above it
        auto scroll = find<UIScrollView>(sheet);
        list_drivers::drag(scroll, -300);
        EXPECT_GT(scroll->contentOffset().y, 0); // the text scrolls
        if (backdrop) {
            // y = 40 lies above the sheet's top edge at 88, so the touch lands on the backdrop.
            synthetic_touches::tapAt(window, {187, 40});
        } else {
            // `tap` returns the view that took the touch, so this also checks that the title
            // running under the close area does not catch it.
            EXPECT_EQ(synthetic_touches::tap(closeArea(sheet)), closeArea(sheet));
        }
        drain();
        EXPECT_EQ(onScreen(), nullptr);
        EXPECT_EQ(runs, backdrop ? 1 : 0); // the close area drops the caller's block
    }
}

TEST_F(SheetTest, TheNoticeIs260By240WithThePictureOverTheCardsTopEdge)
{
    // The picture is 120 by 40 on purpose: the frame below must come from the layout, not from the
    // size of the image.
    auto image = UIImage::filled(UIColor::fromRGB(0xFF7615), {120, 40}, 1);
    auto notice = make<AlertPopupView>(AlertPopupConfig{image, AlertPopupView::contentAttr("Gift received"),
                                                        AlertPopupView::tipsAttr("Open it in the wallet")});
    notice->layoutIfNeeded();
    EXPECT_EQ(notice->frame().size, (CGSize{260, 240}));
    auto picture = find<UIImageView>(notice);
    ASSERT_NE(picture, nullptr);
    // Centred in the card's width: (260 - 88) / 2 = 86. The card starts at y = 40, so 40 points of
    // the picture stand above it and 48 overlap it.
    EXPECT_EQ(picture->frame(), (CGRect{86, 0, 88, 88}));
    EXPECT_EQ(picture->superview(), notice); // over the card, not clipped by it
    // The card is the first subview, so the picture is drawn on top of it.
    auto card = notice->subviews().front();
    EXPECT_EQ(card->frame(), (CGRect{0, 40, 260, 200}));
    EXPECT_EQ(card->layer()->cornerRadius, 30);
    EXPECT_FALSE(card->clipsToBounds());
    auto content = findLabel(notice, "Gift received");
    auto tips = findLabel(notice, "Open it in the wallet");
    ASSERT_TRUE(content && tips);
    EXPECT_EQ(content->frame().minX(), 15);
    // 260 less 15 on both sides.
    EXPECT_EQ(content->frame().width(), 230);
    EXPECT_EQ(content->frame().minY(), 70);
    EXPECT_NEAR(tips->frame().minY(), content->frame().maxY() + 10, 1e-9);
    // 200 is the card's height, and 35 the margin kept below the tips.
    EXPECT_NEAR(tips->frame().maxY(), 200 - 35, 1e-9);
}

TEST_F(SheetTest, LongTextsKeepTheContentWholeAndClipTheTipsWithNoConstraintDropped)
{
    // Started before the notice is built, so that messages from its layout are caught.
    SystemLogCapture log;
    auto notice = make<AlertPopupView>(nullptr, AlertPopupView::contentAttr(std::string(40, 'c')),
                                       AlertPopupView::tipsAttr(std::string(200, 't')));
    notice->layoutIfNeeded();
    EXPECT_EQ(notice->frame().height(), 240);
    auto content = findLabel(notice, std::string(40, 'c'));
    auto tips = findLabel(notice, std::string(200, 't'));
    // When the two texts do not both fit, the content keeps its full height and the tips give way.
    EXPECT_DOUBLE_EQ(content->frame().height(), content->intrinsicContentSize().height);
    // The bottom edge is the same as with short tips, 200 - 35, so the squeeze shows in the tips'
    // height and not in the margin.
    EXPECT_DOUBLE_EQ(tips->frame().maxY(), 165);
    EXPECT_LT(tips->frame().height(), tips->intrinsicContentSize().height);
    EXPECT_TRUE(tips->clipsToBounds());
    for (const auto& line : log.lines()) {
        // A layout with contradicting constraints could still give plausible frames; the log shows
        // whether one had to be given up.
        EXPECT_EQ(line.find("dropped"), std::string::npos) << line;
    }
}

TEST_F(SheetTest, TheNoticeTextStyles)
{
    auto content = AlertPopupView::contentAttr("A").attributes(0);
    EXPECT_EQ(content.foregroundColor, UIColor::fromRGB(0xFF7615));
    EXPECT_EQ(content.font, UIFontExt::semibold(18));
    // An assertion that stops the test, because the next lines read through the style.
    ASSERT_TRUE(content.paragraphStyle);
    EXPECT_EQ(content.paragraphStyle->alignment, NSTextAlignment::center);
    EXPECT_EQ(content.paragraphStyle->lineSpacing, 3);
    auto tips = AlertPopupView::tipsAttr("A").attributes(0);
    EXPECT_EQ(tips.foregroundColor, UIColor::fromRGB(0x999999));
    EXPECT_EQ(tips.font, UIFontExt::system(14));
    EXPECT_EQ(tips.paragraphStyle->alignment, NSTextAlignment::center);
    EXPECT_EQ(tips.paragraphStyle->lineSpacing, 3);
}

// Centred at 260 wide on two screens; without the backdrop flag only its owner closes it.
class NoticeWidthTest : public SheetTest, public ::testing::WithParamInterface<double> {
protected:
    DeviceProfile device() const override
    {
        // Changes the width alone and keeps the rest of the notched phone's profile.
        auto profile = DeviceProfile::notchedPhone();
        profile.screenWidth = GetParam();
        return profile;
    }
};

TEST_P(NoticeWidthTest, CentredAt260AndClosedOnlyByItsOwnerWithoutTheBackdropFlag)
{
    auto notice = make<AlertPopupView>(nullptr, AlertPopupView::contentAttr("Gift"), AlertPopupView::tipsAttr("Tips"));
    notice->backgoundTapDismissEnable = false;
    notice->showPopup();
    drain();
    ASSERT_EQ(onScreen(), notice);
    EXPECT_DOUBLE_EQ(notice->frame().width(), 260);
    // 187.5 on the 375-point screen and 215 on the 430-point one.
    EXPECT_DOUBLE_EQ(notice->frame().midX(), GetParam() / 2);
    EXPECT_DOUBLE_EQ(notice->frame().height(), 240);
    // The notice starts at x = 57.5 or x = 85, so this point is on the backdrop in both cases.
    synthetic_touches::tapAt(window, {10, 10});
    drain();
    EXPECT_EQ(onScreen(), notice);
    int runs = 0;
    // The flag stops taps on the backdrop, not a call to `dismiss`.
    notice->dismiss([&] { ++runs; });
    drain();
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_EQ(runs, 1);
}

// One width on each side of 400 points, where the default share of a popup's width changes; the
// notice must stay at 260 on both.
INSTANTIATE_TEST_SUITE_P(ScreenWidths, NoticeWidthTest, ::testing::Values(375.0, 430.0));

} // namespace
