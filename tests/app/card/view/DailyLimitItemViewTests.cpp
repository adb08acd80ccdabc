// The daily-limit page's tile, placed as the page places it (its left edge on the screen's left
// edge): its height from the picture or the text column, the tap that only the picture takes,
// and long texts that wrap clear of the arrow.
#include "app/card/view/DailyLimitItemView.hpp"
#include "app/resources/R.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// These two texts are also the keys by which textColumn finds its labels, so it can only measure a
// tile that was built with them.
const std::string kTitle = "Adjust credit card limit";
const std::string kSubtitle = "Edit your quota";

class DailyLimitItemViewTest : public ScreenTest {
protected:
    // Only the left and top edges are constrained. Width and height are left to the tile itself,
    // which is what the tests measure, so adding a size here would hide a mistake in the tile's
    // own constraints.
    std::shared_ptr<DailyLimitItemView> shownTile(std::shared_ptr<UIImage> picture, std::function<void()> action = nullptr,
                                                  const std::string& title = kTitle, const std::string& subtitle = kSubtitle)
    {
        auto tile = make<DailyLimitItemView>(title, subtitle, std::move(picture), std::move(action));
        root->view()->addSubview(tile);
        tile->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalToSuperview();
            make.top().equalToSuperview().offset(100);
        });
        window->layoutIfNeeded();
        return tile;
    }
    static std::shared_ptr<UIImageView> pictureOf(const std::shared_ptr<UIView>& tile)
    {
        // Taken by position and not by type alone, because the arrow is an image view as well. The
        // picture must remain the tile's first subview.
        return std::dynamic_pointer_cast<UIImageView>(tile->subviews().front());
    }
    static std::shared_ptr<UIImage> pictureOfHeight(CGFloat height)
    {
        // Only the height affects the tile: the 200-point width is not kept, as the picture is
        // stretched to 375 - 48 = 327.
        return UIImage::filled(UIColor::white(), {200, height}, 2);
    }
    // 16 + title + 8 + subtitle + 16.
    static CGFloat textColumn(const std::shared_ptr<UIView>& tile)
    {
        return 16 + findLabel(tile, kTitle)->frame().size.height + 8 + findLabel(tile, kSubtitle)->frame().size.height + 16;
    }
};

TEST_F(DailyLimitItemViewTest, TheHeightIsTheLargerOfThePicturesAndTheTextColumns)
{
    // Taller picture: it keeps its height and the labels take the extra space.
    auto tall = shownTile(pictureOfHeight(150));
    EXPECT_EQ(tall->frame().size.height, 150);
    // The title stays 16 below the top and the subtitle ends 16 above the bottom, at 134, so the
    // spare height goes to the labels between these edges and not to the margins.
    EXPECT_EQ(pictureOf(tall)->frame(), (CGRect{24, 0, 375 - 48, 150}));
    EXPECT_EQ(tall->frame().size.width, 375);
    EXPECT_EQ(findLabel(tall, kTitle)->frame().origin.y, 16);
    EXPECT_NEAR(findLabel(tall, kSubtitle)->frame().origin.y + findLabel(tall, kSubtitle)->frame().size.height, 150 - 16, 0.01);
    // Removed so that the next tile, placed at the same spot, is laid out by itself.
    tall->removeFromSuperview();

    // Shorter picture: stretched to the text column.
    auto shorter = shownTile(pictureOfHeight(20));
    // Measured from labels that have been laid out, so the sum is the natural column only when no
    // taller picture has stretched them. The check after it makes sure that the column really
    // exceeds the 20-point picture; otherwise nothing would be stretched.
    const CGFloat column = textColumn(shorter);
    EXPECT_GT(column, 20);
    EXPECT_NEAR(shorter->frame().size.height, column, 0.01);
    EXPECT_NEAR(pictureOf(shorter)->frame().size.height, column, 0.01);
    shorter->removeFromSuperview();

    // No picture: the text column alone.
    auto bare = shownTile(nullptr);
    EXPECT_NEAR(bare->frame().size.height, textColumn(bare), 0.01);
    // The image view is there even without a picture and simply has no image, so code that takes
    // the first subview still works.
    EXPECT_EQ(pictureOf(bare)->image(), nullptr);
}

TEST_F(DailyLimitItemViewTest, OnlyThePictureTakesTapsAndANilActionIgnoresThem)
{
    int taps = 0;
    auto tile = shownTile(RI::icon_limit_adjust(), [&] { ++taps; });
    synthetic_touches::tap(pictureOf(tile));
    synthetic_touches::tap(pictureOf(tile));
    EXPECT_EQ(taps, 2) << "once per tap";

    const CGRect frame = tile->frame();
    // Both points are at half height, 10 points in from the tile's sides, at x = 10 and x = 365.
    // The picture covers 24 to 351, so they fall inside the tile but outside the part that takes
    // taps.
    synthetic_touches::tapAt(window, {frame.origin.x + 10, frame.origin.y + frame.size.height / 2});
    synthetic_touches::tapAt(window, {frame.origin.x + frame.size.width - 10, frame.origin.y + frame.size.height / 2});
    EXPECT_EQ(taps, 2) << "the 24-point margins take no tap";

    // No action is passed, so the default nullptr applies. Calling an empty std::function would
    // throw, which is why the tile has to ignore the tap.
    auto inert = shownTile(RI::icon_limit_activity());
    EXPECT_NO_FATAL_FAILURE(synthetic_touches::tap(pictureOf(inert)));
}

TEST_F(DailyLimitItemViewTest, LongTextsWrapAndKeep16PointsFromTheArrow)
{
    // Eight repetitions make each text much longer than one line, so both labels have to wrap and
    // the tile's height has to come from them.
    std::string longTitle, longSubtitle;
    for (int i = 0; i < 8; ++i) {
        longTitle += "Join activities to increase your quota ";
        longSubtitle += "Increase the credit card limit ";
    }
    auto tile = make<DailyLimitItemView>(longTitle, longSubtitle, RI::icon_limit_activity(), nullptr);
    root->view()->addSubview(tile);
    tile->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().top().equalToSuperview();
    });
    window->layoutIfNeeded();

    // Found by comparing image pointers, which works only while RI::icon_arrow() hands out the
    // same image on each call.
    const auto arrow = find<UIImageView>(tile, [](const UIImageView& view) { return view.image() == RI::icon_arrow(); });
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->frame().size, (CGSize{16, 16}));
    // The arrow's right edge is at 375 - 48 - 15 = 312 and its left edge at 296, so both labels
    // must end at 280 or before.
    EXPECT_EQ(arrow->frame().origin.x + 16, 375 - 48 - 15);
    for (const auto& text : {longTitle, longSubtitle}) {
        const auto label = findLabel(tile, text);
        ASSERT_TRUE(label);
        EXPECT_LE(label->frame().origin.x + label->frame().size.width, arrow->frame().origin.x - 16);
        // More than two line heights means at least three lines, so a label cut off after its
        // second line would fail.
        EXPECT_GT(label->frame().size.height, label->font().lineHeight() * 2) << "wrapped onto further lines";
    }
    const auto subtitle = findLabel(tile, longSubtitle)->frame();
    EXPECT_NEAR(tile->frame().size.height, subtitle.origin.y + subtitle.size.height + 16, 0.01) << "the tile grows to fit";
}

} // namespace
