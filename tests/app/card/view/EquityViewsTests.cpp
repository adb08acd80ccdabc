// The card-benefit block and the more-benefits sheet: the sheet's rows, scrolling, corners and
// closing on two devices; the block's tab, tiles and "More" over the cards it is given.
#include "app/base/view/EdgeLabel.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/view/DetailEquityView.hpp"
#include "app/card/view/MoreEquitiesSheet.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/popup/BasePopupView.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/BottomSheetTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Benefits "Value i" / "Name i" (i from 1); those listed in `described` carry a description.
std::vector<CardEquity> equities(int count, std::vector<int> described = {})
{
    std::vector<CardEquity> list;
    for (int i = 1; i <= count; ++i) {
        // Numbers in `described` count from 1 like the titles, so equities(2, {2}) gives only the
        // second benefit a text, "About 2"; the first gets an empty desc.
        const bool hasDesc = std::find(described.begin(), described.end(), i) != described.end();
        list.push_back({.icon = "icon_operation_cvv",
                        .title = "Value " + std::to_string(i),
                        .subtitle = "Name " + std::to_string(i),
                        .desc = hasDesc ? "About " + std::to_string(i) : ""});
    }
    return list;
}

// A card named `name` whose style lists the benefits; no style at all when `styled` is false.
CardModel benefitsCard(const std::string& name, const std::vector<CardEquity>& benefits, bool styled = true)
{
    nlohmann::json record = {{"cardId", 12}, {"name", name}};
    if (styled) {
        auto list = nlohmann::json::array();
        for (const auto& e : benefits) {
            list.push_back({{"icon", e.icon}, {"title", e.title}, {"subtitle", e.subtitle}, {"desc", e.desc}});
        }
        // The style goes in as a string that itself holds JSON, so the list is dumped here and
        // escaped again when the whole record is dumped. Putting the object in directly would give
        // the model a different shape to parse.
        record["styleConfig"] = nlohmann::json{{"equitys", list}}.dump();
    }
    // A record that fails to parse becomes a default card, so a broken helper shows up as a
    // missing name or missing tiles in the test that uses it.
    return fromJSONText<CardModel>(record.dump()).value_or(CardModel{});
}

// The path of the view's corner mask, if it has one.
std::optional<CGPath> maskPath(const UIView& view)
{
    // The cast gives null both for no mask and for a mask that is not a shape layer. Either way
    // the result is nullopt, so a comparison with an expected path fails instead of crashing.
    const auto mask = std::dynamic_pointer_cast<CAShapeLayer>(view.layer()->mask);
    return mask && mask->path ? std::optional(*mask->path) : std::nullopt;
}

class EquityTest : public BottomSheetTest {
protected:
    // Rows of the sheet on screen, top to bottom.
    static std::vector<std::shared_ptr<MoreEquitiesItemView>> sheetRows()
    {
        auto popup = popupOnScreen();
        // With no popup on screen the list is empty, just as for a sheet without benefits; a
        // caller that must tell the two apart has to check popupOnScreen() itself.
        auto rows = popup ? findAll<MoreEquitiesItemView>(popup) : std::vector<std::shared_ptr<MoreEquitiesItemView>>{};
        // Sorted by top edge so that index i is the i-th row from the top, whatever order the view
        // search returns.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->frame().minY() < b->frame().minY(); });
        return rows;
    }
};

class MoreEquitiesSheetTest : public EquityTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter picks the device: true is the flat phone, false the notched one. Expectations
    // therefore use screenWidth() and bottomSafeAreaHeight() rather than fixed numbers.
    DeviceProfile device() const override { return GetParam() ? DeviceProfile::flatPhone() : DeviceProfile::notchedPhone(); }

    std::shared_ptr<MoreEquitiesSheet> show(const std::vector<CardEquity>& list)
    {
        // The sheet takes its benefits when it is made. Draining lets the presentation finish, and
        // the layout pass then settles the frames the tests read.
        auto sheet = make<MoreEquitiesSheet>(list);
        sheet->showPopup(BasePopupView::Style::actionSheet);
        drain();
        window->layoutIfNeeded();
        return sheet;
    }
};

TEST_P(MoreEquitiesSheetTest, OneRowPerBenefitEightyApartInAFixedTable)
{
    // The header holds the rows: 80 for each benefit, so 3 give 240 and 5 give 400, but 16 when
    // there are none. The table stays 304 high, so three rows fit and the fourth (320) is the
    // first to make it scroll.
    const struct {
        int count;
        CGFloat header;
        bool scrolls;
    } cases[] = {{0, 16, false}, {3, 240, false}, {4, 320, true}, {5, 400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        auto sheet = show(equities(c.count));
        auto table = find<UITableView>(sheet);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->frame().height(), 304);
        ASSERT_TRUE(table->tableHeaderView());
        EXPECT_EQ(table->tableHeaderView()->frame().height(), c.header);
        EXPECT_EQ(table->contentSize().height > table->frame().height(), c.scrolls);
        const auto rows = sheetRows();
        // An assertion rather than an expectation, because the loop below takes the row index as
        // the benefit number.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.count));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Rows are 64 high and start every 80, which leaves 16 between them: the third runs
            // from 160 to 224.
            EXPECT_EQ(rows[i]->frame(), (CGRect{24, 80 * static_cast<CGFloat>(i), screenWidth() - 48, 64}));
            EXPECT_TRUE(findLabel(rows[i], "Name " + std::to_string(i + 1)));
            EXPECT_TRUE(findLabel(rows[i], "Value " + std::to_string(i + 1)));
        }
        // Closed before the next case, so that sheetRows() finds the rows of one sheet only.
        sheet->dismiss();
        drain();
    }
}

TEST_P(MoreEquitiesSheetTest, ADescriptionSitsUnderTheCentredNameAndNoIconShows)
{
    show(equities(2, {2}));
    const auto rows = sheetRows();
    ASSERT_EQ(rows.size(), 2u);
    const auto plainName = findLabel(rows[0], "Name 1");
    // Without a description the name stays near the top, 12 down, while the value on the right is
    // centred at 32, half of the row's 64.
    EXPECT_NEAR(plainName->frame().minY(), 12, 0.5);
    EXPECT_NEAR(plainName->frame().minX(), 20, 0.5);
    const auto value = findLabel(rows[0], "Value 1");
    EXPECT_NEAR(value->frame().maxX(), rows[0]->bounds().width() - 20, 0.5);
    EXPECT_NEAR(value->frame().midY(), 32, 0.5);

    const auto name = findLabel(rows[1], "Name 2");
    const auto about = findLabel(rows[1], "About 2");
    ASSERT_TRUE(about);
    // A description moves the name down to the middle of the row, and the text then hangs 2 below
    // it rather than the pair being centred together.
    EXPECT_NEAR(name->frame().midY(), 32, 0.5) << "centred";
    EXPECT_NEAR(about->frame().minY(), name->frame().maxY() + 2, 0.5);
    EXPECT_NEAR(about->frame().minX(), name->frame().minX(), 0.5);
    EXPECT_NEAR(about->frame().height(), 18, 0.5);
    for (const auto& row : rows) {
        // Each benefit from equities() names an icon, so the missing image view comes from the row
        // and not from missing data.
        EXPECT_TRUE(findAll<UIImageView>(row).empty()) << "the icon is never shown";
    }
}

TEST_P(MoreEquitiesSheetTest, FullWidthRoundedOnTopAndClosedByTheButtonOrTheBackdrop)
{
    auto sheet = show(equities(1));
    EXPECT_EQ(sheet->frame().width(), screenWidth());
    EXPECT_EQ(maskPath(*sheet), CGPath::roundedRect(sheet->bounds(), 24, UIRectCorner::topLeft | UIRectCorner::topRight));
    auto button = findButton(sheet, "Got it！");
    ASSERT_TRUE(button);
    // The button ends 20 above the bottom safe area, not above the sheet's edge, so the same line
    // holds on both devices.
    EXPECT_EQ(button->frame().maxY(), sheet->bounds().height() - 20 - bottomSafeAreaHeight());
    EXPECT_EQ(button->frame().height(), 56);

    synthetic_touches::tap(button);
    drain();
    EXPECT_EQ(popupOnScreen(), nullptr);

    // The button has closed the first sheet, so a second one is needed for the backdrop. It is
    // asserted to be up before the tap; otherwise the null check after it would prove nothing.
    show(equities(1));
    ASSERT_TRUE(popupOnScreen());
    tapBackdrop();
    EXPECT_EQ(popupOnScreen(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(NotchedAndFlat, MoreEquitiesSheetTest, ::testing::Bool());

class DetailEquityViewTest : public EquityTest {
protected:
    std::shared_ptr<DetailEquityView> shownBlock()
    {
        auto block = make<DetailEquityView>();
        // Only the origin is set here; the size is the one the block gives itself, which a test
        // then checks.
        block->setFrame({24, 100, block->frame().width(), block->frame().height()});
        root->view()->addSubview(block);
        window->layoutIfNeeded();
        return block;
    }
    static std::vector<std::shared_ptr<DetailEquityItemView>> tiles(const std::shared_ptr<DetailEquityView>& block)
    {
        auto all = findAll<DetailEquityItemView>(block);
        // Sorted by left edge, so that index i matches both the i-th benefit and the i-th expected
        // x.
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->frame().minX() < b->frame().minX(); });
        return all;
    }
    // Taps "More" and counts the rows of the sheet it opened, then closes it.
    std::size_t moreRows(const std::shared_ptr<DetailEquityView>& block)
    {
        synthetic_touches::tap(findButton(block, "More"));
        drain();
        window->layoutIfNeeded();
        // 99 stands for "no sheet opened". Without it a dead button would count 0 rows and pass
        // for a card without benefits.
        const std::size_t count = popupOnScreen() ? sheetRows().size() : 99;
        tapBackdrop();
        return count;
    }
};

TEST_F(DetailEquityViewTest, UpToFourTilesSpacedForFourAndMoreListsThemAll)
{
    auto block = shownBlock();
    EXPECT_EQ(block->frame().size, (CGSize{327, 140}));
    EXPECT_TRUE(findLabel(block, "Standard Card")) << "before any card";
    EXPECT_TRUE(tiles(block).empty());
    EXPECT_EQ(moreRows(block), 0u);
    EXPECT_EQ(maskPath(*block), CGPath::roundedRect(block->bounds(), 14, UIRectCorner::bottomLeft | UIRectCorner::bottomRight));

    // Four 62-wide tiles with 16 at each end of a 327 block leave 327 - 32 - 248 = 47 for three
    // gaps, about 15.67 each. That puts them at 16, 93.67, 171.33 and 249, and fewer tiles keep
    // the same places instead of spreading out.
    const std::vector<CGFloat> xs = {16, 16 + 62 + 47.0 / 3, 16 + 2 * (62 + 47.0 / 3), 249};
    // The counts go up and then down on the same block: 6 checks the limit of four, and 3 after it
    // checks that tiles of the previous card are gone.
    for (int count : {0, 2, 4, 6, 3}) {
        SCOPED_TRACE(count);
        block->setModel(benefitsCard("Blue", equities(count)));
        window->layoutIfNeeded();
        const auto shown = tiles(block);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(std::min(count, 4))) << "only the last card's tiles";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NEAR(shown[i]->frame().minX(), xs[i], 0.01);
            EXPECT_EQ(shown[i]->frame().maxY(), 118);
            EXPECT_TRUE(findLabel(shown[i], "Value " + std::to_string(i + 1)));
            EXPECT_TRUE(findLabel(shown[i], "Name " + std::to_string(i + 1)));
        }
        // The sheet is not cut to four: with 6 benefits the block shows 4 tiles and the sheet 6
        // rows.
        EXPECT_EQ(moreRows(block), static_cast<std::size_t>(count));
    }

    // No card is not the same as a card without benefits: nullopt leaves name, tiles and sheet as
    // they were, here with the 3 benefits of the last round.
    block->setModel(std::nullopt);
    EXPECT_EQ(tiles(block).size(), 3u) << "nothing keeps the last card";
    EXPECT_TRUE(findLabel(block, "Blue"));
    EXPECT_EQ(moreRows(block), 3u);

    block->setModel(benefitsCard("Plain", {}, false));
    EXPECT_TRUE(tiles(block).empty()) << "a card without a style has no benefits";
    EXPECT_EQ(moreRows(block), 0u);
}

TEST_F(DetailEquityViewTest, TheNameTabAndTheMoreArrow)
{
    auto block = shownBlock();
    // An empty name leaves only the label's own insets, 32 wide in all, which gives a base width
    // to compare the named tab with.
    block->setModel(benefitsCard("", equities(1)));
    window->layoutIfNeeded();
    auto tab = find<EdgeLabel>(block);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->frame(), (CGRect{0, 32, 32, 34})) << "the insets alone";
    // The radius of 17 is half the height of 34, so the right end is a half circle and the left
    // end stays square.
    EXPECT_EQ(maskPath(*tab), CGPath::roundedRect(tab->bounds(), 17, UIRectCorner::topRight | UIRectCorner::bottomRight));

    block->setModel(benefitsCard("Vorlix Blue", equities(1)));
    window->layoutIfNeeded();
    EXPECT_GT(tab->frame().width(), 32);
    // The mask is a fixed path, so it has to be made again when a longer name widens the tab; the
    // old one would cut the text off at the earlier width.
    EXPECT_EQ(maskPath(*tab), CGPath::roundedRect(tab->bounds(), 17, UIRectCorner::topRight | UIRectCorner::bottomRight))
        << "cut again from the new bounds";
    auto more = findButton(block, "More");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->frame().maxX(), block->bounds().width() - 16);
    EXPECT_NEAR(more->frame().midY(), tab->frame().midY(), 0.5);
    EXPECT_GT(more->imageView()->frame().minX(), more->titleLabel()->frame().maxX()) << "the arrow after the word";
}

} // namespace
