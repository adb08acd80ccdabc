// The chip filter: chip sizes and looks, single selection by taps, scrolling.
#include "app/tools/Color.hpp"
#include "app/tools/filter/FilterCell.hpp"
#include "app/tools/filter/FilterView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/lists/UICollectionViewFlowLayout.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FilterViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Chip widths come from measured text, so a measurer with fixed metrics replaces the real
        // one. That makes the widths below exact numbers that can be worked out by hand.
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
    }

    // The records header's filter in a host `width` wide and 38 high.
    std::shared_ptr<FilterView> show(CGFloat width)
    {
        // The first chip starts selected and the others leave the flag at its default. The widths
        // depend on these titles, so changing one changes the numbers in the scrolling test.
        auto filter = make<FilterView>(std::vector<FilterModel>{
            {"All", "ALL", true}, {"Topup", "TOPUP"}, {"Payout", "PAYOUT"}, {"Transfer", "TRANSFER"}});
        filter->selectBlock = [this](const FilterModel& chip) { picked.push_back(chip); };
        filter->setFrame({0, 100, width, 38});
        root->view()->addSubview(filter);
        // The layout pass creates the chips' cells, without which chip() would have nothing to
        // find.
        filter->layoutIfNeeded();
        return filter;
    }
    std::shared_ptr<FilterCell> chip(FilterView& filter, int item)
    {
        // Answers null when the item has no cell, so a caller must first scroll the chip into view
        // and lay out.
        return std::dynamic_pointer_cast<FilterCell>(filter.collection()->cellForItem({.section = 0, .row = item}));
    }
    std::vector<bool> flags(const FilterView& filter)
    {
        std::vector<bool> out;
        // Reads the models and not the cells, so the selection can be checked before the chips are
        // redrawn.
        for (const auto& model : filter.datas()) {
            out.push_back(model.selectFlag);
        }
        return out;
    }

    // The reported chips in the order of the taps, copied with the flag they had at that moment.
    std::vector<FilterModel> picked;
};

TEST_F(FilterViewTest, ChipSizeAndLooks)
{
    // Fixed metrics: 7 points a character at 14.
    EXPECT_EQ(FilterCell::itemSize("Payout"), (CGSize{6 * 7 + 32, 38}));
    // Without text only the padding of 32 is left. The height is fixed at 38 whatever the title.
    EXPECT_EQ(FilterCell::itemSize(""), (CGSize{32, 38}));

    auto filter = show(375);
    auto layout = std::dynamic_pointer_cast<UICollectionViewFlowLayout>(filter->collection()->collectionViewLayout());
    // In a flow layout that scrolls sideways, the line spacing is the gap between neighbouring
    // chips.
    EXPECT_EQ(layout->minimumLineSpacing, 16);
    EXPECT_EQ(layout->scrollDirection, UICollectionViewScrollDirection::horizontal);
    EXPECT_EQ(filter->collection()->contentInset(), (UIEdgeInsets{0, 24, 0, 24}));

    auto selected = chip(*filter, 0)->textLabel();
    auto normal = chip(*filter, 1)->textLabel();
    EXPECT_EQ(selected->text(), "All");
    EXPECT_EQ(selected->backgroundColor(), Color::theme());
    EXPECT_EQ(selected->textColor(), UIColor::fromRGB(0xFFFFFF));
    EXPECT_EQ(selected->layer()->borderColor, Color::theme());
    EXPECT_EQ(normal->backgroundColor(), UIColor::fromRGB(0xF8FAFC));
    EXPECT_EQ(normal->textColor(), Color::text());
    EXPECT_EQ(normal->layer()->borderColor, Color::border());
    for (const auto& label : {selected, normal}) {
        EXPECT_EQ(label->layer()->borderWidth, 1);
        // Half the chip's height of 38, which makes the ends fully round.
        EXPECT_EQ(label->layer()->cornerRadius, 19);
    }
}

TEST_F(FilterViewTest, ATapSelectsExactlyTheTappedChip)
{
    auto filter = show(375);
    synthetic_touches::tap(chip(*filter, 2));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].id, "PAYOUT");
    // The reported copy already carries the flag, so the selection is updated before the block
    // runs.
    EXPECT_TRUE(picked[0].selectFlag);
    EXPECT_EQ(flags(*filter), (std::vector<bool>{false, false, true, false}));
    // The models change with the tap, but the looks are read from cells, so these are laid out
    // again first.
    filter->layoutIfNeeded();
    EXPECT_EQ(chip(*filter, 2)->textLabel()->backgroundColor(), Color::theme());
    EXPECT_EQ(chip(*filter, 0)->textLabel()->backgroundColor(), Color::lightBackground1());

    synthetic_touches::tap(chip(*filter, 2)); // again: reported again
    // A second tap on the selected chip does not switch it off.
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_EQ(flags(*filter), (std::vector<bool>{false, false, true, false}));

    auto empty = make<FilterView>(std::vector<FilterModel>{});
    empty->selectBlock = [this](const FilterModel& chip) { picked.push_back(chip); };
    empty->setFrame({0, 200, 375, 38});
    root->view()->addSubview(empty);
    // With no chips the tap finds nothing to select, so the count stays at the 2 from before.
    synthetic_touches::tap(empty);
    EXPECT_EQ(picked.size(), 2u);
}

TEST_F(FilterViewTest, ANarrowRowScrollsAndCentresTheTappedChip)
{
    // Chips 53, 67, 74 and 88 wide with 16 between: 330 of content, 24 on each side.
    auto filter = show(200);
    auto collection = filter->collection();
    // Chip frames are in content coordinates, where the first chip starts at 0. The margin of 24
    // comes from the content inset, so the resting offset is -24.
    EXPECT_EQ(chip(*filter, 0)->frame().origin.x, 0);
    EXPECT_EQ(collection->contentOffset().x, -24);
    EXPECT_EQ(collection->contentSize().width, 53 + 67 + 74 + 88 + 3 * 16);

    synthetic_touches::tap(chip(*filter, 1));
    RunLoop::main().advance(0.5); // the animated scroll
    filter->layoutIfNeeded();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].id, "TOPUP");
    const CGRect topup = chip(*filter, 1)->frame();
    // The chip starts at 53 + 16 = 69 and is 67 wide, so its middle is at 102.5. Centring it in a
    // row 200 wide takes an offset of 2.5, within the scroll's range of -24 to 154.
    EXPECT_NEAR(topup.midX() - collection->contentOffset().x, 100, 1e-6); // at the centre

    // At the end of the scroll the last chip ends 24 before the edge.
    const CGFloat end = collection->contentSize().width + 24 - 200;
    // The end is 330 + 24 - 200 = 154. The last chip ends at 330 in the content, so it shows at
    // 176, which is 200 - 24. The layout pass gives it a cell if it had none.
    collection->setContentOffset({end, 0});
    filter->layoutIfNeeded();
    EXPECT_EQ(chip(*filter, 3)->frame().maxX() - end, 200 - 24);
}

} // namespace
